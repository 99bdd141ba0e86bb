#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "platform/datadir.h"
#include "platform/files.h"
#include "support.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An absolute XDG value wins; otherwise an absolute home gets .local/share added, and with neither
// the answer is empty.
TEST(DataDir, DefaultFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string want;
  };
  const Case cases[] = {
      {"/x/data", "/home/op", "/x/data/trov"},
      {nullptr, "/home/op", "/home/op/.local/share/trov"},
      {"", "/home/op", "/home/op/.local/share/trov"},
      {"rel/data", "/home/op", "/home/op/.local/share/trov"},  // relative XDG paths are ignored
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  // Either pointer may be null, so a text stands in for it in the failure message.
  for (const auto& c : cases)
    EXPECT_EQ(DefaultDataDir(c.xdg, c.home), c.want)
        << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)");
}

// The installed set is looked for relative to the program: prefix/bin/trov leads to
// prefix/share/trov/maps.
TEST(DataDir, MapSetBesideTheInstalledProgramOrInTheCheckout) {
  TempDir d;
  d.Write("prefix/share/trov/maps/MAPLIST.TRV", "x\r\n");
  d.Write("src/data/maps/MAPLIST.TRV", "y\r\n");
  fs::create_directories(d.path() + "/build");
  // installed: only PREFIX/share/trov/maps, whatever the checkout
  auto inst = MapSetCandidates(d.path() + "/prefix/bin/trov", d.path() + "/build", d.path() + "/src");
  ASSERT_EQ(inst.size(), 1u);
  EXPECT_EQ(FindMapSet(inst), d.path() + "/prefix/share/trov/maps");
  // in the build folder: the checkout's set when nothing is installed there
  auto built = MapSetCandidates(d.path() + "/build/trov", d.path() + "/build", d.path() + "/src");
  EXPECT_EQ(FindMapSet(built), d.path() + "/src/data/maps");
  // A candidate that does not exist yields an empty path, and an empty program path yields no
  // candidates.
  EXPECT_EQ(FindMapSet({d.path() + "/nowhere"}), "");
  EXPECT_TRUE(MapSetCandidates("", "b", "s").empty());
}

// A small map set: a catalog and two map files.
void WriteMapSet(const TempDir& d, const std::string& at) {
  d.Write(at + "/MAPLIST.TRV", "catalog\r\n");
  d.Write(at + "/MAPS/A.MAP", "map a\r\n");
  d.Write(at + "/MAPS/B.MAP", "map b\r\n");
}

TEST(DataDir, FirstStartMakesTheFoldersAndCopiesTheMapSet) {
  TempDir d;
  WriteMapSet(d, "set");
  const std::string dir = d.path() + "/home/.local/share/trov";
  auto r = PrepareDataDir(dir, d.path() + "/set");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.seeded);
  for (const char* sub : {"BAKS", "HSTS", "LOGS", "MAPS"}) EXPECT_TRUE(fs::is_directory(dir + "/" + sub)) << sub;
  EXPECT_EQ(d.Read("home/.local/share/trov/MAPLIST.TRV"), "catalog\r\n");
  EXPECT_EQ(d.Read("home/.local/share/trov/MAPS/B.MAP"), "map b\r\n");
  EXPECT_FALSE(fs::exists(dir + "/MAPLIST.TRV.part"));
  // the TNC settings handed back at quit: the first line, which is never sent,
  // says what the file is; each line after it is one command for the TNC
  EXPECT_TRUE(r.restoreMade);
  auto restore = DosFiles(dir).ReadLines("RESTORE.TNC");
  ASSERT_TRUE(restore.has_value());
  ASSERT_GT(restore->size(), 1u);
  EXPECT_NE((*restore)[0].find("this first line is never sent"), std::string::npos);
  for (size_t i = 1; i < restore->size(); ++i) {
    const std::string& cmd = (*restore)[i];
    EXPECT_FALSE(cmd.empty()) << "line " << i + 1;  // a bare return is no setting
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(cmd[0]))) << cmd;
    EXPECT_NE(cmd.find(' '), std::string::npos) << cmd;  // a command and its value
  }
}

TEST(DataDir, AnExistingFolderIsNeverOverwritten) {
  TempDir d;
  WriteMapSet(d, "set");
  // the operator's own catalog (lower case, as DOS names match) and an edited map
  d.Write("op/maplist.trv", "mine\r\n");
  d.Write("op/MAPS/A.MAP", "edited\r\n");
  d.Write("op/baks/BACKUP.BK", "backup\r\n");
  auto r = PrepareDataDir(d.path() + "/op", d.path() + "/set");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(r.seeded);
  EXPECT_EQ(d.Read("op/maplist.trv"), "mine\r\n");
  EXPECT_EQ(d.Read("op/MAPS/A.MAP"), "edited\r\n");
  EXPECT_FALSE(fs::exists(d.path() + "/op/MAPLIST.TRV"));
  EXPECT_FALSE(fs::exists(d.path() + "/op/MAPS/B.MAP"));
  EXPECT_FALSE(fs::exists(d.path() + "/op/BAKS"));  // baks serves
  EXPECT_TRUE(fs::is_directory(d.path() + "/op/HSTS"));
  // a folder in use gets no RESTORE.TNC: without one the quit says so and changes nothing
  EXPECT_FALSE(r.restoreMade);
  EXPECT_FALSE(DosFiles(d.path() + "/op").Exists("RESTORE.TNC"));
}

TEST(DataDir, AHandMadeFolderIsSetUpAndItsOwnFilesKept) {
  TempDir d;
  WriteMapSet(d, "set");
  // made by hand: the operator's own RESTORE.TNC, and a folder where the catalog would be
  d.Write("a/restore.tnc", "mine\r\nMON OFF\r\n");
  auto r = PrepareDataDir(d.path() + "/a", d.path() + "/set");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.seeded);
  EXPECT_FALSE(r.restoreMade);
  EXPECT_EQ(d.Read("a/restore.tnc"), "mine\r\nMON OFF\r\n");
  EXPECT_FALSE(fs::exists(d.path() + "/a/RESTORE.TNC"));
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) EXPECT_TRUE(fs::is_directory(d.path() + "/a/" + sub)) << sub;
  d.Write("b/MAPLIST.TRV/x", "");
  auto b = PrepareDataDir(d.path() + "/b", d.path() + "/set");
  EXPECT_TRUE(b.ok) << b.error;
  EXPECT_FALSE(b.seeded);  // start-up reports the catalog that cannot be read
  EXPECT_TRUE(fs::is_directory(d.path() + "/b/MAPLIST.TRV"));
}

// Without a catalog the copy counts as unfinished: missing files are added, and A.MAP, already
// there, keeps its contents.
TEST(DataDir, ACopyThatBrokeOffIsCompletedWithoutTouchingWhatIsThere) {
  TempDir d;
  WriteMapSet(d, "set");
  d.Write("op/MAPS/A.MAP", "kept\r\n");  // copied before the break; no catalog yet
  auto r = PrepareDataDir(d.path() + "/op", d.path() + "/set");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.seeded);
  EXPECT_EQ(d.Read("op/MAPS/A.MAP"), "kept\r\n");
  EXPECT_EQ(d.Read("op/MAPS/B.MAP"), "map b\r\n");
  EXPECT_EQ(d.Read("op/MAPLIST.TRV"), "catalog\r\n");
}

TEST(DataDir, AFolderThatCannotBeMadeIsReportedWithItsPath) {
  TempDir d;
  d.Write("file", "x");
  auto r = PrepareDataDir(d.path() + "/file/trov", "");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(d.path() + "/file/trov"), std::string::npos) << r.error;
  // a file where BAKS goes: the station can still run, and is told why saves will fail
  d.Write("inway/BAKS", "a file");
  auto inway = PrepareDataDir(d.path() + "/inway", "");
  EXPECT_TRUE(inway.ok) << inway.error;
  EXPECT_NE(inway.warning.find("cannot make " + d.path() + "/inway/BAKS"), std::string::npos)
      << inway.warning;
  EXPECT_TRUE(fs::is_directory(d.path() + "/inway/HSTS"));
  // without a map set the folders are still made and start-up reports the missing catalog
  auto bare = PrepareDataDir(d.path() + "/bare", "");
  EXPECT_TRUE(bare.ok);
  EXPECT_FALSE(bare.seeded);
  EXPECT_TRUE(fs::is_directory(d.path() + "/bare/LOGS"));
}

TEST(DataDir, FileProblemNamesTheAbsolutePathAndTheReason) {
  TempDir d;
  d.Write("MAPLIST.TRV/x", "");  // a folder where the catalog should be
  DosFiles f(d.path());
  EXPECT_EQ(FileProblem(f, "MAPLIST.TRV"), d.path() + "/MAPLIST.TRV: is a folder");
  EXPECT_EQ(FileProblem(f, "NONE.TRV"), d.path() + "/NONE.TRV: No such file or directory");
  // The DOS backslash comes out as a slash, so the message shows the path as the host system
  // writes it.
  EXPECT_EQ(FileProblem(f, "MAPS\\WORLD.MAP"), d.path() + "/MAPS/WORLD.MAP: No such file or directory");
}

}  // namespace
}  // namespace trov

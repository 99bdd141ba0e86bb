#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "platform/files.h"
#include "support.h"

namespace trov {
namespace {

using testing::TempDir;

TEST(DosFiles, NamesMapIntoTheDataDirectoryWithoutRegardToCase) {
  TempDir d;
  d.Write("baks/Backup.bk", "x\r\ny\r\n");
  DosFiles f(d.path());
  auto lines = f.ReadLines("\\BAKS\\BACKUP.BK");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(f.Exists("C:BAKS\\backup.BK  "));  // drive and trailing blanks as DOS drops them
  int e = 0;
  EXPECT_FALSE(f.ReadLines("NOSUCH\\X.BK", &e));
  EXPECT_EQ(e, err::kPathNotFound);
  EXPECT_FALSE(f.ReadLines("MISSING.TRV", &e));
  EXPECT_EQ(e, err::kFileNotFound);
  EXPECT_FALSE(f.ReadLines("..\\..\\etc\\passwd", &e));  // names stay inside the directory
  EXPECT_EQ(e, err::kBadFileName);
}

TEST(DosFiles, AWriteThatFailsKeepsTheOldCopy) {
  TempDir d;
  DosFiles f(d.path());
  ASSERT_TRUE(f.WriteAtomic("CFIG504.TRV", "old\r\n"));
  // a directory where the temporary file would go makes the write fail half way
  std::filesystem::create_directory(d.path() + "/CFIG504.TRV.tmp~");
  int e = 0;
  EXPECT_FALSE(f.WriteAtomic("cfig504.trv", "new\r\n", &e));
  EXPECT_NE(e, 0);
  EXPECT_EQ(d.Read("CFIG504.TRV"), "old\r\n");
  std::filesystem::remove(d.path() + "/CFIG504.TRV.tmp~");
  EXPECT_TRUE(f.WriteAtomic("cfig504.trv", "new\r\n"));
  EXPECT_EQ(d.Read("CFIG504.TRV"), "new\r\n");  // the existing name, not a second file
}

TEST(DosFiles, WildcardsListRenameDelete) {
  TempDir d;
  d.Write("BAKS/BK231010.BK", "");
  d.Write("BAKS/backup.bk", "");
  d.Write("BAKS/notes.txt", "");
  DosFiles f(d.path());
  EXPECT_EQ(f.List("BAKS\\*.BK"), (std::vector<std::string>{"BK231010.BK", "backup.bk"}));
  EXPECT_EQ(f.List("BAKS\\BK??????.BK").size(), 1u);
  EXPECT_TRUE(f.Rename("BAKS\\NOTES.TXT", "BAKS\\NOTES.OLD"));
  EXPECT_TRUE(f.Exists("BAKS\\notes.old"));
  EXPECT_TRUE(f.Delete("BAKS\\NOTES.OLD"));
  EXPECT_FALSE(f.Exists("BAKS\\NOTES.OLD"));
  EXPECT_TRUE(DosWildcardMatch("TK*.HST", "tk231200.hst"));
  EXPECT_FALSE(DosWildcardMatch("TK*.HST", "TK231200.LOG"));
}

// Appends remember what the file held after the last one; they must still
// follow the file that the name stands for when others remove or replace it
// meanwhile.
TEST(DosFiles, AppendsFollowTheFileTheNameStandsFor) {
  TempDir d;
  d.Write("LOGS/.keep", "");
  DosFiles f(d.path());
  ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", "a\r\n"));
  ASSERT_TRUE(f.Append("logs\\bl231000.log", "b\r\n"));
  EXPECT_EQ(d.Read("LOGS/BL231000.LOG"), "a\r\nb\r\n");
  EXPECT_EQ(*f.ReadAll("LOGS\\BL231000.LOG"), "a\r\nb\r\n");  // nothing held back

  std::filesystem::remove(d.path() + "/LOGS/BL231000.LOG");
  ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", "c\r\n"));
  EXPECT_EQ(d.Read("LOGS/BL231000.LOG"), "c\r\n");

  d.Write("LOGS/other", "x\r\n");
  std::filesystem::rename(d.path() + "/LOGS/other", d.path() + "/LOGS/BL231000.LOG");
  ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", "d\r\n"));
  EXPECT_EQ(d.Read("LOGS/BL231000.LOG"), "x\r\nd\r\n");

  // several files in turn, each keeping its own order
  for (int i = 0; i < 3; ++i)
    for (const char* n : {"LOGS\\A.LOG", "LOGS\\B.LOG", "C.LOG", "LOGS\\D.LOG", "E.LOG"})
      ASSERT_TRUE(f.Append(n, std::string(n) + std::to_string(i)));
  EXPECT_EQ(d.Read("LOGS/A.LOG"), "LOGS\\A.LOG0LOGS\\A.LOG1LOGS\\A.LOG2");
  EXPECT_EQ(d.Read("E.LOG"), "E.LOG0E.LOG1E.LOG2");

  int e = 0;
  EXPECT_FALSE(f.Append("NOSUCH\\X.LOG", "x", &e));
  EXPECT_EQ(e, err::kPathNotFound);
}

// A log that grows within its minute goes through the folder's spare: each
// append must leave exactly the old content plus the new, whatever others did
// to the spare or the log meanwhile, and the swaps must not hide the log from
// a lookup under another spelling.
TEST(DosFiles, AppendsThroughTheSpareKeepEveryLogWhole) {
  TempDir d;
  d.Write("LOGS/.keep", "");
  const std::string spare = d.path() + "/LOGS/spare.tmp~";
  {
    DosFiles f(d.path());
    std::string want;
    for (int i = 0; i < 5; ++i) {
      const std::string rec = "rec" + std::to_string(i) + std::string(static_cast<size_t>(i) * 3000, 'x') + "\r\n";
      ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", rec));
      want += rec;
      ASSERT_EQ(d.Read("LOGS/BL231000.LOG"), want) << "after append " << i;
      EXPECT_TRUE(f.Exists("logs\\bl231000.log")) << "after append " << i;
      EXPECT_EQ(f.List("LOGS\\*.LOG"), std::vector<std::string>{"BL231000.LOG"});
    }
    // another log of the folder in between, then the first again
    ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "b\r\n"));
    ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", "late\r\n"));
    want += "late\r\n";
    EXPECT_EQ(d.Read("LOGS/BL231000.LOG"), want);
    ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "c\r\n"));
    EXPECT_EQ(d.Read("LOGS/BL231001.LOG"), "b\r\nc\r\n");

    // what others may do to the spare between two appends
    const std::vector<std::pair<const char*, std::function<void()>>> meddling = {
        {"written into", [&] { d.Write("LOGS/spare.tmp~", "junk"); }},
        {"removed", [&] { std::filesystem::remove(spare); }},
        {"made a folder", [&] { std::filesystem::remove(spare), std::filesystem::create_directory(spare); }},
        {"made a pipe", [&] { std::filesystem::remove(spare), mkfifo(spare.c_str(), 0644); }},  // opened, it would wait
    };
    std::string want1 = "b\r\nc\r\n";
    for (const auto& [what, meddle] : meddling) {
      ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "d\r\n"));
      want1 += "d\r\n";
      meddle();
      ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "e\r\n")) << "spare " << what;
      want1 += "e\r\n";
      EXPECT_EQ(d.Read("LOGS/BL231001.LOG"), want1) << "spare " << what;
      std::filesystem::remove_all(spare);
    }
    // the log replaced by someone else: its content is read back, not assumed
    ASSERT_TRUE(f.Append("LOGS\\BL231002.LOG", "1\r\n"));
    ASSERT_TRUE(f.Append("LOGS\\BL231002.LOG", "2\r\n"));
    d.Write("LOGS/BL231002.LOG", "theirs\r\n");
    ASSERT_TRUE(f.Append("LOGS\\BL231002.LOG", "3\r\n"));
    EXPECT_EQ(d.Read("LOGS/BL231002.LOG"), "theirs\r\n3\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(spare));  // it serves one run only
}

// A name not on disk as written is looked up in a listing of the folder kept
// from before; files others make, rename or remove since must be seen.
TEST(DosFiles, ANameMissedOnceStillFindsFilesMadeLater) {
  TempDir d;
  d.Write("HSTS/TK231000.HST", "");
  DosFiles f(d.path());
  EXPECT_FALSE(f.Exists("HSTS\\TK231001.HST"));  // the folder is listed now
  d.Write("HSTS/tk231001.hst", "late\r\n");
  EXPECT_TRUE(f.Exists("HSTS\\TK231001.HST"));
  ASSERT_TRUE(f.Append("HSTS\\TK231001.HST", "more\r\n"));
  EXPECT_EQ(d.Read("HSTS/tk231001.hst"), "late\r\nmore\r\n");  // the file there, not a second one
  std::filesystem::rename(d.path() + "/HSTS/tk231001.hst", d.path() + "/HSTS/Tk231002.Hst");
  EXPECT_FALSE(f.Exists("HSTS\\TK231001.HST"));
  EXPECT_EQ(*f.ReadAll("HSTS\\TK231002.HST"), "late\r\nmore\r\n");
  std::filesystem::remove(d.path() + "/HSTS/Tk231002.Hst");
  EXPECT_FALSE(f.Exists("HSTS\\TK231002.HST"));
  // the folder itself replaced by another of the same name
  std::filesystem::rename(d.path() + "/HSTS", d.path() + "/OLD");
  d.Write("HSTS/tk231003.hst", "new folder\r\n");
  EXPECT_EQ(*f.ReadAll("HSTS\\TK231003.HST"), "new folder\r\n");
}

}  // namespace
}  // namespace trov

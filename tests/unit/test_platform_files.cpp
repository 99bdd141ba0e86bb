#include <gtest/gtest.h>

#include <filesystem>
#include <csignal>
#include <fstream>
#include <functional>

#include <sys/resource.h>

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

// Bytes the process has handed to write() so far.
long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long v = 0;
  while (io >> key >> v)
    if (key == "wchar:") return v;
  return -1;
}

// Writes that fail for want of room: the file-size limit stands in for a full
// disk (no root needed); SIGXFSZ is ignored so the write just fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() { Lift(); }
  void Lift() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

std::vector<std::string> Leftovers(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.path().filename().string().find("tmp") != std::string::npos) out.push_back(e.path().string());
  return out;
}

TEST(DosFiles, AFullDiskKeepsTheOldCopyLeavesNoTemporaryAndSavesAgainOnceThereIsRoom) {
  TempDir d;
  d.Write("BAKS/.keep", "");
  d.Write("HSTS/.keep", "");
  DosFiles f(d.path());
  const std::string big(100 * 1024, 'x');
  ASSERT_TRUE(f.WriteAtomic("BAKS\\BACKUP.BK", "old\r\n"));
  ASSERT_TRUE(f.Append("HSTS\\TK231000.HST", "rec1\r\n"));
  {
    FileSizeLimit full(64 * 1024);
    int e = 0;
    EXPECT_FALSE(f.WriteAtomic("BAKS\\BACKUP.BK", big, &e));
    EXPECT_EQ(e, err::kDeviceIo);
    e = 0;
    EXPECT_FALSE(f.Append("HSTS\\TK231000.HST", big, &e));  // fails part way
    EXPECT_EQ(e, err::kDeviceIo);
    EXPECT_FALSE(f.Append("HSTS\\TK231001.HST", big));  // a new log
    EXPECT_EQ(d.Read("BAKS/BACKUP.BK"), "old\r\n");
    EXPECT_EQ(d.Read("HSTS/TK231000.HST"), "rec1\r\n");  // no part of the failed append
    EXPECT_FALSE(std::filesystem::exists(d.path() + "/HSTS/TK231001.HST"));
    EXPECT_EQ(Leftovers(d.path()), std::vector<std::string>{});
    full.Lift();
    EXPECT_TRUE(f.WriteAtomic("BAKS\\BACKUP.BK", big));
    EXPECT_TRUE(f.Append("HSTS\\TK231000.HST", "rec2\r\n"));
  }
  EXPECT_EQ(d.Read("BAKS/BACKUP.BK"), big);
  EXPECT_EQ(d.Read("HSTS/TK231000.HST"), "rec1\r\nrec2\r\n");
}

// Another writer's temporary file under the name all copies once shared does
// not get in the way.
TEST(DosFiles, AnotherWritersTemporaryDoesNotStopASave) {
  TempDir d;
  DosFiles f(d.path());
  ASSERT_TRUE(f.WriteAtomic("CFIG504.TRV", "old\r\n"));
  std::filesystem::create_directory(d.path() + "/CFIG504.TRV.tmp~");
  EXPECT_TRUE(f.WriteAtomic("cfig504.trv", "new\r\n"));
  EXPECT_EQ(d.Read("CFIG504.TRV"), "new\r\n");  // the existing name, not a second file
}

// A log that grows costs what it grows by, not its whole size at each append.
TEST(DosFiles, AnAppendWritesOnlyWhatItAdds) {
  TempDir d;
  d.Write("HSTS/.keep", "");
  DosFiles f(d.path());
  const std::string rec = std::string(78, 'r') + "\r\n";
  ASSERT_TRUE(f.Append("HSTS\\TK231000.HST", rec));
  const long long before = BytesWritten();
  ASSERT_GE(before, 0);
  const int appends = 20000;  // 1.6 MB, about what a minute of a flood stores
  for (int i = 0; i < appends; ++i) ASSERT_TRUE(f.Append("HSTS\\TK231000.HST", rec));
  const long long written = BytesWritten() - before;
  const long long added = static_cast<long long>(rec.size()) * appends;
  // the whole process is counted: a few bytes of others' writes may come in
  EXPECT_GE(written, added);
  EXPECT_LT(written, added + added / 100);
  EXPECT_EQ(std::filesystem::file_size(d.path() + "/HSTS/TK231000.HST"), rec.size() * (appends + 1));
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

// Each append leaves exactly the old content plus the new, with other logs of
// the folder written in between and the log replaced by someone else.
TEST(DosFiles, AppendsKeepEveryLogWhole) {
  TempDir d;
  d.Write("LOGS/.keep", "");
  DosFiles f(d.path());
  std::string want;
  for (int i = 0; i < 5; ++i) {
    const std::string rec = "rec" + std::to_string(i) + std::string(static_cast<size_t>(i) * 3000, 'x') + "\r\n";
    ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", rec));
    want += rec;
    ASSERT_EQ(d.Read("LOGS/BL231000.LOG"), want) << "after append " << i;
    EXPECT_TRUE(f.Exists("logs\\bl231000.log")) << "after append " << i;
    EXPECT_EQ(f.List("LOGS\\*"), (std::vector<std::string>{".keep", "BL231000.LOG"}));  // nothing beside it
  }
  ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "b\r\n"));
  ASSERT_TRUE(f.Append("LOGS\\BL231000.LOG", "late\r\n"));
  want += "late\r\n";
  EXPECT_EQ(d.Read("LOGS/BL231000.LOG"), want);
  ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "c\r\n"));
  EXPECT_EQ(d.Read("LOGS/BL231001.LOG"), "b\r\nc\r\n");
  d.Write("LOGS/BL231001.LOG", "theirs\r\n");
  ASSERT_TRUE(f.Append("LOGS\\BL231001.LOG", "d\r\n"));
  EXPECT_EQ(d.Read("LOGS/BL231001.LOG"), "theirs\r\nd\r\n");
  // a pipe under a log's name is refused, not opened (that would wait)
  mkfifo((d.path() + "/LOGS/BL231002.LOG").c_str(), 0644);
  EXPECT_FALSE(f.Append("LOGS\\BL231002.LOG", "e\r\n"));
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

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace trov

// Backups, track history and beacon log, replay and the weather-service
// import, on a headless station in a fresh data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/basic.h"
#include "core/station.h"
#include "files/backup.h"
#include "files/logs.h"
#include "files/nws.h"
#include "golden.h"
#include "map/catalog.h"
#include "test_map_fixtures.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using testing::Rec;
using testing::TestStation;

const fs::path kFixtures = fs::path(TROV_SOURCE_DIR) / "tests" / "files";

// Queues an answer key by key and then Enter, to be read by the next prompt. It has to run before
// the call that asks, since nothing types while that call is running; an empty answer is just
// Enter and takes the default.
void Type(Station& st, const std::string& answer) {
  for (char c : answer) st.pf.PushKey(std::string(1, c));
  st.pf.PushKey("\r");
}

// Opened in binary so that CR LF reaches the byte-for-byte comparisons unchanged. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A backup file by hand: counts as given, entries named by section and number.
std::vector<std::string> HandBackup(int nL, int nP, int nA, int nH, int nOut, int nIn) {
  // The order is the file format itself: counts, view, latest list, P-list, all-list, heard
  // values, message counts, traffic, outgoing and incoming messages. There are no section marks,
  // so one line too few or too many shifts whatever follows.
  std::vector<std::string> L;
  L.push_back(" " + std::to_string(nL) + " " + std::to_string(nP) + " " + std::to_string(nA) + " " +
              std::to_string(nH));
  L.push_back(" 39.5 -77.25  32 ");
  for (int i = 1; i <= nL; ++i) L.push_back(PadCut("L" + std::to_string(i), 10) + "231000 text");
  for (int i = 1; i <= nP; ++i)
    L.push_back(Rec("P" + std::to_string(i), "231000", '@', "231000", "3900.00N", "07700.00W", '-'));
  for (int i = 1; i <= nA; ++i) L.push_back(PadCut("A" + std::to_string(i), 10) + "231000 all");
  // Each slot has nL + 1 values, station 0 first. That one carries the slot number and the others
  // carry 1, so HeardCount[23][0] == 23 shows a reader still in step.
  for (int s = 1; s <= nH; ++s)
    for (int li = 0; li <= nL; ++li) L.push_back(" " + std::to_string(li == 0 ? s : 1) + " ");
  L.push_back(std::to_string(nOut) + "," + std::to_string(nIn) + ",5");
  // The 23 traffic lines have no count in the file and are written whatever the arguments.
  for (int i = 1; i <= 23; ++i) L.push_back("T" + std::to_string(i));
  for (int i = 1; i <= nOut; ++i) L.push_back("OUT" + std::to_string(i) + "   :hello{" + std::to_string(i));
  for (int i = 1; i <= nIn; ++i) L.push_back("IN" + std::to_string(i) + "    :hi{" + std::to_string(i));
  return L;
}

// Fills both tables from slot 1 with MEM1, MEM2 and so on, and leaves slot 0, the own record,
// alone. The caller must stay within the table sizes, as nothing here checks them.
void Fill(Station& st, int nL, int nP) {
  for (int i = 1; i <= nP; ++i)
    st.t.PList[static_cast<size_t>(i)] =
        Rec("MEM" + std::to_string(i), "230900", '@', "230900", "3850.00N", "07630.00W", '-');
  for (int i = 1; i <= nL; ++i)
    st.t.LatestList[static_cast<size_t>(i)] = PadCut("MEM" + std::to_string(i), kLRecLen);
  st.t.PCount = nP;
  st.t.LCount = nL;
}

TEST(BackupNames, ReloadAnswersAndSaveNamesFollowOneRule) {
  struct Case {
    std::string answer;
    bool hf;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"146", false, "FREQ146.BK"},   {"14652", false, "14652.BK"}, {"7088", true, "HF7088.BK"},
      {"1465200", true, "1465200.BK"}, {"b", false, "BACKUP.BK"},   {"C:\\X", false, "C:\\X.BK"},
      {"event.old", false, "EVENT.OLD"}, {"BAKS.OLD\\X", false, "BAKS.OLD\\X.BK"},
      {"freq146.bk", false, "FREQ146.BK"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReloadName(c.answer, c.hf), c.want) << c.answer;
  // what a save writes under an answer, a reload of the same answer finds
  for (const char* n : {"EVENT", "EVENT.X", "A.B", ".\\X", "C:\\DIR.D\\NAME"})
    EXPECT_EQ(WithBkExtension(n), ReloadName(n, false)) << n;
  EXPECT_EQ(BackupPath("X.BK", "BAKS"), "BAKS\\X.BK");
  EXPECT_EQ(BackupPath("C:\\X.BK", "BAKS"), "C:\\X.BK");
  EXPECT_EQ(BackupPath("\\X.BK", "BAKS"), "\\X.BK");
}

TEST(BackupRead, FilesThatDoNotStartAsABackupAreRefusedWhole) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"garbage"},
      {" 1 1 1", " 38 76 64 "},            // three counts
      {" 1 x 1 1", " 38 76 64 "},          // a word among them
      {" 1 1 1 1", " 38 76 0 "},           // a view range of 0
      {" 1 1 1 1", " north 76 64 "},       // the view line not numbers
      {" 1 -2 1 1", " 38 76 64 "},         // a negative count
      {" 1 1.5 1 1", " 38 76 64 "},        // no whole count
  };
  // Each station starts with known contents, so a reader that stored anything before noticing the
  // bad start would show up in the counts, MEM1 or the range.
  for (const auto& lines : bad) {
    TestStation ts;
    Fill(ts.st, 3, 4);
    ts.st.view.ViewRange = 64;
    BackupReadResult r = ApplyBackup(ts.st, lines, false);
    EXPECT_TRUE(r.refused) << (lines.empty() ? "(empty)" : lines[0]);
    EXPECT_EQ(ts.st.t.PCount, 4);
    EXPECT_EQ(ts.st.t.LCount, 3);
    EXPECT_EQ(RTrim(ts.st.t.PList[1]).substr(0, 4), "MEM1");
    EXPECT_EQ(ts.st.view.ViewRange, 64);
  }
}

TEST(BackupRead, CountsAboveTheTablesAreCappedAndLaterSectionsStayInStep) {
  TestStation ts;
  auto& t = ts.st.t;
  // Each counted section is larger than its table: 65 against 59, 85 against 79, 55 against 49, 25
  // hours against 23, 12 against 10 and 25 against 22. A reader that stopped at the cap without
  // reading past the surplus would take leftover lines for the next section.
  BackupReadResult r = ApplyBackup(ts.st, HandBackup(65, 85, 55, 25, 12, 25), false);
  EXPECT_FALSE(r.refused);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(t.LCount, 59);
  EXPECT_EQ(t.PCount, 79);
  EXPECT_EQ(t.AllCount, 49);
  EXPECT_EQ(t.HourSlots, 23);
  EXPECT_EQ(t.MsgOutCount, 10);
  EXPECT_EQ(t.MsgInCount, 22);
  // every surplus line is counted: entries, the heard values of the slots and
  // stations past the tables, messages
  const int heardSurplus = 25 * 66 - 23 * 60;
  // The file holds 25 * 66 = 1650 heard values, for stations 0 to 65, and the table takes 23 * 60
  // = 1380, leaving 270. With 18 entries and 5 messages the total is 293.
  EXPECT_EQ(r.skipped, 6 + 6 + 6 + heardSurplus + 2 + 3);
  EXPECT_EQ(RTrim(t.LatestList[59]).substr(0, 3), "L59");
  EXPECT_EQ(RTrim(t.PList[79]).substr(0, 3), "P79");
  EXPECT_EQ(RTrim(t.AllList[49]).substr(0, 3), "A49");
  EXPECT_EQ(t.HeardCount[23][0], 23);
  EXPECT_EQ(RTrim(t.TrafficList[1]), "T1");
  EXPECT_EQ(RTrim(t.TrafficList[23]), "T23");
  EXPECT_EQ(t.MsgOutList[10], "OUT10   :hello{10");
  EXPECT_EQ(t.MsgInList[22], "IN22    :hi{22");
  EXPECT_EQ(t.TrafficNext, 5);
  EXPECT_FLOAT_EQ(ts.st.view.ViewLon, -77.25f);
  for (int i = 0; i <= kMaxP + 1; ++i) ASSERT_EQ(t.PList[static_cast<size_t>(i)].size(), 80u);
  for (int i = 0; i <= kMaxL + 1; ++i) ASSERT_EQ(t.LatestList[static_cast<size_t>(i)].size(), 120u);
}

TEST(BackupRead, AFileCutShortSetsTheCountsToWhatWasRead) {
  auto lines = HandBackup(3, 5, 2, 1, 1, 1);
  lines.resize(2 + 3 + 2);  // ends after the second P-list entry
  TestStation ts;
  Fill(ts.st, 4, 6);
  // Stale values in the sections past the break: a replacing read must bring them to 0, not leave
  // them beside the newly read tables.
  ts.st.t.AllCount = 7;
  ts.st.t.MsgOutCount = 1;
  ts.st.t.MsgOutList[1] = "OLD";
  BackupReadResult r = ApplyBackup(ts.st, lines, false);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(ts.st.t.LCount, 3);
  EXPECT_EQ(ts.st.t.PCount, 2);
  EXPECT_EQ(ts.st.t.AllCount, 0);
  EXPECT_EQ(ts.st.t.HourSlots, 0);
  EXPECT_EQ(ts.st.t.MsgOutCount, 0);
  EXPECT_EQ(RTrim(ts.st.t.PList[2]).substr(0, 2), "P2");

  // cut inside the messages of an Append: the messages in memory stay
  TestStation ta;
  Fill(ta.st, 2, 2);
  ta.st.t.MsgOutCount = 1;
  ta.st.t.MsgOutList[1] = "KEEP     :unacknowledged{1";
  auto full = HandBackup(1, 1, 1, 1, 3, 0);
  // With no incoming messages the last three lines are OUT1 to OUT3; dropping two leaves OUT1,
  // which goes in slot 2 behind the kept message.
  full.resize(full.size() - 2);
  r = ApplyBackup(ta.st, full, true);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(ta.st.t.MsgOutCount, 2);
  EXPECT_EQ(ta.st.t.MsgOutList[1], "KEEP     :unacknowledged{1");
  EXPECT_EQ(ta.st.t.MsgOutList[2], "OUT1   :hello{1");
}

TEST(BackupRead, OverlongLinesAreCutToTheirRecordWidth) {
  auto lines = HandBackup(1, 1, 0, 0, 1, 0);
  lines[2] += std::string(500, 'x');
  lines[3] += std::string(500, 'y');
  lines.back() += std::string(500, 'z');
  TestStation ts;
  BackupReadResult r = ApplyBackup(ts.st, lines, false);
  EXPECT_EQ(r.cut, 3);
  EXPECT_EQ(ts.st.t.LatestList[1].size(), 120u);
  EXPECT_EQ(ts.st.t.PList[1].size(), 80u);
  EXPECT_EQ(ts.st.t.MsgOutList[1].size(), 120u);
}

TEST(BackupRead, TheAppendKeyOnEmptyTablesReadsNoAllEntriesOrHeardCounts) {
  TestStation ts;
  auto& t = ts.st.t;
  // Values in memory that the append must leave as they are. The file brings four all-entries and
  // 2 * 3 = 6 heard values, which have to be read past without being stored.
  t.AllCount = 2;
  t.AllList[1] = PadCut("MINE", kLRecLen);
  t.HourSlots = 1;
  t.HeardCount[1][0] = 9;
  BackupReadResult r = ApplyBackup(ts.st, HandBackup(2, 3, 4, 2, 1, 1), true);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(t.LCount, 2);
  EXPECT_EQ(t.PCount, 3);
  EXPECT_EQ(t.AllCount, 2);
  EXPECT_EQ(RTrim(t.AllList[1]), "MINE");
  EXPECT_EQ(t.HourSlots, 1);
  EXPECT_EQ(t.HeardCount[1][0], 9);
  // the sections after the skipped ones were read in step
  EXPECT_EQ(RTrim(t.TrafficList[1]), "T1");
  EXPECT_EQ(t.MsgInList[1], "IN1    :hi{1");
}

TEST(BackupReload, TheLatestListOpensOnItsLastPage) {
  struct {
    int stations, top;
    const char* firstRow;
  } cases[] = {{40, 24, "L24"}, {17, 1, "L1"}, {5, 0, "N0CALL"}};
  for (const auto& c : cases) {
    TestStation ts;
    std::string file;
    for (const auto& l : HandBackup(c.stations, 2, 0, 0, 0, 0)) file += l + "\r\n";
    ts.dir.Write("BAKS/EVENT.BK", file);
    ts.st.t.LatestList[0] = PadCut("N0CALL    231000 z231000/TROV 5.04 on line.", kLRecLen);
    ts.st.ui.CommandKey = "L";
    Type(ts.st, "event");
    ReloadBackup(ts.st);
    EXPECT_EQ(ts.st.t.LCount, c.stations);
    EXPECT_EQ(ts.st.ui.CurrentScreen, "LSL");
    EXPECT_EQ(ts.st.lists.LatestTop, c.top) << c.stations;
    EXPECT_EQ(ts.st.scr().RowText(6).substr(0, std::string(c.firstRow).size()), c.firstRow) << c.stations;
  }
}

TEST(BackupSave, OwnObjectsComeBackMarkedAsNotOurs) {
  TestStation ts;
  // Writing .keep makes the BAKS folder, which SaveBackup needs to find: without it the save
  // fails.
  ts.dir.Write("BAKS/.keep", "");
  auto& t = ts.st.t;
  t.PList[1] = Rec("MYOBJ", "231000", '+', "231000", "3855.00N", "07642.00W", 'h', "own object");
  t.PList[2] = Rec("THEIRS", "231000", '*', "231000", "3856.00N", "07643.00W", 'h', "someone's");
  t.PCount = 2;
  t.LCount = 1;
  t.LatestList[1] = PadCut("MYOBJ", kLRecLen);
  Type(ts.st, "OBJ");
  ASSERT_TRUE(SaveBackup(ts.st));
  EXPECT_NE(ts.dir.Read("BAKS/OBJ.BK").find("+231000/3855.00N"), std::string::npos);
  TestStation fresh;
  auto lines = ts.pf.files().ReadLines("BAKS\\OBJ.BK");
  ASSERT_TRUE(lines);
  ApplyBackup(fresh.st, *lines, false);
  // At counts columns from 1 and substr from 0, so column 18 is the mark and substr(18) is the
  // rest from column 19. The file still holds +, so the change to * happens on reading, and
  // nothing else in the record may differ.
  EXPECT_EQ(At(fresh.st.t.PList[1], 18), '*');
  EXPECT_EQ(fresh.st.t.PList[1].substr(18), t.PList[1].substr(18));
  EXPECT_EQ(fresh.st.t.PList[2], t.PList[2]);
}

TEST(BackupSave, ANamedSaveWritesBothLogsWhateverLogOnAndBackupBkWritesNeither) {
  TestStation ts;
  for (const char* d : {"BAKS/.keep", "HSTS/.keep", "LOGS/.keep"}) ts.dir.Write(d, "");
  auto& st = ts.st;
  // A named save has to write both logs even so, and LogForced must be false again afterwards so
  // that it does not outlast the save.
  st.cfg.LogOn = false;
  // Run before each of the first two saves, because writing the track history restarts its store
  // and the second save needs something to log as well.
  auto load = [&] {
    st.files.TrackCount = 1;
    st.files.TrackStore[1] = Rec("W3TRK", "231000", '@', "231000", "3855.00N", "07642.00W", '>');
    st.t.AllCount = 1;
    st.t.AllList[1] = PadCut("W3ALL     231000 hello", kLRecLen);
  };
  load();
  Type(st, "");  // the default name
  ASSERT_TRUE(SaveBackup(st));
  EXPECT_TRUE(st.pf.files().Exists("BAKS\\BK231000.BK"));
  EXPECT_EQ(ts.dir.Read("HSTS/TK231000.HST").substr(0, 5), "W3TRK");
  EXPECT_EQ(ts.dir.Read("LOGS/BL231000.LOG"), "W3ALL     231000 hello\r\n");
  EXPECT_FALSE(st.files.LogForced);

  fs::remove_all(fs::path(ts.dir.path()) / "HSTS" / "TK231000.HST");
  fs::remove_all(fs::path(ts.dir.path()) / "LOGS" / "BL231000.LOG");
  load();
  Type(st, "");
  ASSERT_TRUE(SaveBackupAs(st, "BACKUP.BK"));
  EXPECT_TRUE(st.pf.files().Exists("BAKS\\BACKUP.BK"));
  EXPECT_FALSE(st.pf.files().Exists("HSTS\\TK231000.HST"));
  EXPECT_FALSE(st.pf.files().Exists("LOGS\\BL231000.LOG"));

  // the frequency file last reloaded is the next default
  st.files.FreqFile = "FREQ146.BK";
  Type(st, "");
  ASSERT_TRUE(SaveBackup(st));
  EXPECT_TRUE(st.pf.files().Exists("BAKS\\FREQ146.BK"));
}

TEST(BackupSave, AFailedSaveSaysSoAndLosesNothing) {
  TestStation ts;  // no BAKS folder
  Fill(ts.st, 2, 3);
  ts.st.files.TrackCount = 2;
  // Twenty entries, more than the ten that SaveBeaconLog keeps, so a log write during the failed
  // save would show as a lower count.
  ts.st.t.AllCount = 20;
  Type(ts.st, "X");
  EXPECT_FALSE(SaveBackup(ts.st));
  EXPECT_NE(ts.st.scr().RowText(24).find("BACKUP NOT SAVED"), std::string::npos);
  EXPECT_EQ(ts.st.t.PCount, 3);
  EXPECT_EQ(ts.st.files.TrackCount, 2);  // the logs were not cut back either
  EXPECT_EQ(ts.st.t.AllCount, 20);
  EXPECT_TRUE(fs::is_empty(ts.dir.path()));
}

TEST(BackupSave, ANameDosCouldNotHoldIsRefusedAsSuch) {
  TestStation ts;
  ASSERT_TRUE(ts.st.pf.files().MakeDir("BAKS"));
  for (const char* bad : {"MY\xff" "BAK", "../../../tmp/evil", "..\\EVIL", "TOOLONGNAME", "MY.BACK", "A B",
                          "X.Y.Z", ".BK", "C:\\"}) {
    Type(ts.st, bad);
    EXPECT_FALSE(SaveBackup(ts.st)) << bad;
    EXPECT_EQ(RTrim(ts.st.scr().RowText(24)),
              "BACKUP NOT SAVED: a file name is up to 8 letters or digits, a dot and up to 3")
        << bad;
  }
  EXPECT_TRUE(fs::is_empty(fs::path(ts.dir.path()) / "BAKS"));
  for (const char* good : {"FREQ1450", "MY_BAK-1.BK", "$HF(2)", "\\BAKS\\KEPT.BK"}) {
    Type(ts.st, good);
    EXPECT_TRUE(SaveBackup(ts.st)) << good;
  }
  EXPECT_TRUE(ts.st.pf.files().Exists("BAKS\\FREQ1450.BK"));
  EXPECT_TRUE(ts.st.pf.files().Exists("BAKS\\$HF(2).BK"));
  EXPECT_TRUE(ts.st.pf.files().Exists("BAKS\\KEPT.BK"));
}

// Track history and beacon log against the fixture files; a second write in
// the same minute goes behind the first.
TEST(Logs, TrackHistoryAndBeaconLogByteForByte) {
  TestStation ts;
  for (const char* d : {"HSTS/.keep", "LOGS/.keep"}) ts.dir.Write(d, "");
  auto& st = ts.st;
  auto& f = st.files;
  const std::vector<std::string> track = {
      Rec("W3TUG", "230958", '/', "230958", "3909.88N", "07629.29W", 'Y', "145/010 tug"),
      Rec("W3TUG", "231000", '/', "231000", "3908.90N", "07628.50W", 'Y', "145/010 tug"),
      Rec("KB3BUS-3", "231000", '/', "231000", "3858.05N", "07631.14W", '>', "241/030 Route 2"),
  };
  for (size_t i = 0; i < track.size(); ++i) f.TrackStore[i + 1] = track[i];
  f.TrackCount = 3;
  st.t.PList[1] = Rec("N3BAL", "231000", '@', "231000", "3917.42N", "07636.73W", '-');
  st.t.PCount = 1;
  SaveTrackHistory(st);
  EXPECT_EQ(ts.dir.Read("HSTS/TK231000.HST"), ReadFixture("TK231000.HST"));
  EXPECT_EQ(f.TrackCount, 1);  // restarted from the P-list
  EXPECT_EQ(f.TrackStore[1], st.t.PList[1]);
  // The store now holds just the P-list's one record, so the second write adds that single line to
  // the same file, whose name comes from the unchanged clock.
  SaveTrackHistory(st);
  EXPECT_EQ(ts.dir.Read("HSTS/TK231000.HST"),
            ReadFixture("TK231000.HST") + RTrim(st.t.PList[1]) + "\r\n");

  for (int i = 1; i <= 12; ++i)
    st.t.AllList[static_cast<size_t>(i)] =
        PadCut(PadCut("W3B" + std::to_string(i), 10) + "2310" + Two(i) + " beacon text " +
                   std::to_string(i),
               kLRecLen);
  st.t.AllCount = 12;
  SaveBeaconLog(st);
  EXPECT_EQ(ts.dir.Read("LOGS/BL231000.LOG"), ReadFixture("BL231000.LOG"));
  // Of 12 entries the last 10 stay: W3B1 and W3B2 go and W3B3 moves to slot 1. The second save
  // therefore writes 10 lines behind the first 12, 22 in all.
  EXPECT_EQ(st.t.AllCount, 10);
  EXPECT_EQ(RTrim(st.t.AllList[1]).substr(0, 4), "W3B3");
  SaveBeaconLog(st);
  const std::string again = ts.dir.Read("LOGS/BL231000.LOG");
  EXPECT_EQ(again.substr(0, ReadFixture("BL231000.LOG").size()), ReadFixture("BL231000.LOG"));
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 12 + 10);
}

TEST(Logs, WithLoggingOffTheStoresRestartButNothingIsWritten) {
  TestStation ts;
  for (const char* d : {"HSTS/.keep", "LOGS/.keep"}) ts.dir.Write(d, "");
  auto& st = ts.st;
  st.cfg.LogOn = false;
  st.t.PCount = 2;
  // One below the limit: the first record fills slot 198, the second finds the store full,
  // restarts it from the 2 P-list records and lands in slot 3.
  st.files.TrackCount = 197;
  AddTrackRecord(st, Blanks(80));
  EXPECT_EQ(st.files.TrackCount, 198);
  AddTrackRecord(st, Rec("NEXT", "231000", '@', "231000", "3900.00N", "07700.00W", '-'));
  EXPECT_EQ(st.files.TrackCount, 3);  // PCount + 1
  EXPECT_EQ(RTrim(st.files.TrackStore[3]).substr(0, 4), "NEXT");
  EXPECT_FALSE(st.pf.files().Exists("HSTS\\TK231000.HST"));

  // the 49th slot writes the log with 49 lines, the last one empty
  st.cfg.LogOn = true;
  // NextAllSlot moves AllCount on and the caller fills the slot it names. The 49th call writes the
  // log before its own slot has any text, which gives the empty last line, and then keeps 10
  // entries.
  for (int i = 1; i <= 48; ++i) {
    NextAllSlot(st);
    st.t.AllList[static_cast<size_t>(st.t.AllCount)] = PadCut("E" + std::to_string(i), kLRecLen);
  }
  NextAllSlot(st);
  EXPECT_EQ(st.t.AllCount, 10);
  const std::string log = ts.dir.Read("LOGS/BL231000.LOG");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 49);
  EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
}

// A replayed track history on the fixture map: the records step across the
// map, the lines that are no records are counted, the unit filter holds.
class Replay : public ::testing::Test {
 protected:
  // The order matters: the maps must be in place before ReadMapList, and ChooseMap needs both the
  // list and the view that are set up before it.
  void SetUp() override {
    fs::copy(testing::kGolden / "maps", ts.dir.path(), fs::copy_options::recursive);
    ReadMapList(ts.st);
    ts.st.view.ViewLat = 38.98f;
    ts.st.view.ViewLon = 76.48f;
    ts.st.view.ViewRange = 16;
    ChooseMap(ts.st);
    ts.st.t.PList[0] = Rec("N0CALL", "231000", 'z', "231000", "3858.80N", "07628.80W", '-', "home");
    std::string hst;
    // Each step moves W3TUG one minute east, from 07629 to 07622, while the latitude goes 3905.00,
    // 3905.10, 3904.00, 3904.10 and so on. N3SAIL joins at k = 0, 3 and 6, which makes 11 records.
    for (int k = 0; k < 8; ++k) {
      hst += RTrim(Rec("W3TUG", "2310" + Two(k), '/', "2310" + Two(k),
                       "390" + std::to_string(5 - k / 2) + "." + Two(10 * (k % 2)) + "N",
                       "0762" + std::to_string(9 - k) + ".00W", 'Y', "160/008 tug southbound")) +
             "\r\n";
      // Three lines that are no records, but the empty one is not counted, hence 2 skipped in the
      // test.
      if (k == 3) hst += "this line is no record\r\nshort\r\n\r\n";
      if (k % 3 == 0)
        hst += RTrim(Rec("N3SAIL", "2310" + Two(k), '/', "2310" + Two(k), "3853.22N",
                         "0762" + std::to_string(k) + ".20W", 'Y', "180/007 s/v Windrose")) +
               "\r\n";
    }
    ts.dir.Write("HSTS/TK231000.HST", hst);
  }
  TestStation ts;
};

TEST_F(Replay, AFileStepsAcrossTheMapAndNonRecordsAreCounted) {
  Type(ts.st, "TK231000");
  Type(ts.st, "");  // all units
  ReplayFile(ts.st);
  EXPECT_EQ(ts.st.files.ReplayShown, 8 + 3);
  EXPECT_EQ(ts.st.files.ReplaySkipped, 2);
  EXPECT_NE(ts.st.scr().RowText(24).find("2 lines of the file were not track records"),
            std::string::npos);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(25)).substr(0, 5), "W3TUG");
  EXPECT_TRUE(ts.st.cfg.DeadReckon);  // restored
  EXPECT_EQ(ts.st.view.CursorLat, ts.st.view.ViewLat);
  testing::ExpectPicture(ts.st.scr(), "replay_track");
}

TEST_F(Replay, OneUnitOnlyAndQuitWhilePaused) {
  Type(ts.st, "TK231000");
  // The unit is a prefix taken without regard to case: n3s becomes N3S and matches N3SAIL's three
  // records.
  Type(ts.st, "n3s");
  ReplayFile(ts.st);
  EXPECT_EQ(ts.st.files.ReplayShown, 3);
  EXPECT_EQ(ts.st.files.ReplayUnit, "N3S");

  // P pauses on the first record; while paused it stays; Q ends the replay
  Type(ts.st, "TK231000");
  Type(ts.st, "");
  // Queued behind the two answers, so the prompts take theirs first and the running replay then
  // reads P, F and Q. Q has to work while paused, or the replay would not end after one record.
  ts.pf.PushKey("P");
  ts.pf.PushKey("F");
  ts.pf.PushKey("Q");
  ReplayFile(ts.st);
  EXPECT_EQ(ts.st.files.ReplayShown, 1);
  EXPECT_TRUE(ts.st.files.ReplayPaused);
  EXPECT_DOUBLE_EQ(ts.st.files.ReplayDelay, 0.1);
}

TEST_F(Replay, AMissingFileSaysFileError) {
  Type(ts.st, "NOSUCH");
  ReplayFile(ts.st);
  EXPECT_NE(ts.st.scr().RowText(23).find("FILE ERROR!"), std::string::npos);
  EXPECT_EQ(ts.st.files.ReplayShown, 0);
}

TEST(ReplayStore, TheTrackStoreIsReplayedToItsEnd) {
  TestStation ts;
  // These two are set by hand instead of loading a map, so that the replay from memory finds a map
  // screen.
  ts.st.map.MapFound = true;
  ts.st.ui.CurrentScreen = "MAP";
  for (int i = 1; i <= 5; ++i)
    ts.st.files.TrackStore[static_cast<size_t>(i)] =
        Rec("W3T" + std::to_string(i), "231000", '/', "231000", "3900.00N", "07700.00W", '>');
  ts.st.files.TrackCount = 5;
  Type(ts.st, "");
  ReplayTracks(ts.st);
  EXPECT_EQ(ts.st.files.ReplayShown, 5);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(25)).substr(0, 4), "W3T5");
}

// Weather-service sites around the cursor at 38.98 N 76.48 W, range 64.
class Nws : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& v = ts.st.view;
    v.ViewLat = v.CursorLat = 38.98f;
    v.ViewLon = v.CursorLon = 76.48f;
    v.ViewRange = 64;
    v.ViewCos = Sng(std::cos(38.98 / 57.296));
    // The own call begins with KBWI, like a site in the data, so a search that included slot 0
    // would hit it.
    ts.st.t.PList[0] = Rec("KBWIOWN", "231000", 'z', "231000", "3858.80N", "07628.80W", '-', "own");
    ts.dir.Write("NWSposns.dat", ReadFixture("NWSposns.dat"));
    ts.dir.Write("NWSDATA.TXT", ReadFixture("NWSDATA.TXT"));
  }
  TestStation ts;
};

TEST_F(Nws, SitesInTheViewAreTakenOnceAsWeatherStations) {
  auto& t = ts.st.t;
  // The limits noted below fit the view: 64 / 60 = 1.067 degrees around 38.98 gives 37.91 to
  // 40.04, and 1.067 / 0.777 = 1.372 degrees around 76.48 gives 75.10 to 77.85, each taken times
  // 100.
  GetNwsSites(ts.st);
  // bounds 3791 < lat < 4004 and 7510 < lon < 7785, as numbers
  ASSERT_EQ(t.PCount, 3);
  EXPECT_EQ(RTrim(t.PList[1]), "KBWI      231000 *231000/3911.  N/07640.  W_NWS in BALTIMORE WASHINGTON");
  EXPECT_EQ(RTrim(t.PList[2]).substr(0, 5), "KDCA ");
  EXPECT_EQ(RTrim(t.PList[3]).substr(0, 5), "KSBY ");
  EXPECT_EQ(RTrim(t.LatestList[1]), "KBWI      231000 *231000/BALTIMORE WASHINGTON");
  EXPECT_EQ(t.LCount, 3);
  EXPECT_NE(ts.st.scr().RowText(23).find("2 lines skipped"), std::string::npos);
  // read again: updated in place, not listed twice
  GetNwsSites(ts.st);
  EXPECT_EQ(t.PCount, 3);
  EXPECT_EQ(t.LCount, 3);
}

TEST_F(Nws, TheViewRangeIsHeldTo256AndAFullTableDropsItsOldest) {
  auto& t = ts.st.t;
  // Both tables start full, so each new site pushes out the oldest entry: six sites remove MEM1 to
  // MEM6.
  Fill(ts.st, 59, 79);
  ts.st.view.ViewRange = 512;
  GetNwsSites(ts.st);
  EXPECT_EQ(ts.st.view.ViewRange, 256);
  EXPECT_EQ(t.PCount, 79);
  EXPECT_EQ(t.LCount, 59);
  EXPECT_EQ(RTrim(t.PList[1]).substr(0, 4), "MEM7");  // six sites in 256 miles: six oldest gone
  EXPECT_EQ(RTrim(t.PList[79]).substr(0, 4), "KSBY");
  EXPECT_EQ(RTrim(t.PList[78]).substr(0, 4), "KRIC");  // inside 256 miles
}

TEST_F(Nws, ObservationsBecomeTheWeatherGroupOfTheirSite) {
  auto& t = ts.st.t;
  GetNwsSites(ts.st);
  t.LatestList[4] = PadCut("KOXB      231000 *231000/OCEAN CITY", kLRecLen);
  t.LCount = 4;
  Type(ts.st, "");
  LoadNwsData(ts.st);
  // The groups /75/60/2712/015 of the line become T075, D060, wind 270/012 and B015, and its time
  // 1250 replaces the last four digits of the second stamp while day 23 stays.
  EXPECT_EQ(RTrim(t.PList[1]),
            "KBWI      231000 *231250/3911.  N/07640.  W_270/012/T075/D060/B015/NWS data");
  EXPECT_EQ(RTrim(t.PList[2]).substr(17), "*231300/3851.  N/07702.  W_NWS Wx garbled...");
  // a line without three "/" is skipped; the own record is never written
  EXPECT_EQ(RTrim(t.PList[0]).substr(44), "own");
  EXPECT_NE(ts.st.scr().RowText(23).find("1 lines skipped"), std::string::npos);
  EXPECT_EQ(RTrim(t.LatestList[1]), "KBWI      231000 *231000/ SACLR 10 /75/60/2712/0151250");
  // KOXB is no P-list site, but its LATEST entry takes the line after an
  // earlier line matched, with that match's time
  EXPECT_EQ(RTrim(t.LatestList[4]).substr(25), " SAOVC /05/01/3305/9981300");
}

TEST_F(Nws, WithNoSitesTheSearchStartsAfterTheOwnRecord) {
  auto& t = ts.st.t;
  // GetNwsSites was not called, so no site was added to the P-list, and the own call starts with
  // the KBWI of this line. The own record must come out unchanged.
  ts.dir.Write("OWN.TXT", "KBWI SA1250 CLR /75/60/2712/015\r\n");
  const std::string own = t.PList[0];
  Type(ts.st, "OWN.TXT");
  LoadNwsData(ts.st);
  EXPECT_EQ(t.PList[0], own);
}

}  // namespace
}  // namespace trov

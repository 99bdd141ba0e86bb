/*
 * Checks the two station lists kept in one Tables value: the P list, whose record 0 is the
 * station's own, and the latest list with its headers and hourly counts. Adding to a full list
 * drops entry 1 and moves the rest down one place, so the flags, periods and saved indexes that go
 * with a record must move too. Each test fills its own Tables, then checks where known records
 * ended up.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "core/basic.h"
#include "core/tables.h"

namespace trov {
namespace {

std::string Call(int i) { return "ST" + std::to_string(i); }

TEST(Tables, FindComparesNineCharactersAndSkipsTheOwnRecord) {
  Tables t;
  t.PList[0] = PadCut("OWNCALL", 80);
  AddP(t, StationKey("W3ABCDEF-"), "231000 ", nullptr);
  EXPECT_EQ(FindP(t, StationKey("W3ABCDEF-1")), 1);  // differs only in the tenth character
  EXPECT_EQ(FindP(t, StationKey("OWNCALL")), -1);
  // A miss leaves PIndex at -1 as well as returning it.
  EXPECT_EQ(t.PIndex, -1);
  EXPECT_EQ(FindL(t, StationKey("W3ABCDEF-")), -1);  // the lists are independent
}

TEST(Tables, NewEntryTemplates) {
  Tables t;
  std::string label;
  int i = AddP(t, StationKey("K3XYZ"), "231015 ", &label);
  EXPECT_EQ(label, "Add:");
  EXPECT_EQ(RTrim(t.PList[static_cast<size_t>(i)]), "K3XYZ     231015 @******/0000.00N/00000.00W/000/000");
  EXPECT_EQ(t.ObjPeriod[1], 8);
  AddL(t, StationKey("K3XYZ"), "231015 ", &label);
  EXPECT_EQ(RTrim(t.LatestList[1]), "K3XYZ     231015 NEW");
}

TEST(Tables, FullPListDropsTheOldestAndDesignationsFollow) {
  Tables t;
  for (int i = 1; i <= 79; ++i) {
    AddP(t, StationKey(Call(i)), "231000 ", nullptr);
    // One flagged record among zeros shows the shift: ST10's flag must turn up at 9 once ST1 is
    // gone.
    t.PFlag[static_cast<size_t>(i)] = i == 10 ? -1 : 0;
  }
  t.ObjPeriod[5] = 99;
  t.TrackIndex = 5;
  t.AlarmIndex = 1;
  int i = AddP(t, StationKey("NEWONE"), "231000 ", nullptr);
  EXPECT_EQ(i, 79);
  EXPECT_EQ(t.PCount, 79);
  EXPECT_EQ(FindP(t, StationKey(Call(1))), -1);
  EXPECT_EQ(FindP(t, StationKey(Call(2))), 1);
  EXPECT_EQ(t.ObjPeriod[4], 99);
  EXPECT_EQ(t.PFlag[9], -1);
  EXPECT_EQ(t.TrackIndex, 4);
  EXPECT_EQ(t.AlarmIndex, -1);  // its station was the one dropped
  EXPECT_EQ(t.ObjPeriod[79], 8);
}

TEST(Tables, DeleteClosesTheGapAndKeepsTheTrackedStation) {
  Tables t;
  for (int i = 1; i <= 5; ++i) AddP(t, StationKey(Call(i)), "231000 ", nullptr);
  t.TrackIndex = 4;
  t.AlarmIndex = 2;
  t.PFlag[5] = -1;
  // Removing ST2 moves ST4 from 3 to 2 + 1 = 3 in the tracked index's terms
  EXPECT_TRUE(DeleteP(t, 2));
  EXPECT_EQ(t.PCount, 4);
  EXPECT_EQ(t.TrackIndex, 3);
  EXPECT_EQ(t.AlarmIndex, -1);
  EXPECT_EQ(t.PFlag[4], -1);
  EXPECT_EQ(FindP(t, StationKey(Call(5))), 4);
  // Record 0 can't be deleted, and 9 lies past the four records left.
  EXPECT_FALSE(DeleteP(t, 0));
  EXPECT_FALSE(DeleteP(t, 9));
}

TEST(Tables, FullLatestListMovesHeadersAndCounts) {
  Tables t;
  // Opens hour slot 1, the first index of HeardCount, where the counts below land.
  AdvanceHourSlot(t, 10);
  for (int i = 1; i <= 59; ++i) {
    int li = AddL(t, StationKey(Call(i)), "231000 ", nullptr);
    t.LHeader[static_cast<size_t>(li)] = PadCut(Call(i) + ">TROV:", kHeaderLen);
    // Neighbours get different counts, so a count left behind shows: ST2's 2 must move to column
    // 1, and the new entry must not inherit ST59's 3.
    for (int k = 0; k < i % 7; ++k) CountHeard(t, li);
  }
  AddL(t, StationKey("NEWONE"), "231000 ", nullptr);
  EXPECT_EQ(t.LCount, 59);
  EXPECT_EQ(RTrim(t.LHeader[1]), "ST2>TROV:");
  EXPECT_EQ(t.HeardCount[1][1], 2);
  EXPECT_EQ(t.HeardCount[1][59], 0);
}

TEST(Tables, HeardCountsCapAt99AndKeep23Hours) {
  Tables t;
  AddL(t, StationKey("A"), "231000 ", nullptr);
  AdvanceHourSlot(t, 0);
  for (int i = 0; i < 150; ++i) CountHeard(t, 1);
  EXPECT_EQ(t.HeardCount[1][1], 99);
  // With hour 0 above, 26 slots are opened: 0 to 23, then 0 and 1. The last 23 begin at hour 3,
  // and column 0 holds each slot's hour.
  for (int h = 1; h <= 25; ++h) {
    AdvanceHourSlot(t, h % 24);
    CountHeard(t, 1);
  }
  EXPECT_EQ(t.HourSlots, 23);
  EXPECT_EQ(t.HeardCount[1][0], 3);  // the oldest hour kept
  EXPECT_EQ(t.HeardCount[23][0], 25 % 24);
  EXPECT_EQ(t.HeardCount[23][1], 1);
}

TEST(Tables, ManualAddGuard) {
  Tables t;
  EXPECT_TRUE(RoomForManualAdd(t));
  t.LCount = kMaxL;
  EXPECT_FALSE(RoomForManualAdd(t));
  // Reception holds a full table at size - 1, so that is where adding by
  // hand stops; one below it there is still room.
  for (auto [p, l, room] : {std::tuple{kMaxP - 2, kMaxL - 2, true}, {kMaxP - 1, 0, false}, {0, kMaxL - 1, false}}) {
    // Only the counts are set; one full list is enough to refuse, even with the other empty.
    t.PCount = p;
    t.LCount = l;
    EXPECT_EQ(RoomForManualAdd(t), room) << p << " " << l;
  }
}

}  // namespace
}  // namespace trov

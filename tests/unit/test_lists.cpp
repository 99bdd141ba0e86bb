// The list screens, the hook and the station commands, ordering and
// clearing, and the answer checks of object entry, on a station built in
// the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "core/basic.h"
#include "core/mainloop.h"
#include "core/station.h"
#include "golden.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/geodesy.h"
#include "platform/platform.h"
#include "test_map_fixtures.h"
#include "transmit/entry.h"
#include "transmit/transmit.h"
#include "ui/keys.h"
#include "ui/prompts.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using testing::Rec;
using testing::TestStation;

// Converts an int index for the tables. A negative index must not come here: -1 would turn into
// the largest size_t.
size_t U(int i) { return static_cast<size_t>(i); }

// LATEST entries 1..n named K3Snn, heard at the given DDHHMM.
void FillLatest(Station& st, int n, const std::string& recved = "231000") {
  auto& t = st.t;
  // Entry 0 belongs to the own station and is not counted in LCount, so the numbered entries start
  // at 1.
  t.LatestList[0] = PadCut("N0CALL    231000 z231000/TROV 5.04 on line.", kLRecLen);
  // The name takes columns 1 to 10 and the receipt time starts at column 11, where the ordering
  // test later overwrites it. Padding to kLRecLen keeps the fixed record width the key storm
  // checks.
  for (int i = 1; i <= n; ++i)
    t.LatestList[U(i)] = PadCut("K3S" + Two(i) + "     " + recved + " text " + std::to_string(i), kLRecLen);
  t.LCount = n;
}

// Puts station i at 39 degrees i minutes north, all on one longitude, so the latitude alone tells
// which station a view was centred on.
void FillPositions(Station& st, int n) {
  auto& t = st.t;
  t.PList[0] = Rec("N0CALL", "231000", 'z', "231000", "3858.80N", "07628.80W", '-', "own");
  for (int i = 1; i <= n; ++i)
    t.PList[U(i)] = Rec("K3S" + Two(i), "231000", '@', "231000", "39" + Two(i) + ".00N", "07630.00W", '-', "stn");
  t.PCount = n;
}

// A catalog with maps, so showing a station can draw the map screen.
void InstallMaps(TestStation& ts) {
  fs::copy(testing::kGolden / "maps", ts.dir.path(), fs::copy_options::recursive);
  ReadMapList(ts.st);
  // The view is set after ReadMapList because reading the catalog sets the view to the catalog's
  // own default.
  ts.st.view.ViewLat = 38.98f;
  ts.st.view.ViewLon = 76.48f;
  ts.st.view.ViewRange = 32;
}

// The map with three stations, station i hooked.
void HookOnTheMap(TestStation& ts, int i) {
  InstallMaps(ts);
  FillPositions(ts.st, 3);
  ChooseMap(ts.st);
  ts.st.t.PIndex = i;
  HookStation(ts.st);
}

// Trailing blanks are cut, so an expected row need not be padded. Rows and Mid columns count from
// 1, but substr on the result counts from 0.
std::string Row(Station& st, int r) { return RTrim(st.scr().RowText(r)); }

TEST(ListPaging, IndicatorOnlyPastSixteenAndPagesOverlapByOne) {
  struct Case {
    int count, top;
    std::string indicator;  // row 5 from column 69, "" when none
    int firstRowIndex, end;
  };
  // A page holds 17 entries but a page step is 16. With 17 entries, page one shows 0 to 16 and
  // page two 16 to 17, so entry 16 is on both.
  const Case cases[] = {
      {16, 0, "", 0, 16},
      {17, 0, "Pg 1 of 2", 0, 16},
      {17, 16, "Pg 2 of 2", 16, 17},
      {40, 32, "Pg 3 of 3", 32, 40},
      // a step past the end is taken back once; one before the start is held
      {17, 32, "Pg 2 of 2", 16, 17},
      {17, -16, "Pg 1 of 2", 0, 16},
  };
  for (const auto& c : cases) {
    TestStation ts;
    FillLatest(ts.st, c.count);
    ts.st.lists.LatestTop = c.top;
    // "L" asks for rows cut at 80 columns, in contrast to the full-width ">" of the next test.
    ts.st.ui.CommandKey = "L";
    ShowLatest(ts.st);
    SCOPED_TRACE(std::to_string(c.count) + " entries from " + std::to_string(c.top));
    // Without an indicator, columns 69 to 77 of row 5 show the dashes of the rule itself.
    EXPECT_EQ(Mid(Row(ts.st, 5), 69, 9), c.indicator.empty() ? "---------" : c.indicator);
    EXPECT_EQ(ts.st.lists.LatestEnd, c.end);
    EXPECT_EQ(Row(ts.st, 6), RTrim(Left(ts.st.t.LatestList[U(c.firstRowIndex)], 80)));
    // The first entry of the page is on row 6, so the last is on row 6 + end - first: for 40
    // entries from 32 that is row 14.
    EXPECT_EQ(Row(ts.st, 6 + c.end - c.firstRowIndex),
              RTrim(Left(ts.st.t.LatestList[U(c.end)], 80)));
  }
}

TEST(ListPaging, FullWidthRowsWrapAndPagingReturnsToEightyColumns) {
  TestStation ts;
  auto& st = ts.st;
  FillLatest(st, 20);
  // The first 17 characters and 90 x's and END make 110. Row 7 takes 80 of them, 63 x's included,
  // which leaves 27 x's and END for row 8.
  st.t.LatestList[1] = PadCut("K3S01     231000 " + std::string(90, 'x') + "END", kLRecLen);
  st.ui.CommandKey = ">";
  st.lists.LatestTop = 0;
  ShowLatest(st);
  EXPECT_EQ(Row(st, 8), std::string(27, 'x') + "END");  // the rest of entry 1 wraps
  st.ui.CurrentScreen = "LSL";
  // The page key moves on to the page from entry 16 and also puts CommandKey back to "L". Going
  // back up therefore shows entry 1 cut at 80 columns, and entry 2 moves up to row 8.
  ASSERT_TRUE(PageKey(st, "PgDn"));
  EXPECT_EQ(st.ui.CommandKey, "L");
  ASSERT_TRUE(PageKey(st, "PgUp"));
  EXPECT_EQ(Row(st, 7), Left(st.t.LatestList[1], 80));
  EXPECT_EQ(Row(st, 8), RTrim(Left(st.t.LatestList[2], 80)));
  // A key that does not page is answered with false and not taken.
  EXPECT_FALSE(PageKey(st, "End"));
}

TEST(ListScreens, PositionMarksTrackBeforeAlarmBeforeMark) {
  TestStation ts;
  auto& st = ts.st;
  FillPositions(st, 4);
  st.t.TrackIndex = 1;
  st.t.AlarmIndex = 1;  // tracked and alarmed: T
  st.t.PFlag[2] = -1;
  st.t.AlarmIndex = 2;  // marked and alarmed: A
  st.t.PFlag[3] = -1;
  ShowPositions(st);
  EXPECT_EQ(Row(st, 7).substr(9, 1), "T");
  // Entry 2 is both marked and alarmed, and the alarm's A wins over the mark's #. Entry 3 is only
  // marked and entry 4 is neither, so its column stays blank.
  EXPECT_EQ(Row(st, 8).substr(9, 1), "A");
  EXPECT_EQ(Row(st, 9).substr(9, 1), "#");
  EXPECT_EQ(Row(st, 10).substr(9, 1), " ");
  EXPECT_EQ(Mid(Row(st, 25), 54), "Track Memory is 0 % full.");
}

TEST(ListScreens, HeardLogColumnsNewestFirstAndCountForms) {
  TestStation ts;
  auto& st = ts.st;
  auto& t = st.t;
  FillLatest(st, 2);
  ShowHeardLog(st);
  EXPECT_EQ(Row(st, 4), "Time(Hrs)");  // before the first hour tick
  // Thirty ticks are more than the table holds: HourSlots stops at 23 and the oldest hours drop
  // out. The last tick is h = 29, which is hour 5.
  for (int h = 0; h < 30; ++h) AdvanceHourSlot(t, h % 24);
  ASSERT_EQ(t.HourSlots, 23);
  // The first index is the hour slot, with 23 the newest, and the second is the entry in the
  // latest list. Entry 0 of a slot holds the hour label instead of a count.
  t.HeardCount[23][1] = 5;
  t.HeardCount[22][1] = 12;
  ShowHeardLog(st);
  // 23 hour labels, the newest (hour 5 of the 30th tick) first
  EXPECT_EQ(Row(st, 4), "Time(Hrs)  5  4  3  2  1  0 23 22 21 20 19 18 17 16 15 14 13 12 11 10  9  8  7");
  EXPECT_EQ(Row(st, 6), "");  // the own entry has no row
  // Newest first puts slot 23's 5 before slot 22's 12.
  EXPECT_EQ(Row(st, 7).substr(0, 16), "K3S01      5 12 ");
  // A count of zero is shown as a dot, so hours without traffic stand out from small numbers.
  EXPECT_EQ(Row(st, 8).substr(10, 6), " .  . ");
}

TEST(ListScreens, AllPausesEvery18ExaminedEvenWhenFilteredAndContinuesOnAFreshPage) {
  TestStation ts;
  auto& st = ts.st;
  auto& t = st.t;
  FillPositions(st, 1);
  for (int i = 1; i <= 40; ++i)
    t.AllList[U(i)] = PadCut(std::string(i % 2 ? "K3S01" : "W3OTH") + "     231000 text " + std::to_string(i), kLRecLen);
  t.AllCount = 40;
  // hooked on K3S01: only its (odd) entries show, the pause still comes at 18
  st.lists.Hooked = true;
  t.PIndex = 1;
  st.pf.PushKey(" ");
  st.pf.PushKey("q");
  ShowAll(st);
  // the second page starts at entry 19 on row 5, under a fresh heading, and
  // "q" at the second pause ended it after entry 36
  EXPECT_EQ(Row(st, 1), "    ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT");
  EXPECT_EQ(Row(st, 5), "K3S01     231000 text 19");
  EXPECT_EQ(Row(st, 13), "K3S01     231000 text 35");
  EXPECT_EQ(Row(st, 14), "");
  EXPECT_EQ(Left(Row(st, 25), 45), "");  // the prompt is gone
  EXPECT_FALSE(st.pf.ReadKey());

  // without a key for 15 s the list goes on by itself
  st.lists.Hooked = false;
  const double before = st.Clock();
  ShowAll(st);
  EXPECT_GE(st.Clock() - before, 30);  // two pages, 15 s each
  EXPECT_EQ(Row(st, 5), "K3S01     231000 text 37");
  EXPECT_EQ(Row(st, 8), "W3OTH     231000 text 40");
}

TEST(ListScreens, RowOneNoticesSitOnTheTitleBarWithoutTheirBoxes) {
  TestStation ts;
  auto& st = ts.st;
  st.cfg.TncPresent = true;
  st.cfg.XmtOn = true;
  FillLatest(st, 3);
  st.ui.CommandKey = "L";
  ShowLatest(st);
  ShowToGo(st);
  EXPECT_EQ(RTrim(st.scr().RowText(1)).substr(51, 12), "At 1000z ToG");
  // the clock and the times are written on the bar's green, and the bar
  // keeps its edge where the box's frame would be
  EXPECT_EQ(st.scr().Cell(1, 60).bg, 2);
  EXPECT_EQ(st.scr().Cell(1, 53).bg, 2);
  for (int x : {404, 500, 639}) EXPECT_EQ(st.scr().Pixel(x, 0), 2) << x;
  EXPECT_EQ(st.scr().Pixel(404, 7), 2);
  // on the map the box is framed as ever
  st.scr().Clear();
  st.ui.CurrentScreen = "MAP";
  ShowToGo(st);
  EXPECT_EQ(st.scr().Cell(1, 60).bg, 0);
  EXPECT_EQ(st.scr().Pixel(500, 0), 12);
}

TEST(ListRows, OnlyAnEntryOnThePageShownIsRewrittenInPlace) {
  TestStation ts;
  auto& st = ts.st;
  FillLatest(st, 30);
  st.lists.LatestTop = 16;
  ShowLatest(st);
  const std::string title = Row(st, 2);
  auto& t = st.t;
  t.LatestList[18] = PadCut("K3S18     231005 moved on", kLRecLen);
  t.LIndex = 18;
  ShowUpdatedEntry(st, "Bcn");
  EXPECT_EQ(Row(st, 8), "K3S18     231005 moved on");
  // index 12 would land on row 2 of the title; it goes to row 24 as the
  // entry's own first 80 characters, with nothing put in front
  t.LatestList[12] = PadCut("K3S12     231005 from page one " + std::string(60, 'x'), kLRecLen);
  t.LIndex = 12;
  ShowUpdatedEntry(st, "Bcn");
  EXPECT_EQ(Row(st, 2), title);
  EXPECT_EQ(st.scr().RowText(24), Left(t.LatestList[12], 80));
  // the own entry is not a row of the list: it is reported with its kind
  t.LIndex = 0;
  ShowUpdatedEntry(st, "Bcn");
  EXPECT_EQ(Row(st, 24), "Bcn:" + RTrim(Left(t.LatestList[0], 75)));
}

TEST(Ordering, ByReceiptTextWithTheParallelTablesAndIndexesFollowing) {
  TestStation ts;
  auto& st = ts.st;
  auto& t = st.t;
  // day 22 10:05 sorts after day 21 12:30; day 01 sorts before day 31
  const char* stamps[] = {"221005", "211230", "311200", "011200"};
  FillLatest(st, 4);
  FillPositions(st, 4);
  t.HourSlots = 2;
  for (int i = 1; i <= 4; ++i) {
    // Only the receipt time at column 11 is changed, in both lists alike, so both must end up in
    // the same order.
    PutCols(t.LatestList[U(i)], 11, stamps[i - 1]);
    PutCols(t.PList[U(i)], 11, stamps[i - 1]);
    t.LHeader[U(i)] = PadCut("K3S" + Two(i) + ">TROV:", kHeaderLen);
    // The counts are derived from the entry number, so after the sort each value tells which
    // station it came with.
    t.HeardCount[1][U(i)] = static_cast<int16_t>(i);
    t.HeardCount[2][U(i)] = static_cast<int16_t>(10 * i);
    t.PFlag[U(i)] = i == 1 ? -1 : 0;
    t.ObjPeriod[U(i)] = i;
  }
  t.TrackIndex = 1;  // K3S01 (221005)
  t.AlarmIndex = 2;  // K3S02 (211230)
  st.lists.HookedIndex = 3;
  OrderLists(st);
  const char* order[] = {"K3S04", "K3S02", "K3S01", "K3S03"};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    // Takes the station's old number from its name: "K3S04" gives "04", which is 4.
    const int was = static_cast<int>(Val(Mid(order[i - 1], 4, 2)));
    EXPECT_EQ(Left(t.LatestList[U(i)], 5), order[i - 1]);
    EXPECT_EQ(Left(t.PList[U(i)], 5), order[i - 1]);
    EXPECT_EQ(Left(t.LHeader[U(i)], 5), order[i - 1]);
    EXPECT_EQ(t.HeardCount[1][U(i)], was);
    EXPECT_EQ(t.HeardCount[2][U(i)], 10 * was);
    EXPECT_EQ(t.ObjPeriod[U(i)], was);
    EXPECT_EQ(t.PFlag[U(i)] != 0, was == 1);
  }
  // The indexes follow their stations: K3S01 went from 1 to 3, K3S02 stayed at 2, and the hooked
  // K3S03 went from 3 to 4.
  EXPECT_EQ(t.TrackIndex, 3);
  EXPECT_EQ(t.AlarmIndex, 2);
  EXPECT_EQ(st.lists.HookedIndex, 4);
  EXPECT_EQ(st.ui.CurrentScreen, "LSL");
  // The own entry is left out of the sort. Its 231000 would otherwise have put it between K3S01
  // and K3S03.
  EXPECT_EQ(Left(t.PList[0], 6), "N0CALL");
}

// With fewer than two entries there is nothing to exchange, but the command must still end on the
// latest screen.
TEST(Ordering, EmptyOrSingleListsOnlyShowTheLatestScreen) {
  for (int n : {0, 1}) {
    TestStation ts;
    FillLatest(ts.st, n);
    FillPositions(ts.st, n);
    const std::string before = ts.st.t.LatestList[1];
    OrderLists(ts.st);
    EXPECT_EQ(ts.st.t.LatestList[1], before);
    EXPECT_EQ(ts.st.ui.CurrentScreen, "LSL");
  }
}

TEST(Clearing, ZeroMemKeepsOwnEntriesHeadersAndHourLabels) {
  TestStation ts;
  auto& st = ts.st;
  auto& t = st.t;
  FillLatest(st, 3);
  FillPositions(st, 3);
  t.LHeader[2] = PadCut("K3S02>TROV:", kHeaderLen);
  // The two ticks fill slots 1 and 2 with the hours 9 and 10 in their entry 0.
  AdvanceHourSlot(t, 9);
  AdvanceHourSlot(t, 10);
  t.HeardCount[2][2] = 7;
  t.AllCount = 4;
  t.TrackIndex = 2;
  t.AlarmIndex = 3;
  t.PFlag[1] = -1;
  ZeroMem(st);
  EXPECT_EQ(t.LCount, 0);
  EXPECT_EQ(t.PCount, 0);
  EXPECT_EQ(t.AllCount, 0);
  EXPECT_EQ(t.HourSlots, 0);
  // -1 stands for no station; 0 would name the own entry.
  EXPECT_EQ(t.TrackIndex, -1);
  EXPECT_EQ(t.AlarmIndex, -1);
  EXPECT_EQ(RTrim(t.PList[1]), "");
  EXPECT_EQ(t.PFlag[1], 0);
  EXPECT_EQ(t.HeardCount[2][2], 0);
  // The label of slot 2 survives, but HourSlots is 0, so the heard log below prints its heading
  // without hours.
  EXPECT_EQ(t.HeardCount[2][0], 10);
  EXPECT_EQ(RTrim(t.LHeader[2]), "K3S02>TROV:");
  EXPECT_EQ(Left(t.PList[0], 6), "N0CALL");
  EXPECT_EQ(Left(t.LatestList[0], 6), "N0CALL");
  ShowHeardLog(st);
  EXPECT_EQ(Row(st, 4), "Time(Hrs)");
}

TEST(Hook, MovementAlarmShowsTheStationAndUnhookingClearsIt) {
  TestStation ts;
  InstallMaps(ts);
  auto& st = ts.st;
  FillPositions(st, 3);
  ChooseMap(st);
  st.t.AlarmIndex = 2;
  st.t.PIndex = 0;
  st.rx.MoveAlarm = true;
  st.core.TaskTime = -100;
  MainLoopPass(st);  // the 5-second task sounds the alarm and shows the station
  EXPECT_EQ(st.t.PIndex, 2);
  EXPECT_FLOAT_EQ(st.view.ViewLat, 39.0333333f);
  EXPECT_EQ(Row(st, 22), "Cursr@ K3S02");
  EXPECT_TRUE(st.rx.MoveAlarm);
  st.lists.Hooked = true;
  EnterKey(st);
  EXPECT_FALSE(st.rx.MoveAlarm);
  EXPECT_FALSE(st.lists.Hooked);
}

// Enter is the answer to an emergency alarm and only that: with the cursor
// on a station it hooked that station too, and on POSITIONS it wiped the key
// to the marks.
TEST(Hook, EnterOnAnEmergencyOnlyClearsTheAlarm) {
  TestStation ts;
  InstallMaps(ts);
  auto& st = ts.st;
  FillPositions(st, 2);
  ChooseMap(st);
  const LatLon own = RecordPosition(st.t.PList[0]);
  st.view.CursorLat = own.lat;
  st.view.CursorLon = own.lon;
  // the alarm sounded and shown by the 5-second task, then answered
  auto alarmAnswered = [&] {
    st.rx.EmergencyFrom = "K1SOS-9";
    st.core.TaskTime = -100;
    MainLoopPass(st);
    EXPECT_EQ(Row(st, 24), "EMERGENCY from K1SOS-9 - Enter clears the alarm");
    EnterKey(st);
    EXPECT_TRUE(st.rx.EmergencyFrom.empty());
    EXPECT_FALSE(st.lists.Hooked);
  };
  alarmAnswered();
  EXPECT_EQ(Row(st, 24), "");
  EnterKey(st);  // the next Enter hooks as ever
  EXPECT_TRUE(st.lists.Hooked);

  st.lists.Hooked = false;
  ShowPositions(st);
  const std::string legend = Row(st, 24);
  ASSERT_EQ(legend.substr(0, 10), " * objects");
  alarmAnswered();
  EXPECT_EQ(Row(st, 24), legend);
  EXPECT_EQ(st.ui.CurrentScreen, "POSITS");
}

TEST(Hook, DeleteKeyRemovesOnlyAHookedStationOtherThanTheOwn) {
  TestStation ts;
  InstallMaps(ts);
  auto& st = ts.st;
  FillPositions(st, 2);
  ChooseMap(st);
  EXPECT_FALSE(DeleteHooked(st));  // nothing hooked
  // Entry 0 can be hooked like any other station, so it is DeleteHooked that has to refuse it.
  st.t.PIndex = 0;
  HookStation(st);
  EXPECT_FALSE(DeleteHooked(st));  // the own station
  st.t.PIndex = 2;
  HookStation(st);
  EXPECT_TRUE(DeleteHooked(st));
  EXPECT_EQ(st.t.PCount, 1);
  EXPECT_FALSE(st.lists.Hooked);
  EXPECT_EQ(st.ui.CurrentScreen, "MAP");
}

TEST(Hook, DShowsTheDigipeatersWithTheMarkerAtTheHeadOfTheList) {
  TestStation ts;
  auto& st = ts.st;
  FillLatest(st, 5);
  st.ui.CommandKey = "L";
  ShowLatest(st);
  for (int i = 0; i < 3; ++i) MoveMarker(st, 1);
  st.pf.PushKey("D");
  HandleKey(st);
  EXPECT_EQ(st.ui.CurrentScreen, "LSD");
  // the marker circle stands left of the column heads, and Down from there
  // picks the first row of the list
  EXPECT_EQ(st.scr().Pixel(4 + 3, 62), 14);
  EXPECT_EQ(st.scr().Pixel(4 - 3, 62), 14);
  MoveMarker(st, 1);
  EXPECT_EQ(MarkerIndex(st), 0);
  EXPECT_EQ(st.lists.MarkerRow, 6);
}

TEST(Hook, TheHookedStationIsShownAgainAfterEveryRedraw) {
  TestStation ts;
  auto& st = ts.st;
  HookOnTheMap(ts, 2);
  st.t.PIndex = 1;  // a report heard since moved the working index
  ASSERT_TRUE(PageKey(st, "PgDn"));
  EXPECT_EQ(st.view.ViewRange, 16);
  EXPECT_EQ(Row(st, 22), "Hooked K3S02");
  EXPECT_EQ(Row(st, 23), "Pos:" + RTrim(Mid(st.t.PList[2], 18)));
  EXPECT_EQ(Row(st, 25), "*|  Move cursor then INS to re-position  |  D to delete  |  ENTER to UNHOOK  |*");
  EXPECT_EQ(st.t.PIndex, 1);
  // the circle rings the station
  const LatLon p = RecordPosition(st.t.PList[2]);
  EXPECT_EQ(st.scr().Pixel(static_cast<int>(std::lround(LonToX(st.view, p.lon))) + 20,
                           static_cast<int>(std::lround(LatToY(st.view, p.lat)))),
            14);
  // once let go, a redraw leaves the rows to the map
  Unhook(st);
  ChooseMap(st);
  EXPECT_EQ(Row(st, 22).find("Hooked"), std::string::npos);
  EXPECT_EQ(Row(st, 25).find("UNHOOK"), std::string::npos);
}

TEST(Hook, NextWeatherStationStepsThroughAndStartsAgain) {
  TestStation ts;
  InstallMaps(ts);
  auto& st = ts.st;
  FillPositions(st, 4);
  // Column 44 holds the symbol that NextWeatherStation looks for; entries 2 and 4 keep theirs and
  // are passed over.
  PutCols(st.t.PList[1], 44, "_");
  PutCols(st.t.PList[3], 44, "_");
  NextWeatherStation(st);
  EXPECT_EQ(st.t.PIndex, 1);
  NextWeatherStation(st);
  EXPECT_EQ(st.t.PIndex, 3);
  // Text is put on row 1 first so that the blanking can be seen.
  st.At(1, 17, "readout");
  NextWeatherStation(st);  // none further on: row 1 blanked
  EXPECT_EQ(Mid(st.scr().RowText(1), 17, 34), Blanks(34));
  NextWeatherStation(st);
  EXPECT_EQ(st.t.PIndex, 1);
}

TEST(EntryChecks, AnswersOfTheRightDigitsAndWidthOnly) {
  struct Num {
    std::string in;
    size_t width;
    int max;
    std::string out;  // "" = refused
  };
  const Num nums[] = {{"7", 3, 360, "007"}, {"25", 3, 999, "025"}, {"360", 3, 360, "360"},
                      {"361", 3, 360, ""},  {"1234", 3, 999, ""},  {"9a", 3, 999, ""},
                      {"-5", 3, 999, ""},   {" 5", 3, 999, ""},    {"", 3, 999, ""}};
  for (const auto& n : nums) {
    std::string f;
    // The result is read only when the check succeeds, so a refused answer compares as the empty
    // string.
    EXPECT_EQ(ValidNumber(n.in, n.width, n.max, &f) ? f : "", n.out) << n.in;
  }
  // Five digits get a leading zero for the day. Day 31, hour 23 and minute 59 are the limits:
  // 322359, 232400 and 231260 each break just one of them.
  const std::pair<std::string, std::string> times[] = {
      {"231130", "231130"}, {"11130", "011130"}, {"310000", "310000"}, {"99", ""},
      {"322359", ""},       {"232400", ""},       {"231260", ""},       {"2311300", ""}};
  for (const auto& [in, out] : times) {
    std::string f;
    EXPECT_EQ(ValidDayTime(in, &f) ? f : "", out) << in;
  }
  // The first pair is spelled out to give the list its element type. The answers need exact width
  // and minutes below 60, and exactly 90 degrees is the highest latitude taken.
  for (auto [s, ok] : {std::pair{"3859.11N", true}, {"3859.11S", true}, {"9000.00N", true},
                       {"9000.01N", false}, {"3860.00N", false}, {"3859.1N", false},
                       {"3859,11N", false}, {"3859.11W", false}, {"38591.1N", false}}) {
    EXPECT_EQ(ValidLatitude(s), ok) << s;
  }
  // Degrees take three digits here, so 7629.11W is refused for its missing zero, and exactly 180
  // degrees still passes.
  for (auto [s, ok] : {std::pair{"07629.11W", true}, {"17959.99E", true}, {"18000.00W", true},
                       {"18000.01E", false}, {"7629.11W", false}, {"07629.11N", false}}) {
    EXPECT_EQ(ValidLongitude(s), ok) << s;
  }
}

TEST(Entry, AFullTableRefusesAnAddByHand) {
  TestStation ts;
  auto& st = ts.st;
  // kMaxP - 1 is the highest count the table takes, as the key storm also checks.
  FillPositions(st, kMaxP - 1);
  st.ui.CurrentScreen = "MAP";
  // A name and Enter wait in the queue. If the add went as far as asking for a name, they would be
  // used up.
  st.pf.PushKey("X");
  st.pf.PushKey("\r");
  const std::string last = st.t.PList[kMaxP - 1];
  AddObject(st);
  EXPECT_EQ(Row(st, 23), kFullMessage);
  EXPECT_EQ(st.t.PCount, kMaxP - 1);
  EXPECT_EQ(st.t.PList[kMaxP - 1], last);
  EXPECT_EQ(RTrim(st.t.PList[kMaxP]), "");
  EXPECT_TRUE(st.pf.ReadKey().has_value());  // the name was never asked
}


TEST(Hook, InsertAndDeleteFindTheHookedStationAfterTheListMoved) {
  TestStation ts;
  auto& st = ts.st;
  HookOnTheMap(ts, 3);
  DeleteP(st.t, 1);  // K3S03 is now entry 2, and entry 3 is gone
  EXPECT_EQ(HookedEntry(st), 2);
  ASSERT_TRUE(DeleteHooked(st));
  EXPECT_EQ(st.t.PCount, 1);
  EXPECT_EQ(Left(st.t.PList[1], 5), "K3S02");
}

// A storm of list, hook and entry keys with the answers they ask for mixed
// in at random: every record keeps its width, every count and index stays
// within its table, and nothing crashes.
TEST(KeyStorm, ListAndEntryKeysKeepEveryRecordAtItsWidth) {
  // Enter and Down are listed more than once so that they are drawn more often. The long run of
  // Z's, -3 and 99999999 try answers that are too long or out of range.
  const std::vector<std::string> pool = {
      "\r", "\r", "\r", ExtendedKey(scan::Up), ExtendedKey(scan::Down), ExtendedKey(scan::Down),
      ExtendedKey(scan::PgUp), ExtendedKey(scan::PgDn), ExtendedKey(scan::CtrlPgUp),
      ExtendedKey(scan::CtrlPgDn), ExtendedKey(scan::Home), ExtendedKey(scan::Ins), "L", ">", "P", "H",
      "D", "A", "+", "-", "G", "N", "I", "E", "#", "T", "K", "U", "M", "Y", "y", "n", "7", "25", "0",
      "3859.11N", "07629.11W", "x", "\x08", "\x1b", " ", std::string(100, 'Z'), "-3", "99999999"};
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    TestStation ts;
    InstallMaps(ts);
    auto& st = ts.st;
    FillPositions(st, 20);
    FillLatest(st, 20);
    st.cfg.TncMode = "TNC";
    ChooseMap(st);
    // mt19937 gives the same numbers for a seed on every standard library, and the plain remainder
    // keeps the picks the same too, so a failing storm can be repeated.
    std::mt19937 rng(seed);
    for (int i = 0; i < 1500; ++i) {
      const std::string& k = pool[rng() % pool.size()];
      // a word stands for typing it: one key per character
      if (k.size() > 1 && k[0] != '\0') {
        for (char c : k) st.pf.PushKey(std::string(1, c));
      } else {
        st.pf.PushKey(k);
      }
    }
    // The deadline and the throwing hook bound the run, so a key sequence that leaves the program
    // waiting inside some prompt cannot hang the test.
    ts.pf.SetDeadline(st.pf.clock().Now() + 50000);
    ts.pf.SetHook([] { throw ProgramExit{0}; });
    try {
      for (int pass = 0; pass < 6000; ++pass) {
        MainLoopPass(st);
        // Each pass waits one tick, so that prompts with a time limit can run out.
        ts.pf.Wait(kTickSeconds);
      }
    } catch (const ProgramExit&) {
    }
    ts.pf.SetHook(nullptr);
    EXPECT_FALSE(st.pf.ReadKey().has_value());  // the whole storm was taken
    const auto& t = st.t;
    // The whole tables are walked, not just the counted entries, so a damaged record past the
    // count is found as well.
    for (const auto& r : t.PList) EXPECT_EQ(r.size(), static_cast<size_t>(kPRecLen));
    for (const auto& r : t.LatestList) EXPECT_EQ(r.size(), static_cast<size_t>(kLRecLen));
    for (const auto& r : t.LHeader) EXPECT_EQ(r.size(), static_cast<size_t>(kHeaderLen));
    EXPECT_GE(t.PCount, 0);
    EXPECT_LT(t.PCount, kMaxP);
    EXPECT_GE(t.LCount, 0);
    EXPECT_LT(t.LCount, kMaxL);
    // Only the upper bound is checked, since -1 is a proper value for no station.
    EXPECT_LE(t.TrackIndex, t.PCount);
    EXPECT_LE(t.AlarmIndex, t.PCount);
    EXPECT_LE(st.lists.HookedIndex, t.PCount);
  }
}

}  // namespace
}  // namespace trov

// The weather station, manual weather entry and the readout; the DF units,
// beam headings and their expiry.
#include <gtest/gtest.h>

#include <cmath>

#include "core/basic.h"
#include "core/mainloop.h"
#include "core/script_actions.h"
#include "inst_support.h"
#include "instruments/instruments.h"
#include "map/geodesy.h"
#include "receive/report.h"
#include "ui/status.h"
#include "core/config.h"

namespace trov {
namespace {

using testing::InstStation;

const std::string kDeg(1, static_cast<char>(248));

struct WxCase {
  const char* what;
  const char* port;  // what waits on the instrument port
  const char* own;   // the own record after the read
};

TEST(WxStation, RecordsOfRightAndWrongLength) {
  const char* before = "N0CALL    231000 z231000/3858.80N/07628.80W-own station";
  const WxCase cases[] = {
      {"CR LF ends", "\n*40C3A00000064\r\n", "N0CALL    231000 z231005/3858.80N/07628.80W_090/012/T002/U-II(auto)"},
      {"the first record, no line feed before it", "*40C3A00000064\r",
       "N0CALL    231000 z231005/3858.80N/07628.80W_090/012/T002/U-II(auto)"},
      {"km/h and below zero", "#F192E00000000\r\n", "N0CALL    231000 z231005/3858.80N/07628.80W_337/015/T-10/U-II(auto)"},
      {"north is 360", "*00C3A00000064\r\n", "N0CALL    231000 z231005/3858.80N/07628.80W_360/012/T002/U-II(auto)"},
      {"the newest of several counts", "*40C3A00000064\r\n*80C3A00000064\r\n",
       "N0CALL    231000 z231005/3858.80N/07628.80W_180/012/T002/U-II(auto)"},
      {"one character short", "*40C3A0000006\r\n", before},
      {"one character long", "*40C3A000000640\r\n", before},
      {"a record not ended yet", "*40C3A00000064", before},
  };
  for (const auto& c : cases) {
    InstStation s;
    s.At(10, 5);
    s.st.cfg.WxMode = true;
    s.inst->Feed(c.port);
    ReadWxStation(s.st);
    EXPECT_EQ(s.Own(), c.own) << c.what;
  }
  InstStation s;
  s.inst->Feed("*40C3A0000006\r\n");
  ReadWxStation(s.st);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1).substr(16)), "*40C3A0000006");  // shown, then ignored
  // the rest of a record that had not ended is read with it next time
  InstStation t;
  t.inst->Feed("*40C3A00");
  ReadWxStation(t.st);
  t.inst->Feed("000064\r\n");
  ReadWxStation(t.st);
  EXPECT_EQ(Cols(t.st.t.PList[0], 44, 56), "_090/012/T002");
}

TEST(WxStation, RainTablesInBothGaugeModes) {
  struct Step {
    int hh, mm;
    const char* counter;  // four hexadecimal digits
    const char* rain;     // the rain groups of the weather text
  };
  struct Mode {
    float gauge;
    std::vector<Step> steps;
  } modes[] = {
      {100,
       {{10, 0, "0064", "/R00"},            // 100 hundredths: the first reading starts the tables
        {10, 20, "0078", "/R02/P02"},       // 0.2 in since
        {11, 5, "0082", "/R01/P03"},        // slot 0 of the hour before ended at 1.2 in
        {11, 15, "0000", "/R03/P03"},       // a reset: no false rain, the totals stand
        {11, 25, "000A", "/R01/P04"},       // counting goes on from the new value
        {11, 35, "FFFF", "/R99/P99"}}},     // totals stop at 99
      {10,
       {{10, 0, "0010", "/R00"},
        {10, 20, "0013", "/R03/P03"},
        {10, 30, "0002", "/R03/P03"}}},  // a wrap of the counter
      {0, {{10, 0, "0064", ""}, {10, 20, "0078", ""}}},
  };
  for (const auto& m : modes) {
    InstStation s;
    s.st.cfg.RainGauge = m.gauge;
    for (const auto& step : m.steps) {
      s.At(step.hh, step.mm);
      s.inst->Feed(std::string("*40C3A0000") + step.counter + "\r\n");
      ReadWxStation(s.st);
      EXPECT_EQ(Mid(RTrim(s.st.t.PList[0]), 57), std::string(step.rain) + "/U-II(auto)")
          << m.gauge << " " << step.hh << ":" << step.mm << " " << step.counter;
    }
  }
  // a heard report never touches the tables
  InstStation h;
  h.Hear("W3WX>TROV:!3858.00N/07630.00W_weather station");
  h.Hear("W3WX>TROV:*40C3A00000064");
  EXPECT_EQ(h.st.inst.RainTen[7], 9);
}

TEST(WxEntry, ManualReportIntoTheOwnRecordAndStatus) {
  InstStation s;
  s.At(10, 5);
  s.st.ui.CurrentScreen = "OTHR";
  ASSERT_TRUE(RunAction(s.st, "wx-enter", "270|15|-5|28|3|132|Sunny and cold"));
  // columns 18 on are what goes out with the position
  EXPECT_EQ(s.Own(), "N0CALL    231005 z231005/3858.80N/07628.80W_270/015/T -5/D028/B132/R03/WX rept");
  EXPECT_EQ(RTrim(s.st.t.LatestList[0]), "N0CALL    231005 @231005/Sunny and cold");
  EXPECT_EQ(s.st.tx.PositPeriod, 15);
  EXPECT_EQ(s.st.tx.BeaconPeriod, 15);
  EXPECT_NEAR(s.st.tx.PositNextTime, s.st.Clock(), 0.01);
  EXPECT_EQ(s.st.scr().RowText(1).substr(16, 34), " N0CALL   270:15 MPH  -5" + kDeg + "F Dp 028" + kDeg);

  // nothing more to say keeps the beacon text
  InstStation t;
  const std::string beacon = t.st.t.LatestList[0];
  ASSERT_TRUE(RunAction(t.st, "wx-enter", "90|5|-12||||"));
  EXPECT_EQ(Mid(t.Own(), 44), "_090/005/T-12/WX rept");
  EXPECT_EQ(t.st.t.LatestList[0], beacon);
}

TEST(WxEntry, WhatIsNotANumberInRangeIsAskedAgain) {
  // each refused answer is followed by the one that stands
  InstStation s;
  ASSERT_TRUE(RunAction(s.st, "wx-enter",
                        "abc|361|270|1000|15|-500|12.5|-5|xyz|-100|28|100|3|1000|132|Sunny"));
  EXPECT_EQ(Mid(s.Own(), 44), "_270/015/T -5/D028/B132/R03/WX rept");
  EXPECT_EQ(Mid(RTrim(s.st.t.LatestList[0]), 18), "@231000/Sunny");
}

TEST(WxReadout, WindRainDewPointAndWeatherServiceReports) {
  InstStation s;
  auto readout = [&](const std::string& tail) {
    s.st.t.PList[1] = PadCut("W3WX      231000 *******/3858.00N/07630.00W" + tail, kPRecLen);
    s.st.t.PCount = 1;
    ShowWxReadout(s.st, 1);
    return RTrim(s.st.scr().RowText(1).substr(16));
  };
  EXPECT_EQ(readout("_090/012/T002/R03/U-II(auto)"), " W3WX     090:12 MPH 002" + kDeg + "F 0.3 in");
  EXPECT_EQ(readout("_090/012/T-10/U-II(auto)"), " W3WX     090:12 MPH -10" + kDeg + "F");
  EXPECT_EQ(readout("_NWS/12/KBWI Clear 34F wind NW 10 gusting 20"), " W3WX     KBWI Clear 34F wind NW 10 gus");  // the record ends at column 80
  EXPECT_EQ(s.st.inst.WxShownIndex, 1);
  // the readout that is up follows the station's next report
  s.Hear("W3WX>TROV:*80C3A00000064");
  EXPECT_EQ(RTrim(s.st.scr().RowText(1).substr(16)), " W3WX     180:12 MPH 002" + kDeg + "F");
}

struct DfCase {
  const char* what;
  float mode;  // 99 Doppler Systems, -1 home-built
  float period;
  const char* port;
  const char* group;  // own record from column 52, "" when it stays as it was
};

TEST(DfUnit, ReadingsOfBothUnitKinds) {
  const DfCase cases[] = {
      {"eight steps of 4", -1, 1, "DDDDDDDD", "/090/808/HBREW DF Brg/Qual"},
      {"hits per period", -1, 4, "DDDDDDDD", "/090/208/HBREW DF Brg/Qual"},
      {"@ is north", -1, 10, "@", "/000/008/HBREW DF Brg/Qual"},
      // at 57.3 degrees to the radian "`" falls a hair west of north
      {"` is north too", -1, 10, "`", "/359/008/HBREW DF Brg/Qual"},
      {"O is 337.5", -1, 10, "O", "/337/008/HBREW DF Brg/Qual"},
      {"o is 22.5", -1, 10, "o", "/022/008/HBREW DF Brg/Qual"},
      {"others are skipped", -1, 10, "xyz\r\nD", "/090/008/HBREW DF Brg/Qual"},
      {"readings 90 degrees apart", -1, 1, "@D", "/045/204/HBREW DF Brg/Qual"},
      {"opposite readings", -1, 1, "@H", "/090/200/HBREW DF Brg/Qual"},
      {"one reading of 270", 99, 10, "270\r\n", "/269/008/DSI DF Brg/Qual"},
      {"one reading of 0", 99, 10, "0,", "/000/008/DSI DF Brg/Qual"},
      {"361 and over are skipped", 99, 1, "361,400,90,", "/090/408/DSI DF Brg/Qual"},
      {"nothing usable", 99, 10, "361,abc,\r\n", ""},
  };
  for (const auto& c : cases) {
    InstStation s;
    s.st.cfg.DfMode = c.mode;
    s.st.cfg.InstPeriod = c.period;
    s.inst->Feed(c.port);
    ReadDfUnit(s.st);
    if (*c.group) {
      EXPECT_EQ(Mid(s.Own(), 52), c.group) << c.what;
      EXPECT_EQ(At(s.st.t.PList[0], 44), '\\') << c.what;
      EXPECT_EQ(Cols(s.st.t.PList[0], 45, 51), "own sta") << c.what;  // course and speed columns stay
    } else {
      EXPECT_EQ(s.Own(), "N0CALL    231000 z231000/3858.80N/07628.80W-own station") << c.what;
    }
  }
}

TEST(DfUnit, BearingsAroundNorthAndOnAVehicle) {
  InstStation s;
  s.st.cfg.DfMode = 99;
  s.inst->Feed("350,10\r\n");
  ReadDfUnit(s.st);
  const std::string b = Cols(s.st.t.PList[0], 53, 55);
  EXPECT_TRUE(b == "359" || b == "000") << b;  // near north, not 180

  InstStation v;  // relative to the vehicle's course 300
  v.st.cfg.DfMode = 99;
  v.st.cfg.GpsMode = true;
  PutCols(v.st.t.PList[0], 44, "-300/020", kPRecLen);
  v.inst->Feed("100\r\n");
  ReadDfUnit(v.st);
  EXPECT_EQ(Cols(v.st.t.PList[0], 53, 55), "040");
  EXPECT_EQ(Trim(v.st.scr().RowText(1).substr(16)), "DF Bearing/Hits-Quality = 040/008");
}

TEST(DfUnit, AFullBufferIsCutBackInWholeReadings) {
  InstStation s;
  s.st.cfg.DfMode = 99;
  std::string lots;
  for (int i = 0; i < 50; ++i) lots += "270.0,";  // 300 characters; 80 ends inside a reading
  s.inst->Feed(lots);
  ReadDfUnit(s.st);
  // a half reading "0.0" would pull the bearing off 269 and the quality below 8
  EXPECT_EQ(Mid(s.Own(), 52), "/269/408/DSI DF Brg/Qual");
}

TEST(DfUnit, TheBearingLineIsDrawnOnTheMap) {
  InstStation s;
  auto& v = s.st.view;
  v.ViewLat = 39;
  v.ViewLon = 76.48f;
  v.ViewRange = 64;
  v.ViewCos = Sng(std::cos(39 / 57.296));
  v.Zoom = 10000 / v.ViewRange;
  v.LonScale = 1.37143f * v.ViewCos;
  s.st.ui.CurrentScreen = "MAP";
  s.st.map.ShowHeadings = true;
  s.st.map.ShowCalls = false;
  s.st.cfg.DfMode = -1;
  s.st.cfg.InstPeriod = 1;
  s.inst->Feed("DDDDDDDD");  // due east
  ReadDfUnit(s.st);
  s.st.t.PIndex = 0;
  s.st.t.NewRec = s.st.t.PList[0];
  StoreReportFromMovementCheck(s.st);
  const int x = static_cast<int>(LonToX(v, 76.48f)), y = static_cast<int>(LatToY(v, 38.98f));
  int yellowEast = 0;
  const auto& px = s.st.scr().Pixels();
  for (int dx = 20; dx < 200; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      const int xx = x + dx, yy = y + dy;
      if (xx < 640 && yy >= 0 && yy < 350 && px[static_cast<size_t>(yy * 640 + xx)] == 14) ++yellowEast;
    }
  }
  EXPECT_GT(yellowEast, 170);
}

TEST(BeamHeading, TypedHeadingsQualityAndKind) {
  struct {
    const char* arg;
    const char* course;  // own record columns 45-47
    const char* group;   // from column 52, "" for none
    bool timer;
  } cases[] = {
      {"90 5 T", "000", "/090/905/DF Bearing & Quality", true},
      {"90R 8 T", "300", "/030/908/DF Bearing & Quality", true},
      {"270 9 P", "000", "/270/000/DF Bearing & Quality", false},
      {"45 0", "000", "/045/000/DF Bearing & Quality", true},
      {"120", "000", "/120/908/DF Bearing & Quality", true},  // no key: quality 8, temporary
      {"0", "000", "", false},
      {"400", "000", "", false},  // not a heading: no bearing
  };
  for (const auto& c : cases) {
    InstStation s;
    PutCols(s.st.t.PList[0], 45, std::string(c.course) + "/000", kPRecLen);
    s.st.inst.BeamActive = true;  // a temporary heading from before
    s.st.inst.BeamSetTime = 1;
    ASSERT_TRUE(RunAction(s.st, "beam-heading", c.arg));
    const std::string own = s.Own();
    EXPECT_EQ(Cols(own, 11, 24), "231000 +231000") << c.arg;
    if (*c.group) {
      EXPECT_EQ(Mid(own, 52), c.group) << c.arg;
      EXPECT_EQ(At(own, 44), '\\') << c.arg;
      EXPECT_EQ(s.st.tx.PositPeriod, 5) << c.arg;
    } else {
      EXPECT_EQ(Mid(own, 44), "-" + std::string(c.course) + "/000tion") << c.arg;
    }
    EXPECT_EQ(s.st.inst.BeamActive, c.timer) << c.arg;
  }
  InstStation w;  // the weather report stops: one record cannot carry both
  w.st.cfg.WxMode = true;
  RunAction(w.st, "beam-heading", "90 8 P");
  EXPECT_FALSE(w.st.cfg.WxMode);
  EXPECT_EQ(RTrim(w.st.scr().RowText(23)),
            " Your WX reporting is NOW OFF.  You must ReSTART TROV to resume WX reporting...");
}

TEST(BeamHeading, ForARecordBeingEnteredNothingIsStoredYet) {
  InstStation s;
  s.st.t.NewRec = PadCut("DFOBJ     231000 +231000/3858.00N/07630.00W\\000/000/object", kPRecLen);
  ASSERT_TRUE(RunAction(s.st, "beam-heading-record", "45 7 P"));
  EXPECT_EQ(RTrim(s.st.t.NewRec), "DFOBJ     231000 +231000/3858.00N/07630.00W\\000/000/045/907/DF Bearing & Quality");
  EXPECT_EQ(s.st.t.PCount, 0);  // the entry dialog stores it when the operator confirms
}

TEST(BeamHeading, CancelledAfterThreeHoursAcrossMidnight) {
  InstStation s;
  s.At(23, 30);
  ASSERT_TRUE(RunAction(s.st, "beam-heading", "120 8 T"));
  for (int h : {0, 1, 2}) {
    s.Date(2026, 12, 24, h, 30);
    ExpireBeamHeading(s.st);
    EXPECT_EQ(Mid(s.Own(), 52), "/120/908/DF Bearing & Quality") << h;
  }
  s.Date(2026, 12, 24, 2, 31);
  HourlyTask(s.st);
  // the text replaces everything from column 45: nothing of the old group is left
  EXPECT_EQ(Mid(s.Own(), 44), "\\Beam heading canceled after 3 hours");
  EXPECT_FALSE(s.st.inst.BeamActive);
}

}  // namespace
}  // namespace trov

namespace trov {
namespace {

TEST(InstPeriod, AtLeastOneSecondFromTheConfiguration) {
  testing::InstStation s;
  auto lines = *DosFiles(TROV_SOURCE_DIR "/tests/scenarios/fixtures/default").ReadLines("\\CFIG504.TRV");
  lines[23] = " 0 ";  // the DF hit counts divide by it
  std::string cfg;
  for (const auto& l : lines) cfg += l + "\r\n";
  s.dir.Write("CFIG504.TRV", cfg);
  s.st.core.ConfigFileName = "\\CFIG504.TRV";
  ASSERT_TRUE(ReadConfig(s.st));
  EXPECT_EQ(s.st.cfg.InstPeriod, 1);
}

TEST(InstStatusLine, EveryInstrumentWordStaysOnItsRow) {
  testing::InstStation s;
  s.st.At(1, 1, "ROW ONE");
  s.st.At(25, 1, "ROW TWENTY-FIVE");
  auto& c = s.st.cfg;
  c.WxMode = c.SpmMode = c.HspMode = c.GpsMode = c.StreetsMode = true;
  c.DfMode = 99;
  c.UnprotoPath = "WIDE2-2,WIDE1-1,RELAY,K3ABC";
  ShowStatusLine(s.st);
  // the line is cut at the row's end: nothing scrolls
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), "ROW ONE");
  EXPECT_EQ(RTrim(s.st.scr().RowText(25)), "ROW TWENTY-FIVE");
  EXPECT_EQ(s.st.scr().RowText(24).substr(0, 36), "| WX  | DF  | SPM | HSP | GPS |STRTS");
}

}  // namespace
}  // namespace trov

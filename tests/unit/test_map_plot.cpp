// Station plotting: colours and ages, dead reckoning, course and DF lines,
// call labels, the display selection, the symbol renderer and its menus.
#include <gtest/gtest.h>

#include <cmath>

#include "core/basic.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/geodesy.h"
#include "map/plot.h"
#include "map/select.h"
#include "map/symbols.h"
#include "platform/font_data.h"
#include "test_map_fixtures.h"

namespace trov {
namespace {

using testing::CatalogText;
using testing::MapText;
using testing::Rec;
using testing::TestStation;

// The view of a plain screen around 39 N 76 W, as a redraw sets it up.
void SetView(Station& st, float range = 64) {
  st.view.ViewLat = 39;
  st.view.ViewLon = 76;
  st.view.ViewRange = range;
  st.view.ViewCos = Sng(std::cos(39 / 57.296));
  st.view.Zoom = 10000 / range;
  st.view.LonScale = 1.37143f * st.view.ViewCos;
}

int Lit(const Screen& s) {
  int n = 0;
  for (uint8_t p : s.Pixels()) n += p != 0;
  return n;
}

// ---------------------------------------------------------------- ages

TEST(MapReportAge, HoursSinceTheStampCappedAtTwoDays) {
  struct Case {
    const char* text;
    float utc;
    float hours;
  };
  const Case cases[] = {
      {"@231000", 0, 0},     {"@230800", 0, 2},     {"@230945", 0, 0.25f},
      {"@231003", 0, 0.05f},  // a stamp a little ahead counts by its size
      {"@******", 0, 48},    {"@200000", 0, 48},    {"@241000", 0, 48},  // tomorrow: last month
      {"z231500", -5, 0},    {"Z231400", -5, 1},    {"/231000", -5, 0},  // only z is UTC
      {"@9999zz", 0, 48},    {"@", 0, 48},
  };
  for (const auto& k : cases) {
    TestStation ts;  // day 23, 10:00
    ts.st.cfg.UtcOffset = k.utc;
    EXPECT_NEAR(ReportAge(ts.st, k.text), k.hours, 1e-4) << k.text;
  }
}

TEST(MapReportAge, AcrossTheEndOfTheMonth) {
  TestStation ts;
  ts.pf.vclock().Set(2027, 1, 1, 3600);
  ts.st.RenewTimeTexts();
  EXPECT_NEAR(ReportAge(ts.st, "@312300"), 2, 1e-4);
  EXPECT_NEAR(ReportAge(ts.st, "@010030"), 0.5f, 1e-4);
}

// ---------------------------------------------------------------- style

TEST(MapStationStyle, ColourBySourceAgeAndKind) {
  struct Case {
    char type;
    char symbol;
    const char* recved;
    const char* comment;
    bool atFormat;
    int colour;
    char shown;
  };
  const Case cases[] = {
      {'@', '>', "231000", "", false, 15, '>'},       {'!', '-', "231000", "", false, 15, '-'},
      {'z', '>', "231000", "", false, 15, '>'},       {'*', 'o', "231000", "", false, 13, 'o'},
      {'[', '?', "231000", "", false, 15, '?'},       {'[', '?', "231000", "", true, 7, '?'},
      {'_', 'o', "231000", "", false, 6, 'o'},        {'/', 'o', "231000", "", false, 12, 'o'},
      {'@', '_', "231000", "", false, 9, '_'},        {'-', 'o', "231000", "", false, 12, ' '},
      {'!', '#', "231000", "WIDE digi", false, 10, '#'}, {'!', '#', "231000", "wide", false, 10, '#'},
      {'@', '>', "230700", "", false, 7, '>'},        {'+', 'o', "230700", "", false, 14, 'o'},
      {'*', 'o', "230755", "", false, 7, 'o'},
  };
  for (const auto& k : cases) {
    TestStation ts;
    ts.st.tnc.AtFormat = k.atFormat;
    auto look = StationStyle(ts.st, Rec("X", k.recved, k.type, "230900", "3900.00N", "07600.00W",
                                        k.symbol, k.comment));
    EXPECT_EQ(look.colour, k.colour) << k.type << k.symbol << k.comment << k.recved;
    EXPECT_EQ(look.symbol, k.shown) << k.type;
    EXPECT_NEAR(look.reportAge, 1, 1e-4);
  }
}

TEST(MapStationStyle, CourseSpeedAndWhereTheCommentStarts) {
  struct Case {
    const char* rest;
    float course, speed;
    int start;
  };
  const Case cases[] = {
      {"090/010 moving", 90, 10, 53}, {"000/000 parked", 0, 0, 53}, {"Just a comment", 0, 0, 45},
      {"%%%/010 no course", 0, 10, 53}, {"045/%%% no speed", 45, 0, 53}, {"", 0, 0, 45},
  };
  for (const auto& k : cases) {
    auto cs = ReadCourseSpeed(Rec("X", "231000", '@', "231000", "3900.00N", "07600.00W", '>', k.rest));
    EXPECT_EQ(cs.course, k.course) << k.rest;
    EXPECT_EQ(cs.speed, k.speed) << k.rest;
    EXPECT_EQ(cs.commentStart, k.start) << k.rest;
  }
}

// ---------------------------------------------------------------- plotting

struct Plot : TestStation {
  explicit Plot(float range = 64) { SetView(st, range); }
  void Put(const std::string& rec, double mark = 0) {
    st.t.PList[1] = rec;
    st.t.PFlag[1] = mark;
    st.t.PCount = 1;
  }
  void Draw() { PlotStation(st, 1); }
};

TEST(MapPlot, ARecordWithoutPositionIsNotDrawn) {
  Plot p;
  p.Put(Rec("NOPOS", "231000", '@', "231000", "0000.00N", "00000.00W", '>'));
  p.Draw();
  EXPECT_EQ(Lit(p.st.scr()), 0);
  // the own record at 0/0 is skipped by the full plot as well
  p.st.t.PList[0] = Rec("OWN", "231000", 'z', "231000", "0000.00N", "00000.00W", '-');
  PlotAllStations(p.st);
  EXPECT_EQ(Lit(p.st.scr()), 0);
}

TEST(MapPlot, AMovingStationIsDeadReckonedAlongItsCourse) {
  // course 90, 10 miles an hour, reported 3 hours ago: 30 miles east
  struct Case {
    float range;
    const char* received;
    const char* entered;
    float miles;
  };
  // a report without a time is reckoned from when it was heard, not from 48 hours
  const Case cases[] = {{64, "231000", "230700", 30},
                        {4, "231000", "230700", 16},
                        {64, "230700", "******", 30}};
  for (const auto& k : cases) {
    Plot p(k.range);
    p.st.map.ShowCalls = false;
    p.Put(Rec("N3CAR", k.received, '@', k.entered, "3900.00N", "07600.00W", '/', "090/010"));
    p.Draw();
    const auto& v = p.st.view;
    const float x = LonToX(v, 76 - k.miles / (60 * v.ViewCos));
    EXPECT_NEAR(p.st.core.PlotX, x, 0.01) << k.range << k.received << k.entered;
    EXPECT_NEAR(p.st.core.PlotY, 175, 0.01);
    if (x < 630) {
      EXPECT_EQ(p.st.scr().Pixel(static_cast<int>(std::lround(x)), 175 - 2), 11);
    }
    EXPECT_EQ(p.st.scr().Pixel(320, 177), 15);  // the small circle at the reported point
  }
}

TEST(MapPlot, NoDeadReckoningWhenOffParkedOrForWeather) {
  const std::pair<char, const char*> cases[] = {{'/', "000/000"}, {'_', "090/010"}, {'/', "090/010"}};
  for (int i = 0; i < 3; ++i) {
    Plot p;
    p.st.cfg.DeadReckon = i != 2;
    p.Put(Rec("N3CAR", "231000", '@', "230700", "3900.00N", "07600.00W", cases[i].first, cases[i].second));
    p.Draw();
    EXPECT_EQ(p.st.core.PlotX, 320) << i;
    EXPECT_NE(p.st.scr().Pixel(320, 174), 11) << i;
  }
}

TEST(MapPlot, CourseVectorGrowsWithTheLogOfTheSpeed) {
  Plot p;
  p.st.cfg.DeadReckon = false;
  p.st.map.ShowCalls = false;
  p.Put(Rec("N3CAR", "231000", '@', "231000", "3900.00N", "07600.00W", 'o', "090/010"));
  p.Draw();
  // 9 x LN(12) = 22.4 pixels east, stretched by 1 / ViewCos to 28.8
  EXPECT_EQ(p.st.scr().Pixel(320 + 28, 175), 15);
  EXPECT_EQ(p.st.scr().Pixel(320 + 31, 175), 0);
  Plot off;
  off.st.cfg.DeadReckon = false;
  off.st.map.ShowHeadings = false;
  off.Put(Rec("N3CAR", "231000", '@', "231000", "3900.00N", "07600.00W", 'o', "090/010"));
  off.Draw();
  EXPECT_EQ(off.st.scr().Pixel(320 + 20, 175), 0);
}

// Yellow pixels of a DF line drawn due east from the view centre.
int DfPixels(Plot& p, const char* nrq) {
  p.st.scr().Clear();
  p.Put(Rec("DF", "231000", '@', "231000", "3900.00N", "07600.00W", '\\',
            std::string("000/000/090/") + nrq));
  p.Draw();
  int n = 0;
  for (int x = 330; x < 640; ++x) n += p.st.scr().Pixel(x, 175) == 14;
  return n;
}

// Lit pixels of a 16-bit pattern from the line's start at x = 320.
int PatternPixels(uint16_t pattern) {
  int n = 0;
  for (int i = 10; i < 320; ++i) n += (pattern >> (15 - i % 16)) & 1;
  return n;
}

TEST(MapPlot, DirectionLinePatternFromTheNrqNumber) {
  Plot p;
  p.st.map.ShowCalls = false;
  EXPECT_EQ(DfPixels(p, "945"), 0);  // no earlier pattern yet
  EXPECT_EQ(DfPixels(p, "908"), 310);
  EXPECT_EQ(DfPixels(p, "903"), PatternPixels(63));
  EXPECT_EQ(DfPixels(p, "945"), PatternPixels(63));  // the previous pattern stays
  EXPECT_EQ(DfPixels(p, "907"), PatternPixels(16383));
  EXPECT_EQ(DfPixels(p, "900"), 0);
  EXPECT_EQ(DfPixels(p, "000"), 0);  // no NRQ: no line, and the pattern is kept
  EXPECT_EQ(p.st.map.LastDfPattern, 0);
  p.st.map.ShowHeadings = false;
  EXPECT_EQ(DfPixels(p, "908"), 0);
}

TEST(MapPlot, CallLabelBesideTheSymbolAndItsLimits) {
  struct Case {
    double x, y;
    char symbol;
    float age, range;
    double mark;
    const char* key;
    int row, col;
    const char* text;
  };
  const char kGrid = static_cast<char>(220);
  const Case cases[] = {
      {100, 175, 'o', 0, 64, 0, "", 12, 16, "W3ABCDEF"},
      {590, 175, 'o', 0, 64, 0, "", 12, 77, "W3A"},  // cut to end before x = 616
      {8, 175, 'o', 0, 64, 0, "", 0, 0, ""},
      {616, 175, 'o', 0, 64, 0, "", 0, 0, ""},
      {100, 14, 'o', 0, 64, 0, "", 0, 0, ""},
      {100, 349, 'o', 0, 64, 0, "", 0, 0, ""},
      {100, 175, kGrid, 0, 64, 0, "", 0, 0, ""},
      {100, 175, kGrid, 0, 128, 0, "", 12, 16, "W3ABCDEF"},
      {100, 175, '?', 0, 4, 0, "", 0, 0, ""},
      {100, 175, '?', 0, 8, 0, "", 12, 16, "W3ABCDEF"},
      {100, 175, ' ', 0, 64, 0, "", 0, 0, ""},
      {100, 175, 'o', 3, 64, 0, "J", 0, 0, ""},
      {100, 175, 'o', 1, 64, 0, "J", 12, 16, "W3ABCDEF"},
      {100, 175, 'o', 0, 64, 0, "*", 0, 0, ""},
      {100, 175, 'o', 0, 64, -1, "*", 12, 16, "W3ABCDEF"},
  };
  for (const auto& k : cases) {
    TestStation ts;
    ts.st.view.ViewRange = k.range;
    ts.st.ui.CommandKey = k.key;
    CallLabel(ts.st, k.x, k.y, k.symbol, k.age, k.mark, "W3ABCDEF ");
    int row = 0, col = 0;
    std::string text;
    for (int r = 1; r <= 25; ++r) {
      std::string t = ts.st.scr().RowText(r);
      size_t p = t.find_first_not_of(' ');
      if (p != std::string::npos) {
        row = r;
        col = static_cast<int>(p) + 1;
        text = Trim(t);
      }
    }
    EXPECT_EQ(row, k.row) << k.x << " " << k.symbol << " " << k.key;
    EXPECT_EQ(col, k.col) << k.x << " " << k.symbol << " " << k.key;
    EXPECT_EQ(text, k.text) << k.x << " " << k.symbol << " " << k.key;
  }
}

TEST(MapLabels, EachLabelTakesAFreeSideOrIsLeftOutAndTheFollowedOneWins) {
  TestStation ts;
  auto& st = ts.st;
  auto row = [&](int r) { return st.scr().RowText(r); };
  // seven stations on one point (x 200, y 175: row 12, column 26 under the
  // symbol): right, left, then a row above and below on either side
  const char* calls[] = {"AAAA", "BBBB", "CCCC", "DDDD", "EEEE", "FFFF", "GGGG"};
  for (const char* c : calls) CallLabel(st, 200, 175, 'o', 0, 0, c);
  EXPECT_EQ(row(12).substr(20, 11), "BBBB   AAAA");
  EXPECT_EQ(row(11).substr(20, 11), "EEEE   CCCC");
  EXPECT_EQ(row(13).substr(20, 11), "FFFF   DDDD");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r).find("GGGG"), std::string::npos) << r;  // no room: left out
  // a station plotted again where it stood keeps its place
  CallLabel(st, 200, 175, 'o', 0, 0, "AAAA");
  EXPECT_EQ(row(12).substr(20, 11), "BBBB   AAAA");
  // the hooked or tracked station's label always stands, wiping the whole
  // of a label under it
  CallLabel(st, 200, 175, 'o', 0, 0, "HH", true);
  EXPECT_EQ(row(12).substr(20, 11), "BBBB   HH  ");

  // labels that would run into one another, or into other text, move on
  TestStation t2;
  t2.st.At(12, 28, "notice");
  CallLabel(t2.st, 200, 175, 'o', 0, 0, "K3AB");  // the notice is in the way: left
  EXPECT_EQ(t2.st.scr().RowText(12).substr(20, 4), "K3AB");
  CallLabel(t2.st, 240, 175, 'o', 0, 0, "W3XY");  // right of it would end at "notice": above
  EXPECT_EQ(t2.st.scr().RowText(11).substr(32, 4), "W3XY");
  CallLabel(t2.st, 120, 175, 'o', 0, 0, "N3Z");  // right of it would touch K3AB: left
  EXPECT_EQ(RTrim(t2.st.scr().RowText(12)), "           N3Z      K3AB   notice");
}

TEST(MapLabels, TheTrackedAndTheHookedStationAreNeverLeftOut) {
  for (const char* followed : {"tracked", "hooked"}) {
    Plot p;
    // seven stations on one point fill its six spots; the last is followed
    for (int i = 1; i <= 7; ++i)
      p.st.t.PList[static_cast<size_t>(i)] =
          Rec("K3S0" + std::to_string(i), "231000", '@', "231000", "3900.00N", "07600.00W", 'o');
    p.st.t.PCount = 7;
    if (std::string(followed) == "tracked") {
      p.st.t.TrackIndex = 7;
    } else {
      p.st.lists.Hooked = true;
      p.st.lists.HookedKey = Left(p.st.t.PList[7], 10);
    }
    PlotAllStations(p.st);
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += p.st.scr().RowText(r);
    EXPECT_NE(screen.find("K3S07"), std::string::npos) << followed;
    EXPECT_EQ(screen.find("K3S01"), std::string::npos) << followed;  // its spot was taken
    for (int i = 2; i <= 6; ++i) EXPECT_NE(screen.find("K3S0" + std::to_string(i)), std::string::npos) << i;
  }
}

// Every label character on the screen still shows its glyph: no symbol was
// drawn over it.
void ExpectLabelsReadable(Station& st, const std::string& what) {
  const Screen& s = st.scr();
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) {
      const TextCell cell = s.Cell(r, c);
      if (cell.ch == ' ') continue;
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool ink = font::kGlyphs8x14[cell.ch][y] & (0x80 >> x);
          ASSERT_EQ(s.Pixel((c - 1) * 8 + x, s.RowTop(r) + y), ink ? cell.fg : cell.bg)
              << what << ": row " << r << " column " << c << " '" << cell.ch << "'";
        }
    }
}

// Every pixel of the symbol alone is still lit: no label was written over it.
void ExpectSymbolWhole(Station& st, char code, double x, double y, const std::string& what) {
  Screen alone(st.scr().Mode());
  DrawTableShape(alone, st.view.YAspect, '/', code, x, y, 15);
  for (int py = 0; py < alone.Height(); ++py)
    for (int px = 0; px < Screen::kWidth; ++px)
      if (alone.Pixel(px, py) != 0) {
        ASSERT_NE(st.scr().Pixel(px, py), 0) << what << " at " << px << "," << py;
      }
}

std::string ScreenText(Station& st) {
  std::string all;
  for (int r = 1; r <= Screen::kRows; ++r) all += st.scr().RowText(r);
  return all;
}

TEST(MapLabels, ALaterSymbolMovesTheLabelItLandsOnAndStaysWhole) {
  Plot p;
  // K3BBB's car stands on the cells right of and above K3AAA's disc, where
  // its call went
  p.st.t.PList[1] = Rec("K3AAA", "231000", '@', "231000", "3900.00N", "07600.00W", 'o');
  p.st.t.PList[2] = Rec("K3BBB", "231000", '@', "231000", "3905.76N", "07545.60W", '>');
  p.st.t.PCount = 2;
  PlotAllStations(p.st);
  const double xa = LonToX(p.st.view, 76.0f), xb = LonToX(p.st.view, 75.76f);
  ExpectLabelsReadable(p.st, "two stations");
  ExpectSymbolWhole(p.st, 'o', xa, LatToY(p.st.view, 39.0f), "K3AAA");
  ExpectSymbolWhole(p.st, '>', xb, LatToY(p.st.view, Sng(39 + 5.76 / 60)), "K3BBB");
  const std::string all = ScreenText(p.st);
  EXPECT_NE(all.find("K3AAA"), std::string::npos);  // moved to another side, not lost
  EXPECT_NE(all.find("K3BBB"), std::string::npos);
  EXPECT_EQ(p.st.scr().RowText(12).substr(42, 5), "     ");  // where K3AAA first stood
}

TEST(MapLabels, ALabelWithNoOtherRoomIsLeftOutUnderASymbolUnlessItIsTheOwn) {
  for (bool own : {false, true}) {
    Plot p;
    // six stations on one point fill its six spots; the first one's call
    // stands right of the point, and a seventh station's car lands on it
    const size_t first = own ? 0 : 1;
    for (size_t i = 0; i < 6; ++i)
      p.st.t.PList[first + i] =
          Rec("K3S0" + std::to_string(i), "231000", '@', "231000", "3900.00N", "07600.00W", 'o');
    p.st.t.PList[first + 6] = Rec("K3CAR", "231000", '@', "231000", "3905.76N", "07545.60W", '>');
    p.st.t.PCount = static_cast<int>(first + 6);
    if (!own) p.st.t.PList[0].clear();
    PlotAllStations(p.st);
    const std::string what = own ? "own" : "other";
    ExpectLabelsReadable(p.st, what);
    ExpectSymbolWhole(p.st, '>', LonToX(p.st.view, 75.76f), LatToY(p.st.view, Sng(39 + 5.76 / 60)), what);
    const std::string all = ScreenText(p.st);
    // the own call always stands, taking a spot from another
    EXPECT_EQ(all.find("K3S00") != std::string::npos, own) << what;
    int shown = 0;
    for (int i = 1; i < 6; ++i) shown += all.find("K3S0" + std::to_string(i)) != std::string::npos;
    EXPECT_EQ(shown, own ? 4 : 5) << what;
  }
}

TEST(MapPlot, TheSelectionDecidesWhichStationsAreDrawn) {
  struct Case {
    bool all;
    const char* selected;
    const char* key;
    char symbol;
    const char* recved;
    double mark;
    bool drawn;
  };
  const Case cases[] = {
      {true, "", "", 'o', "231000", 0, true},
      {false, "", "", 'o', "231000", 0, false},
      {false, "", "", 'o', "231000", -1, true},    // marked
      {false, ">", "", '>', "231000", 0, true},    // the selected symbol
      {false, ">", "", 'o', "231000", 0, false},
      {false, "", "*", 'o', "231000", 0, true},    // "*" draws every station
      {false, "L", "", 'o', "230930", 0, true},    // heard within 2 hours
      {false, "L", "", 'o', "230700", 0, false},   // grey: not latest
  };
  for (const auto& k : cases) {
    Plot p;
    p.st.map.ShowAllSymbols = k.all;
    p.st.map.SelectedSymbol = k.selected;
    p.st.ui.CommandKey = k.key;
    p.Put(Rec("W3ABC", k.recved, '@', "231000", "3900.00N", "07600.00W", k.symbol), k.mark);
    p.Draw();
    EXPECT_EQ(Lit(p.st.scr()) > 0, k.drawn) << k.all << k.selected << k.key << k.symbol << k.recved;
  }
}

TEST(MapPlot, AllStationsInTableOrderTheOwnFirst) {
  Plot p;
  p.st.map.ShowCalls = false;
  p.st.t.PList[0] = Rec("OWN", "231000", 'z', "231000", "3900.00N", "07600.00W", '/');
  p.st.t.PList[1] = Rec("OBJ", "231000", '*', "231000", "3900.00N", "07600.00W", '/');
  p.st.t.PCount = 1;
  PlotAllStations(p.st);
  EXPECT_EQ(p.st.scr().Pixel(320, 175), 13);  // the later one covers the own station
}

// ---------------------------------------------------------------- symbols

TEST(MapSymbols, NumbersAndLettersAreBlackGlyphsOnAPlateOrDisc) {
  TestStation ts;
  DrawSymbol(ts.st, '5', 100, 100, 14);
  int plate = 0, black = 0;
  for (int y = 95; y <= 104; ++y)
    for (int x = 95; x <= 106; ++x) {
      plate += ts.st.scr().Pixel(x, y) == 14;
      black += ts.st.scr().Pixel(x, y) == 0;
    }
  EXPECT_GT(plate, 50);
  EXPECT_GT(black, 15);  // the 5, three pixels wide
  EXPECT_EQ(ts.st.scr().Pixel(93, 100), 14);   // the frame at -7
  EXPECT_EQ(ts.st.scr().Pixel(94, 100), 0);    // a gap between frame and plate

  TestStation c;
  DrawSymbol(c.st, 'C', 100, 100, 12);
  EXPECT_EQ(c.st.scr().Pixel(100, 95), 12);  // the filled disc
  EXPECT_EQ(c.st.scr().Pixel(98, 98), 0);    // the black C
  EXPECT_EQ(c.st.scr().Pixel(108, 100), 12);
  EXPECT_EQ(c.st.scr().Pixel(110, 100), 0);

  TestStation l;
  DrawSymbol(l.st, 'L', 100, 100, 12);
  EXPECT_EQ(Lit(l.st.scr()), 1);
  EXPECT_EQ(l.st.scr().Pixel(100, 100), 12);
}

TEST(MapSymbols, NoSymbolFloodsTheScreenWhereverItIsDrawn) {
  // A fill that found no border would paint everything; at the edges part
  // of each symbol is cut off.
  for (int c = 32; c <= 126; ++c) {
    int most = 0;
    for (auto [x, y] : {std::pair{320, 175}, {1, 1}, {638, 348}, {-20, 175}, {320, 360}, {3, 200}}) {
      TestStation ts;
      DrawSymbol(ts.st, static_cast<char>(c), x, y, 14);
      most = std::max(most, Lit(ts.st.scr()));
    }
    EXPECT_LT(most, 4000) << "symbol " << static_cast<char>(c);
  }
}

TEST(MapSymbols, GridSquareReportsGetACircleAboutTheirSquare) {
  const char kGrid = static_cast<char>(220);
  struct Case {
    char symbol;
    float range;
    double dx, dy, r;  // circle centre offset and radius, 0 radius: none
    int fg;
  };
  const Case cases[] = {
      {kGrid, 128, 38.4, -12.8, 96, 15}, {kGrid, 64, 0, 0, 0, 15},
      {'?', 8, 44.8, -3.2, 64, 15},      {'?', 4, 0, 0, 0, 15},
      {'?', 16, 22.4, -1.6, 32, 8},  // tinted text: red circles
  };
  for (const auto& k : cases) {
    TestStation ts;
    ts.st.view.ViewRange = k.range;
    ts.st.map.TextFg = k.fg;
    DrawSymbol(ts.st, k.symbol, 200, 175, 15);
    const int want = k.fg == 15 ? 15 : 4;
    if (k.r == 0) {
      EXPECT_EQ(Lit(ts.st.scr()), 1) << k.range;
    } else {
      const int x = static_cast<int>(std::lround(200 + k.dx + k.r));
      const int y = static_cast<int>(std::lround(175 + k.dy));
      EXPECT_EQ(ts.st.scr().Pixel(x, y), want) << k.range;
    }
  }
}

// The pixels a drawing leaves, for comparing two drawings.
std::vector<uint8_t> Drawn(char table, char code, bool byTable = true) {
  TestStation ts;
  if (byTable) {
    DrawTableSymbol(ts.st, table, code, 200, 175, 14);
  } else {
    DrawSymbol(ts.st, code, 200, 175, 14);
  }
  return ts.st.scr().Pixels();
}

// The black character of the 8 x 8 font in the cells around (200, 175).
bool ShowsCharacter(const Screen& s, char ch) {
  const auto& rows = font::kGlyphs8x8[static_cast<unsigned char>(ch)];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool ink = rows[r] & (0x80 >> c);
      if ((s.Pixel(196 + c, 171 + r) == 0) != ink) return false;
    }
  return true;
}

TEST(MapSymbols, AlternateTableAndOverlaysAreDrawnNeverAsNothing) {
  // the primary table, or a byte that is no table, draws the own symbols
  for (char table : {'/', ' ', '?'})
    for (char code : {'>', '#', 'L', '5'}) EXPECT_EQ(Drawn(table, code), Drawn(0, code, false)) << table << code;
  // an alternate symbol with a shape of its own kind is drawn as that shape
  struct Fit {
    char code, shape;
  } fits[] = {{'>', '>'}, {'#', '#'}, {'_', '_'}, {'^', '\''}, {'U', '$'}, {'u', 'k'}, {'0', 'o'}};
  for (const auto& f : fits) EXPECT_EQ(Drawn('\\', f.code), Drawn(0, f.shape, false)) << f.code;
  // every code of the alternate table and of an overlay leaves a mark, never
  // the single point of an unknown primary symbol
  for (char table : {'\\', 'S', '7', 'c'})
    for (int c = 32; c <= 126; ++c) {
      TestStation ts;
      DrawTableSymbol(ts.st, table, static_cast<char>(c), 200, 175, 14);
      EXPECT_GT(Lit(ts.st.scr()), 10) << table << static_cast<char>(c);
    }
  // the overlay character is written on the shape ("c" is the compressed
  // form of the overlay 2); a plain plate shows the code itself
  struct Written {
    char table, code, shown;
  } written[] = {{'S', '#', 'S'}, {'7', '>', '7'}, {'c', '-', '2'}, {'Z', 'h', 'Z'}, {'\\', 'h', 'h'},
                 {'\\', 'L', 'L'}};
  for (const auto& w : written) {
    TestStation ts;
    DrawTableSymbol(ts.st, w.table, w.code, 200, 175, 14);
    EXPECT_TRUE(ShowsCharacter(ts.st.scr(), w.shown)) << w.table << w.code;
  }
}

TEST(MapPlot, TheTableByteOfTheRecordChoosesTheDrawing) {
  struct Case {
    char table, type;
    char wantTable, wantCode;  // the drawing the plot must leave
  } cases[] = {
      {'\\', '@', '\\', 'h'},  // the plain plate with "h" on it
      {'/', '@', '/', 'h'},       // the own hospital drawing
      {'\\', '-', '/', ' '},     // a killed object stays a bare point in any table
  };
  for (const auto& k : cases) {
    Plot p;
    p.st.map.ShowCalls = false;
    std::string rec = Rec("W3ABC", "231000", k.type, "231000", "3900.00N", "07600.00W", 'h');
    rec[33] = k.table;
    p.Put(rec);
    p.Draw();
    TestStation want;
    DrawTableSymbol(want.st, k.wantTable, k.wantCode, p.st.core.PlotX, p.st.core.PlotY, k.type == '-' ? 12 : 15);
    EXPECT_EQ(p.st.scr().Pixels(), want.st.scr().Pixels()) << k.table << k.type;
  }
}

TEST(MapSymbols, MenuLettersBecomeSymbols) {
  EXPECT_EQ(MapLetter("K", "FHQS", "dh-K"), "/");
  EXPECT_EQ(MapLetter("Q", "FHQS", "dh-K"), "-");
  EXPECT_EQ(MapLetter("", "FHQS", "dh-K"), "/");
  struct Case {
    std::vector<std::string> keys;
    std::string symbol;
  };
  const std::vector<Case> cases = {
      {{"d"}, "\\"}, {{"E"}, "!"}, {{"F"}, ":"}, {{"L"}, "L"}, {{"Z"}, "/"}, {{}, ""},
      {{"B", "H"}, "h"}, {{"O", "K"}, "+"}, {{"O", "7"}, "7"}, {{"V", "T"}, "k"},
      {{"V", "L", "C"}, "C"}, {{"V", "L", "X"}, "/"}, {{"M", "A"}, "'"}, {{"M", "S"}, "Y"},
      {{"P", "X"}, "%"}, {{"W", "R"}, "\""}, {{"W", "$"}, "$"}, {{"W", "S", "N"}, "t"},
      {{"W", "S", "T"}, "T"}, {{"B"}, ""},  // no second answer: nothing chosen
  };
  for (const auto& k : cases) {
    TestStation ts;
    for (const auto& key : k.keys) ts.pf.PushKey(key);
    EXPECT_EQ(SymbolMenu(ts.st), k.symbol) << (k.keys.empty() ? "-" : k.keys[0]);
  }
}

// ---------------------------------------------------------------- selection screens

struct SelectionMap : TestStation {
  SelectionMap() {
    dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"S.MAP", 39, 76, 500}}));
    dir.Write("MAPS/S.MAP", MapText(39, 76, 1000, {"0 0 11", "-1 -1", "1 1"}));
    ReadMapList(st);
    auto& t = st.t;
    t.PList[0] = Rec("OWN", "231000", 'z', "231000", "3900.00N", "07600.00W", '-');
    t.PList[1] = Rec("CAR1", "231000", '@', "231000", "3910.00N", "07610.00W", '>');
    t.PList[2] = Rec("HOUSE", "231000", '@', "231000", "3850.00N", "07550.00W", '-');
    t.PList[3] = Rec("CAR2", "231000", '@', "231000", "3850.00N", "07610.00W", '>');
    t.PCount = 3;
    t.TrackIndex = 3;
    t.PFlag[1] = -1;
    ChooseMap(st);
  }
  std::string ScreenText() {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += RTrim(st.scr().RowText(r)) + "\n";
    return all;
  }
};

TEST(MapSelection, TheJCommandRedrawsWithJustTheChosenSymbol) {
  SelectionMap s;
  s.pf.PushKey("V");
  s.pf.PushKey("C");  // VEHICLES, Car
  SymbolSelectCommand(s.st);
  EXPECT_FALSE(s.st.map.ShowAllSymbols);
  EXPECT_EQ(s.st.map.SelectedSymbol, ">");
  EXPECT_EQ(s.st.ui.CommandKey, "J");
  const std::string text = s.ScreenText();
  EXPECT_NE(text.find("Displaying Just     Symbols"), std::string::npos);
  EXPECT_NE(text.find("CAR1"), std::string::npos);
  EXPECT_NE(text.find("CAR2"), std::string::npos);
  EXPECT_EQ(text.find("HOUSE"), std::string::npos);
  EXPECT_EQ(s.st.scr().Pixel(132, 5), 14);  // the legend frame
  // Space brings every station back
  ClearMapOverlaysCommand(s.st);
  EXPECT_NE(s.ScreenText().find("HOUSE"), std::string::npos);
}

TEST(MapSelection, LatestOnlyLegendAndMarkedOnly) {
  SelectionMap s;
  s.pf.PushKey("L");
  SymbolSelectCommand(s.st);
  EXPECT_NE(s.ScreenText().find("ONLY LATEST  (within 2 hrs)"), std::string::npos);
  s.st.map.SelectedSymbol.clear();
  s.st.ui.CommandKey = "#";
  MarkedOnlyCommand(s.st);
  const std::string text = s.ScreenText();
  EXPECT_NE(text.find("CAR1"), std::string::npos);  // marked
  EXPECT_EQ(text.find("CAR2"), std::string::npos);
}

TEST(MapSelection, OffTheMapTheJCommandListsTheChosenSymbol) {
  SelectionMap s;
  s.st.ui.CurrentScreen = "POSITS";
  s.pf.PushKey("V");
  s.pf.PushKey("C");
  SymbolSelectCommand(s.st);
  EXPECT_TRUE(s.st.map.SelectedListShown);
  EXPECT_EQ(RTrim(s.st.scr().RowText(6)), "CAR1     #231000 @231000/3910.00N/07610.00W>");
  EXPECT_EQ(RTrim(s.st.scr().RowText(7)), "CAR2     T231000 @231000/3850.00N/07610.00W>");
  EXPECT_EQ(RTrim(s.st.scr().RowText(8)), "");
  EXPECT_EQ(RTrim(s.st.scr().RowText(24)), "Just the selected station or object types are shown...");
}

}  // namespace
}  // namespace trov

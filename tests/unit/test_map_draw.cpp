// Map drawing: vectors with their feature codes, the vector range limit,
// labels, scale bar and legends, the feature toggles and the CAP grid.
#include <gtest/gtest.h>

#include <cmath>

#include "core/basic.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/plot.h"
#include "test_map_fixtures.h"

namespace trov {
namespace {

using testing::CatalogText;
using testing::MapText;
using testing::Rec;
using testing::TestStation;

// Horizontal strokes 1000 units long, one per feature code, on a map of 1000
// units a degree around 39 N 76 W; at range 64 a unit of Y is 0.15625 pixels.
const std::vector<std::pair<int, int>> kStrokes = {
    {7, -900}, {11, -600}, {6, -300}, {12, 300}, {3, 600}, {4, 900}};

int StrokeY(int y) { return static_cast<int>(std::lround(175 + y * 0.15625)); }

std::vector<std::string> StrokeBody() {
  std::vector<std::string> b;
  for (auto [code, y] : kStrokes) {
    b.push_back("0 0 " + std::to_string(code));
    b.push_back("-500 " + std::to_string(y));
    b.push_back("500 " + std::to_string(y));
  }
  b.push_back("0 -1 0");
  b.push_back("Far,39.4,76.3,64");
  b.push_back("Near,39.2,76.3,16");
  return b;
}

struct DrawnMap : TestStation {
  explicit DrawnMap(std::vector<std::string> body = StrokeBody()) {
    dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"S.MAP", 39, 76, 500}}));
    dir.Write("MAPS/S.MAP", MapText(39, 76, 1000, body));
    ReadMapList(st);
    ChooseMap(st);
  }
  int At(int x, int y) { return st.scr().Pixel(x, y); }
  std::string Row(int r) { return RTrim(st.scr().RowText(r)); }
  int Count(int colour) {
    int n = 0;
    for (uint8_t p : st.scr().Pixels()) n += p == colour;
    return n;
  }
};

TEST(MapFeatures, StyleHidesByCodeAndDimsByEight) {
  struct Case {
    int code;
    bool roads, water, boundaries, dim, borders;
    bool visible;
    int colour;
  };
  const Case cases[] = {
      {12, true, true, true, false, false, true, 12},
      {12, false, true, true, false, false, false, 12},
      {12, false, true, true, true, false, false, 4},  // hidden by the code before lowering
      {4, false, true, true, false, false, false, 4},
      {7, false, true, true, false, false, false, 7},
      {11, true, false, true, false, false, false, 11},
      {3, true, false, true, false, false, false, 3},
      {6, true, true, false, false, false, false, 6},
      {11, true, true, true, true, false, true, 3},
      {9, true, true, true, false, true, true, 1},  // the borders overlay dims too
      {8, true, true, true, true, false, true, 8},
      {14, false, false, false, false, false, true, 14},
  };
  for (const auto& k : cases) {
    TestStation ts;
    auto& m = ts.st.map;
    m.ShowRoads = k.roads;
    m.ShowWater = k.water;
    m.ShowBoundaries = k.boundaries;
    m.DimColours = k.dim;
    m.BordersOn = k.borders;
    int code = k.code;
    bool visible = false;
    FeatureStyle(ts.st, code, visible);
    EXPECT_EQ(visible, k.visible) << k.code;
    EXPECT_EQ(code, k.colour) << k.code;
  }
}

TEST(MapVectors, EachPolylineInItsFeatureColourAndToggle) {
  DrawnMap d;
  for (auto [code, y] : kStrokes) EXPECT_EQ(d.At(320, StrokeY(y)), code) << code;
  d.st.map.ShowRoads = false;
  d.st.map.DimColours = true;
  ChooseMap(d.st);
  for (auto [code, y] : kStrokes) {
    int want = code == 12 || code == 4 || code == 7 ? 0 : (code > 8 ? code - 8 : code);
    EXPECT_EQ(d.At(320, StrokeY(y)), want) << code;
  }
}

TEST(MapVectors, TheStyleCarriesOverToAFileWithoutALeadingAttribute) {
  // The first map leaves colour 13 in force; the second starts with plain
  // points and no pen comes down between the slot origin and its first one.
  TestStation ts;
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"A.MAP", 39, 76, 500}, {"B.MAP", 39, 60, 500}}));
  ts.dir.Write("MAPS/A.MAP", MapText(39, 76, 1000, {"0 0 13", "-500 -600", "500 -600"}));
  ts.dir.Write("MAPS/B.MAP", MapText(39, 60, 1000, {"-500 600", "500 600", "0 0 10", "-500 0", "500 0"}));
  ReadMapList(ts.st);
  ChooseMap(ts.st);
  EXPECT_EQ(ts.st.scr().Pixel(320, StrokeY(-600)), 13);
  ts.st.view.ViewLon = 60;
  ChooseMap(ts.st);
  const Screen& s = ts.st.scr();
  EXPECT_EQ(s.Pixel(320, StrokeY(600)), 13);
  EXPECT_EQ(s.Pixel(320, 175), 10);
  // nothing between the origin (320,175) and the first point (237,269)
  EXPECT_EQ(s.Pixel(278, 222), 0);
  EXPECT_EQ(ts.st.map.DrawColour, 10);
}

TEST(MapVectors, NotDrawnBelowTheRangeOfTheMapsResolution) {
  // 1000 units a degree: vectors down to 0.32 miles, not below.
  for (auto [range, drawn] : {std::pair<float, bool>{0.5f, true}, {0.25f, false}}) {
    DrawnMap d({"0 0 11", "-1 -1", "1 1", "0 -1 0", "Spot,39.0001,76.0001,1"});
    d.st.view.ViewRange = range;
    ChooseMap(d.st);
    EXPECT_EQ(d.Count(11) > 0, drawn) << range;
    EXPECT_NE(d.Row(25).find("Statute Mi"), std::string::npos);
    // the label is there either way
    std::string all;
    for (int r = 1; r <= 25; ++r) all += d.Row(r);
    EXPECT_NE(all.find("Spot"), std::string::npos) << range;
  }
}

TEST(MapScreen, ScaleBarTrackMemoryAndTitle) {
  DrawnMap d;
  d.st.files.TrackCount = 51;
  ChooseMap(d.st);
  EXPECT_EQ(d.Row(25),
            "               |<-- 64 Statute Mi -->  |             Track Memory is 25 % full.");
  EXPECT_EQ(d.Row(1).substr(53), " ReDrawing S.MAP");
  EXPECT_EQ(d.At(200, 348), 14);  // the 200-pixel bar under the text
  EXPECT_EQ(d.At(321, 349), 0);
  d.st.view.ViewRange = 0.125f;
  ChooseMap(d.st);
  EXPECT_EQ(d.Row(25).substr(15, 25), "|<-- .125 Statute Mi -->|");
}

TEST(MapLabels, OnlyLabelsForTheRangeAndOnlyWithLabelsOn) {
  DrawnMap d;  // "Far" up to 64 miles, "Near" up to 16
  auto screenText = [&] {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += d.Row(r) + "\n";
    return all;
  };
  EXPECT_NE(screenText().find("Far"), std::string::npos);
  EXPECT_EQ(screenText().find("Near"), std::string::npos);
  d.st.view.ViewRange = 16;
  ChooseMap(d.st);
  EXPECT_NE(screenText().find("Near"), std::string::npos);
  d.st.map.ShowLabels = false;
  ChooseMap(d.st);
  EXPECT_EQ(screenText().find("Near"), std::string::npos);
  EXPECT_EQ(screenText().find("Far"), std::string::npos);
}

TEST(MapLabels, PlacementLimits) {
  struct Case {
    double x, y;
    int shift;
    int row, col;  // 0: not written
  };
  const Case cases[] = {
      {48, 100, 0, 0, 0},    // 8 x 5 + 8 = 48: the text would not fit
      {49, 100, 0, 7, 1},    // ends just left of the point
      {200, 28, 0, 0, 0},    // too near the top
      {200, 28.5, 1, 1, 20},  // one row up from row 2
      {200, 349, 0, 0, 0},   // the bottom row is the scale bar's
      {200, 348.9, 0, 25, 20},
      {632, 100, 0, 0, 0},
      {631.9, 100, 0, 7, 74},
  };
  for (const auto& k : cases) {
    TestStation ts;
    DrawMapLabel(ts.st, k.x, k.y, "ABCDE", k.shift);
    int foundRow = 0, foundCol = 0;
    for (int r = 1; r <= 25; ++r) {
      size_t p = ts.st.scr().RowText(r).find("ABCDE");
      if (p != std::string::npos) {
        foundRow = r;
        foundCol = static_cast<int>(p) + 1;
      }
    }
    EXPECT_EQ(foundRow, k.row) << k.x << "," << k.y;
    EXPECT_EQ(foundCol, k.col) << k.x << "," << k.y;
  }
}

TEST(MapLabels, LimitsFollowTheVerticalFactor) {
  TestStation ts;
  ts.st.scr().SetMode(ScreenMode::Cga200);
  ts.st.view.YAspect = Sng(200.0 / 350.0);
  DrawMapLabel(ts.st, 200, 16, "ABC", 0);  // 28 x 0.571 = 16: too high
  DrawMapLabel(ts.st, 200, 17, "XYZ", 0);  // row CINT(17 / 8) = 2
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(2)), Blanks(21) + "XYZ");
}

TEST(MapLabels, ADollarLabelCarriesASymbolAndItsColour) {
  TestStation ts;
  DrawMapLabel(ts.st, 300, 100, "$/CHarbour", 0);
  // the dot symbol in colour 12 (C) at the point, the text to its left
  EXPECT_EQ(ts.st.scr().Pixel(300, 100), 12);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(7)), Blanks(29) + "Harbour");
  TestStation b;
  DrawMapLabel(b.st, 300, 100, "$/7", 0);
  EXPECT_EQ(b.st.scr().Pixel(300, 100), 7);
}

// ---------------------------------------------------------------- features

TEST(MapFeatures, OffLegendListsTheFlagsThatAreOff) {
  DrawnMap d;
  EXPECT_EQ(RTrim(d.Row(1).substr(17, 36)), "");
  d.st.map.ShowCalls = false;
  d.st.map.ShowWater = false;
  d.st.map.DimColours = true;  // Dim is not listed
  ChooseMap(d.st);
  EXPECT_EQ(RTrim(d.Row(1).substr(17, 36)), " Features OFF = C W");
  EXPECT_EQ(d.At(136, 5), 14);
  EXPECT_EQ(d.At(384, 13), 14);
}

TEST(MapFeatures, AllOffAndOnAgainTurnsEveryFeatureOnAndDimOff) {
  DrawnMap d;
  auto& m = d.st.map;
  m.ShowBoundaries = false;
  m.ShowHeadings = false;
  m.DimColours = true;
  d.pf.PushKey("a");
  FeaturesMenu(d.st);
  EXPECT_FALSE(m.ShowVectors);
  EXPECT_FALSE(m.ShowLabels);
  EXPECT_FALSE(m.ShowRoads);
  EXPECT_FALSE(m.ShowWater);
  EXPECT_TRUE(m.ShowCalls);  // untouched when turning off
  EXPECT_EQ(d.Count(11), 0);
  EXPECT_EQ(RTrim(d.Row(1).substr(17, 36)), " Features OFF = A B H L R W");
  d.pf.PushKey("A");
  FeaturesMenu(d.st);
  EXPECT_TRUE(m.ShowVectors && m.ShowBoundaries && m.ShowCalls && m.ShowHeadings && m.ShowLabels &&
              m.ShowRoads && m.ShowWater);
  EXPECT_FALSE(m.DimColours);
  EXPECT_GT(d.Count(11), 0);
}

TEST(MapFeatures, TurningCallsHeadingsOrLabelsOnDrawsOverTheScreen) {
  DrawnMap d;
  auto& st = d.st;
  st.t.PList[1] = Rec("W3ABC", "231000", '@', "231000", "3900.00N", "07600.00W", '/');
  st.t.PCount = 1;
  st.map.ShowCalls = false;
  st.map.ShowLabels = false;
  ChooseMap(st);
  st.scr().SetPixel(5, 200, 9);  // a mark that a redraw would wipe
  d.pf.PushKey("C");
  FeaturesMenu(st);
  EXPECT_EQ(d.At(5, 200), 9);
  EXPECT_NE(d.Row(12).find("W3ABC"), std::string::npos);
  d.pf.PushKey("L");
  FeaturesMenu(st);
  EXPECT_EQ(d.At(5, 200), 9);
  EXPECT_NE(d.Row(8).find("Far"), std::string::npos);
  d.pf.PushKey("L");  // off again: a full redraw
  FeaturesMenu(st);
  EXPECT_EQ(d.At(5, 200), 0);
  // no answer: nothing but the rows cleared
  st.scr().SetPixel(5, 200, 9);
  FeaturesMenu(st);
  EXPECT_EQ(d.At(5, 200), 9);
}

TEST(MapFeatures, TintSetsTheTextColours) {
  DrawnMap d;
  d.pf.PushKey("T");
  FeaturesMenu(d.st);
  EXPECT_EQ(d.st.scr().Fg(), 8);
  EXPECT_EQ(d.st.scr().Bg(), 15);
  d.pf.PushKey("T");
  FeaturesMenu(d.st);
  EXPECT_EQ(d.st.map.TextFg, 15);
  EXPECT_EQ(d.st.scr().Bg(), 0);
}

// ---------------------------------------------------------------- CAP grid

// One grid of 4 x 2 cells whose north-west corner is 39.5 N 77 W.
const char* kCapGrid = "ALB001 39.50 77.00 04 02\r\nBAL002 40.00 76.00 02 02\r\n";

struct CapMap : DrawnMap {
  CapMap() : DrawnMap({"0 0 11", "-1 -1", "1 1"}) { dir.Write("CAPGRID.dat", kCapGrid); }
  void At(float range) {
    st.view.ViewLat = 39.25f;
    st.view.ViewLon = 76.5f;
    st.view.ViewRange = range;
    ChooseMap(st);
    ShowCapGrid(st);
  }
  // Magenta pixels of a column between the parallels at 39.25 and 39 N.
  int Column(int x) {
    int n = 0;
    for (int y = 180; y < 250; ++y) n += st.scr().Pixel(x, y) == 13;
    return n;
  }
  int X(float lon, float zoom) {
    return static_cast<int>(std::lround(320 + (76.5 - lon) * zoom * st.view.LonScale));
  }
  using DrawnMap::At;
};

TEST(MapCapGrid, QuarterDegreeLatticeAndEighthsWhenClose) {
  CapMap c;
  c.At(32);
  EXPECT_EQ(c.Column(c.X(75.75f, 312.5f)), 70);
  EXPECT_EQ(c.Column(c.X(75.875f, 312.5f)), 0);
  CapMap close;
  close.At(16);
  EXPECT_EQ(close.Column(close.X(76.25f, 625)), 70);
  EXPECT_EQ(close.Column(close.X(76.125f, 625)), 17);  // dotted, one pixel in four
  CapMap far;
  far.At(128);
  EXPECT_EQ(far.Column(far.X(75.75f, 78.125f)), 0);
}

TEST(MapCapGrid, CellsOfTheCursorGridAreNumbered) {
  CapMap c;
  c.At(32);
  // Cell n's number ends just left of its south-east corner, one row up: the
  // first row of cells ends at 39.25 N (y 175, text row 12), its corners at
  // 76.75, 76.5, 76.25 and 76 W.
  const std::string row12 = c.st.scr().RowText(12);
  const double perDeg = 312.5 * c.st.view.LonScale;
  for (int cell = 1; cell <= 4; ++cell) {
    const double xc = 320 + (76.5 - (77 - 0.25 * cell)) * perDeg;
    const int col = static_cast<int>(std::lround(xc / 8 - 3));
    EXPECT_EQ(Mid(row12, static_cast<size_t>(col), 3), "  " + std::to_string(cell)) << cell;
  }
  // and the grid outline in yellow: its west edge at 77 W
  EXPECT_EQ(c.st.scr().Pixel(static_cast<int>(std::lround(320 - 0.5 * perDeg)), 200), 14);
}

TEST(MapCapGrid, FarOutTheGridsAreNamedAndAMissingFileIsNoFault) {
  CapMap c;
  c.At(128);
  std::string all;
  for (int r = 1; r <= 25; ++r) all += c.Row(r) + "\n";
  EXPECT_NE(all.find("ALB001"), std::string::npos);
  EXPECT_NE(all.find("BAL002"), std::string::npos);
  DrawnMap none({"0 0 11", "-1 -1", "1 1"});
  EXPECT_NO_THROW(ShowCapGrid(none.st));
  EXPECT_NE(none.Row(1).find("CAPGRID.dat-NotFound"), std::string::npos);
}

}  // namespace
}  // namespace trov

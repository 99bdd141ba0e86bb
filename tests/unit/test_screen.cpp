// The framebuffer, the text layer and the drawing primitives.
#include "platform/screen.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trov {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsOf(const Screen& s, int colour) {
  PixelSet out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      if (s.Pixel(x, y) == colour) out.insert({x, y});
  return out;
}

PixelSet NonZero(const Screen& s) {
  PixelSet out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      if (s.Pixel(x, y) != 0) out.insert({x, y});
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// ---------------------------------------------------------------- text

TEST(ScreenText, RowsOneToTwentyFourScrollAndRowTwentyFiveStays) {
  Screen s;
  s.WriteAt(25, 1, "STATUS");
  s.Locate(1, 1);
  for (int i = 1; i <= 24; ++i) s.WriteLine("L" + std::to_string(100 + i));
  // The line end on row 24 scrolled once.
  EXPECT_EQ(Trim(s.RowText(1)), "L102");
  EXPECT_EQ(Trim(s.RowText(23)), "L124");
  EXPECT_EQ(Trim(s.RowText(24)), "");
  EXPECT_EQ(Trim(s.RowText(25)), "STATUS");
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.CursorCol(), 1);

  // The pixels moved with the cells: row 1 looks as "L102" drawn there afresh.
  Screen fresh;
  fresh.WriteAt(1, 1, "L102");
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(s.Pixel(x, y), fresh.Pixel(x, y)) << x << "," << y;

  // Writing on row 25, even past its end, never scrolls.
  s.Locate(25, 1);
  s.Write(std::string(100, 'x'));
  s.WriteLine("more");
  EXPECT_EQ(s.RowText(25), std::string(80, 'x'));
  EXPECT_EQ(Trim(s.RowText(23)), "L124");
}

TEST(ScreenText, WrapsAtColumnEightyWithoutADoubleLineEnd) {
  Screen s;
  s.Locate(5, 78);
  s.Write("abcde");
  EXPECT_EQ(s.RowText(5).substr(77), "abc");
  EXPECT_EQ(Trim(s.RowText(6)), "de");

  // A full row followed by a line end advances one row, not two.
  s.Locate(10, 1);
  s.WriteLine(std::string(80, '='));
  s.Write("next");
  EXPECT_EQ(Trim(s.RowText(11)), "next");

  // WriteAt cuts at column 80 and leaves the next row alone.
  s.WriteAt(12, 77, "123456");
  EXPECT_EQ(s.RowText(12).substr(76), "1234");
  EXPECT_EQ(Trim(s.RowText(13)), "");
}

TEST(ScreenText, GlyphsFillTheCellWithTheBackgroundColour) {
  for (ScreenMode mode : {ScreenMode::Ega350, ScreenMode::Cga200}) {
    Screen s(mode);
    const int h = s.CellHeight();
    s.SetColours(14, 1);
    s.WriteAt(3, 3, "\xDC\xDD");  // lower half block, left half block
    EXPECT_EQ(s.Cell(3, 3).ch, 220);
    EXPECT_EQ(s.Cell(3, 3).fg, 14);
    EXPECT_EQ(s.Cell(3, 3).bg, 1);
    const int top = 2 * h, left = 16;
    EXPECT_EQ(s.Pixel(left + 3, top), 1) << "upper half is background";
    EXPECT_EQ(s.Pixel(left + 3, top + h - 1), 14) << "lower half is foreground";
    EXPECT_EQ(s.Pixel(left + 8, top + 1), 14) << "left half of the next cell";
    EXPECT_EQ(s.Pixel(left + 15, top + 1), 1);
    EXPECT_EQ(s.Pixel(left + 16, top + 1), 0) << "the cell after is untouched";
  }
  // Row 25 sits at the bottom of the 200-row screen.
  Screen cga(ScreenMode::Cga200);
  EXPECT_EQ(cga.RowTop(25), 192);
  cga.SetColours(15, 0);
  cga.WriteAt(25, 1, "\xDB");  // full block
  EXPECT_EQ(cga.Pixel(0, 199), 15);
}

// Each cell keeps the colours it was written in, however runs in other
// colours, whole rows and scrolling came before or after it.
TEST(ScreenText, CellsKeepTheColoursOfTheirOwnRun) {
  Screen s;
  auto colours = [&](int row, int col) { return std::make_pair(int(s.Cell(row, col).fg), int(s.Cell(row, col).bg)); };
  const std::pair<int, int> yellowOnBlue{14, 1}, redOnBlack{4, 0}, white{15, 0};
  s.SetColours(14, 1);
  s.WriteAt(24, 1, std::string(80, 'a'));  // the whole row in one pair
  s.SetColours(4, 0);
  s.WriteAt(24, 10, "bb");
  s.SetColours(14, 1);
  s.WriteAt(24, 1, "cc");  // the row's first pair again, beside a run in another
  EXPECT_EQ(colours(24, 1), yellowOnBlue);
  EXPECT_EQ(colours(24, 10), redOnBlack);
  EXPECT_EQ(colours(24, 11), redOnBlack);
  EXPECT_EQ(colours(24, 12), yellowOnBlue);
  s.WriteAt(24, 1, std::string(80, 'd'));
  EXPECT_EQ(colours(24, 10), yellowOnBlue);
  s.SetColours(4, 0);
  s.WriteAt(24, 40, "e");
  EXPECT_EQ(colours(24, 40), redOnBlack);
  EXPECT_EQ(colours(24, 41), yellowOnBlue);
  // a scroll takes the cells' colours up a row; row 24 comes in the current pair
  s.SetColours(14, 1);
  s.WriteAt(23, 1, std::string(80, 'f'));  // row 23 wholly in one pair, row 24 mixed
  s.SetColours(15, 0);
  s.Locate(24, 1);
  s.WriteLine("");
  EXPECT_EQ(colours(23, 40), redOnBlack);
  EXPECT_EQ(colours(23, 41), yellowOnBlue);
  EXPECT_EQ(colours(24, 40), white);
  s.SetColours(14, 1);
  s.WriteAt(23, 40, "g");  // the pair row 23 had before the scroll
  EXPECT_EQ(colours(23, 40), yellowOnBlue);
  s.WriteAt(24, 1, std::string(80, 'h'));
  s.SetColours(15, 0);
  s.Locate(24, 1);
  s.WriteLine("");
  s.SetColours(14, 1);
  s.WriteAt(24, 5, "i");  // the pair row 24 had before the scroll
  EXPECT_EQ(colours(24, 5), yellowOnBlue);
  EXPECT_EQ(colours(24, 6), white);
  // a cleared screen is all in the foreground on black
  s.SetColours(4, 0);
  s.Clear();
  s.SetColours(14, 1);
  s.WriteAt(23, 1, "j");  // the pair row 23 had before the clear
  EXPECT_EQ(colours(23, 1), yellowOnBlue);
  EXPECT_EQ(colours(23, 2), redOnBlack);
  EXPECT_EQ(colours(1, 1), redOnBlack);
}

TEST(ScreenText, MonoShowsEveryColourAsWhite) {
  Screen s(ScreenMode::Mono200);
  s.SetColours(4, 0);
  s.WriteAt(1, 1, "\xDB");
  EXPECT_EQ(s.Pixel(0, 0), 15);
  EXPECT_EQ(s.Cell(1, 1).fg, 4) << "the cells keep the colour asked for";
  // A border drawn in colour 4 stops a fill bordered by colour 4.
  s.Box(100, 100, 120, 120, 4);
  s.Paint(110, 110, 2, 4);
  EXPECT_EQ(s.Pixel(110, 110), 15);
  EXPECT_EQ(s.Pixel(130, 110), 0);
}

// ---------------------------------------------------------------- lines

TEST(ScreenLine, PatternRotatesFromBitFifteen) {
  Screen s;
  s.Line(0, 10, 31, 10, 15, 0x1111);
  PixelSet expect;
  for (int x = 3; x <= 31; x += 4) expect.insert({x, 10});
  EXPECT_EQ(NonZero(s), expect);

  Screen v;
  v.Line(50, 0, 50, 15, 2, 0xC000);
  EXPECT_EQ(NonZero(v), (PixelSet{{50, 0}, {50, 1}}));
}

TEST(ScreenLine, RunsEndToEndAsOneConnectedStroke) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{5, 5, 15, 9}, {15, 9, 5, 5}, {100, 20, 90, 60}, {7, 7, 7, 7}, {0, 349, 639, 0}};
  for (const auto& c : cases) {
    Screen s;
    s.Line(c.x1, c.y1, c.x2, c.y2, 9);
    const PixelSet px = PixelsOf(s, 9);
    const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(static_cast<int>(px.size()), n + 1) << c.x1 << "," << c.y1;
    EXPECT_TRUE(px.count({c.x1, c.y1}) && px.count({c.x2, c.y2}));
    for (auto [x, y] : px) {
      if (px.size() == 1) break;
      bool neighbour = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && px.count({x + dx, y + dy})) neighbour = true;
      EXPECT_TRUE(neighbour) << "gap at " << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------- circles

// The pixels of a line by the plain definition: every step i of n lands on
// the start plus i/n of the way, rounded to the nearest pixel (halves up),
// where the pattern bit 15 - i mod 16 is set. The screen draws it faster; the
// pixels must be the same, for slopes, level and upright lines, both
// directions, patterns and lines partly or wholly off the screen.
TEST(ScreenLine, SameAsStepByStepDefinition) {
  auto divRound = [](long long a, long long n) {
    long long num = 2 * a + n, den = 2 * n, q = num / den;
    if (num % den != 0 && num < 0) --q;
    return q;
  };
  uint64_t rng = 7;
  auto rnd = [&rng](int lo, int hi) {
    rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + static_cast<int>((rng >> 33) % static_cast<uint64_t>(hi - lo + 1));
  };
  const uint16_t patterns[] = {0xFFFF, 0xAAAA, 0xF0F0, 0x8001};
  for (int k = 0; k < 600; ++k) {
    int x1 = rnd(-300, 940), y1 = rnd(-300, 650), x2 = rnd(-300, 940), y2 = rnd(-300, 650);
    if (k % 3 == 1) y2 = y1;  // level
    if (k % 3 == 2) x2 = x1;  // upright
    const uint16_t pattern = patterns[k % 4];
    Screen s;
    s.Line(x1, y1, x2, y2, 9, pattern);
    PixelSet want;
    const long long dx = x2 - x1, dy = y2 - y1, n = std::max(std::llabs(dx), std::llabs(dy));
    for (long long i = 0; i <= n; ++i) {
      if (!((pattern >> (15 - i % 16)) & 1)) continue;
      const long long x = n ? x1 + divRound(i * dx, n) : x1, y = n ? y1 + divRound(i * dy, n) : y1;
      if (x >= 0 && x < Screen::kWidth && y >= 0 && y < s.Height()) want.insert({int(x), int(y)});
    }
    ASSERT_EQ(PixelsOf(s, 9), want) << "line " << x1 << "," << y1 << " to " << x2 << "," << y2
                                    << " pattern " << pattern;
  }
}

TEST(ScreenCircle, SymmetricWithTheScreenAspect) {
  struct Case {
    ScreenMode mode;
    double aspect;
    int rx, ry;  // expected half-extents for r = 100
  } cases[] = {
      {ScreenMode::Ega350, -1, 100, 73},  // 0.7292
      {ScreenMode::Cga200, -1, 100, 42},  // 0.4167
      {ScreenMode::Ega350, 2.0, 50, 100},  // aspect > 1: r counts vertically
      {ScreenMode::Ega350, 1.0, 100, 100},
  };
  for (const auto& c : cases) {
    Screen s(c.mode);
    const int cx = 320, cy = s.Height() / 2;
    s.Circle(cx, cy, 100, 12, -1, -1, c.aspect);
    const PixelSet px = PixelsOf(s, 12);
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (auto [x, y] : px) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      EXPECT_TRUE(px.count({2 * cx - x, y}) && px.count({x, 2 * cy - y})) << x << "," << y;
    }
    EXPECT_EQ(cx - minX, c.rx);
    EXPECT_EQ(maxX - cx, c.rx);
    EXPECT_EQ(cy - minY, c.ry);
    EXPECT_EQ(maxY - cy, c.ry);
    EXPECT_EQ(s.Pixel(cx, cy), 0);
    EXPECT_EQ(s.PenX(), cx);
    EXPECT_EQ(s.PenY(), cy);
  }
}

TEST(ScreenCircle, ArcsCoverTheirAnglesOnly) {
  const double pi = std::numbers::pi;
  struct Case {
    double start, end;
    bool right, left, up, down;  // which of the four axis points are drawn
    int signX, signY;            // every pixel has dx*signX >= 0, dy*signY >= 0 (0 = any)
  } cases[] = {
      {0, pi / 2, true, false, true, false, 1, -1},           // first quadrant, y is down
      {pi, 3 * pi / 2, false, true, false, true, -1, 1},      // third quadrant
      {3 * pi / 2, pi / 2, true, false, true, true, 1, 0},    // wraps through 0: right half
      {0, pi, true, true, true, false, 0, -1},                // upper half
  };
  for (const auto& c : cases) {
    Screen s;
    s.Circle(320, 175, 40, 14, c.start, c.end, 1.0);
    EXPECT_EQ(s.Pixel(360, 175) == 14, c.right) << c.start;
    EXPECT_EQ(s.Pixel(280, 175) == 14, c.left) << c.start;
    EXPECT_EQ(s.Pixel(320, 135) == 14, c.up) << c.start;
    EXPECT_EQ(s.Pixel(320, 215) == 14, c.down) << c.start;
    for (auto [x, y] : PixelsOf(s, 14)) {
      EXPECT_GE((x - 320) * c.signX, 0) << x << "," << y;
      EXPECT_GE((y - 175) * c.signY, 0) << x << "," << y;
    }
  }
}

TEST(ScreenCircle, SameShapeWhereverDrawnAndCutAtTheEdges) {
  // One screen draws every case in turn, at the middle and across each edge;
  // each must match the same outline drawn alone at the middle, moved.
  const double pi = std::numbers::pi;
  struct Case {
    double r, start, end, aspect;
  } cases[] = {
      {40, -1, -1, -1}, {40, -1, -1, 1.0}, {40, 0, pi / 2, 1.0}, {40, 0, pi, 1.0},
      {40, 5.5, 1, -1}, {40, 2.2, 4, -1},  {12, -1, -1, 0.3},    {0.2, -1, -1, -1},
      {300, 1, 2, 0.5},  // beyond the size of shape kept
  };
  const std::pair<int, int> places[] = {{320, 175}, {5, 170}, {630, 180}, {300, 3},
                                        {330, 345}, {-20, -10}, {650, 360}};
  Screen shared;
  for (const auto& c : cases) {
    Screen alone;
    alone.Circle(320, 175, c.r, 7, c.start, c.end, c.aspect);
    PixelSet want0;
    for (auto [x, y] : PixelsOf(alone, 7)) want0.insert({x - 320, y - 175});
    ASSERT_FALSE(want0.empty()) << c.r;
    for (auto [px, py] : places) {
      PixelSet want;
      for (auto [dx, dy] : want0)
        if (px + dx >= 0 && px + dx < 640 && py + dy >= 0 && py + dy < 350)
          want.insert({px + dx, py + dy});
      shared.Clear();
      shared.Circle(px, py, c.r, 7, c.start, c.end, c.aspect);
      ASSERT_EQ(PixelsOf(shared, 7), want) << "r " << c.r << " start " << c.start << " at " << px
                                           << "," << py;
    }
  }
}

// ---------------------------------------------------------------- fill

TEST(ScreenPaint, FillsUpToTheBorderAndNoFurther) {
  Screen s;
  s.Box(100, 100, 200, 150, 4);
  s.Point(150, 120, 2);  // a speck already in the fill colour must not stop it
  s.Point(160, 130, 9);  // nor one of another colour
  s.Paint(150, 125, 2, 4);
  EXPECT_EQ(PixelsOf(s, 2).size(), 99u * 49u);
  EXPECT_EQ(PixelsOf(s, 4).size(), 2u * 101 + 2u * 49);
  EXPECT_EQ(s.Pixel(99, 125), 0);
  EXPECT_EQ(s.Pixel(201, 125), 0);
  EXPECT_EQ(s.PenX(), 150);
  EXPECT_EQ(s.PenY(), 125);
  // Filling the region again, and a taller one over the same rows, reaches
  // every pixel: nothing of the first fill holds them back.
  const PixelSet first = PixelsOf(s, 2);
  s.Paint(150, 125, 5, 4);
  EXPECT_EQ(PixelsOf(s, 5), first);
  s.Box(300, 20, 320, 330, 4);
  s.Paint(310, 200, 5, 4);
  EXPECT_EQ(PixelsOf(s, 5).size(), first.size() + 19u * 309u);

  // A circle outline holds the fill although its steps are diagonal.
  Screen c;
  c.Circle(300, 200, 60, 15);
  c.Paint(300, 200, 15, 15);
  EXPECT_EQ(c.Pixel(300, 200), 15);
  EXPECT_EQ(c.Pixel(300, 120), 0);
  EXPECT_EQ(c.Pixel(230, 200), 0);
  EXPECT_EQ(c.Pixel(0, 0), 0);

  // A gap in the border lets the fill out.
  Screen g;
  g.Box(100, 100, 200, 150, 4);
  g.Point(200, 125, 0);
  g.Paint(150, 125, 2, 4);
  EXPECT_EQ(g.Pixel(0, 0), 2);
}

TEST(ScreenPaint, DegenerateStartsEndWithoutChange) {
  Screen s;
  s.Box(10, 10, 20, 20, 4);
  const auto before = s.Pixels();
  s.Paint(10, 15, 2, 4);  // on the border itself
  s.Paint(-5, 15, 2, 4);  // off the screen
  s.Paint(std::numeric_limits<double>::quiet_NaN(), 15, 2, 4);
  EXPECT_EQ(s.Pixels(), before);

  // No border anywhere: the whole screen, and it ends.
  Screen open;
  open.Paint(320, 175, 3, 7);
  EXPECT_EQ(PixelsOf(open, 3).size(), 640u * 350u);
}

// ---------------------------------------------------------------- macros

TEST(ScreenDraw, DigitGlyphDrawsInItsOwnColour) {
  // Glyph "1" of the symbol set, black on a lit plate.
  Screen s;
  s.FillBox(90, 90, 110, 110, 15);
  s.Point(100, 100, 0);
  s.Draw("c0u4ged7rl2", 12);
  PixelSet expect{{99, 97}, {101, 103}, {99, 103}};
  for (int y = 96; y <= 103; ++y) expect.insert({100, y});
  PixelSet black;
  for (auto p : PixelsOf(s, 0))
    if (p.first >= 90 && p.first <= 110 && p.second >= 90 && p.second <= 110) black.insert(p);
  EXPECT_EQ(black, expect);
  EXPECT_TRUE(PixelsOf(s, 12).empty()) << "the macro names its colour";
  EXPECT_EQ(s.PenX(), 99);
  EXPECT_EQ(s.PenY(), 103);
}

TEST(ScreenDraw, PrefixesRelativeMovesAndColours) {
  struct Case {
    const char* macro;
    PixelSet lit;  // pixels of the default colour 5
    PixelSet red;  // pixels of colour 4
    int penX, penY;
  } cases[] = {
      {"r2", {{10, 10}, {11, 10}, {12, 10}}, {}, 12, 10},
      {"br3 d", {{13, 10}, {13, 11}}, {}, 13, 11},
      {"nr2 nd1", {{10, 10}, {11, 10}, {12, 10}, {10, 11}}, {}, 10, 10},
      {"bm+3,-2 m-1,+1", {{13, 8}, {12, 9}}, {}, 12, 9},
      {"bm20,30 e", {{20, 30}, {21, 29}}, {}, 21, 29},
      {"c4 r1; c5 f", {{11, 10}, {12, 11}}, {{10, 10}}, 12, 11},
      {"bh2 g", {{8, 8}, {7, 9}}, {}, 7, 9},
      {"r1 z r5", {{10, 10}, {11, 10}}, {}, 11, 10},   // stops at the bad command
      {"bm+1", {}, {}, 10, 10},                        // m without its y
      {"c", {}, {}, 10, 10},                            // c without a colour
  };
  for (const auto& c : cases) {
    Screen s;
    s.SetPen(10, 10);
    s.Draw(c.macro, 5);
    EXPECT_EQ(PixelsOf(s, 5), c.lit) << c.macro;
    EXPECT_EQ(PixelsOf(s, 4), c.red) << c.macro;
    EXPECT_EQ(s.PenX(), c.penX) << c.macro;
    EXPECT_EQ(s.PenY(), c.penY) << c.macro;
  }
}

TEST(ScreenDraw, EveryPrimitiveLeavesThePenWhereTheNextMacroStarts) {
  Screen s;
  s.Line(10, 10, 40, 20, 1);
  s.Draw("br1 r0", 7);  // one step right of the line's end
  EXPECT_EQ(s.Pixel(41, 20), 7);
  s.Box(50, 50, 60, 70, 1);
  s.Draw("br1 r0", 7);
  EXPECT_EQ(s.Pixel(61, 70), 7);
  s.FillBox(80, 80, 90, 85, 1);
  s.Draw("br1 r0", 7);
  EXPECT_EQ(s.Pixel(91, 85), 7);
  s.Circle(200, 100, 20, 1);
  s.Draw("br1 r0", 7);
  EXPECT_EQ(s.Pixel(201, 100), 7);
  s.Paint(200, 100, 2, 1);
  s.Draw("bd1 r0", 7);
  EXPECT_EQ(s.Pixel(200, 101), 7);
  s.Point(300.4, 300.6, 3);
  s.Draw("r1", 7);
  EXPECT_EQ(s.Pixel(300, 301), 7);
  EXPECT_EQ(s.Pixel(301, 301), 7);
}

// With drawing off (the benchmark's stub) the station must do all the rest of
// the screen's work: the same cells, cursor, pen and change count as drawn.
TEST(ScreenDrawingOff, FollowsEveryCallButChangesNoPixel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::function<void(Screen&)>> calls = {
      [](Screen& s) { s.SetColours(14, 1); },
      [](Screen& s) { s.Locate(23, 70); },
      [](Screen& s) { s.Write("past column eighty and on"); },
      [](Screen& s) { s.WriteLine("scrolls"); },
      [](Screen& s) { s.Locate(24, 1); },
      [](Screen& s) { s.Write("Pos:N0CALL"); },
      [](Screen& s) { s.Box(0, 322, 639, 335, 10); },            // a frame on the screen
      [](Screen& s) { s.Box(-50, 10, 700, 20, 3, 0xF0F0); },     // patterned, partly off it
      [&](Screen& s) { s.Box(nan, 0, 10, 10, 2); },              // nothing at all
      [](Screen& s) { s.Line(5, 5, 100, 40, 6); },
      [](Screen& s) { s.FillBox(200, 100, 220, 110, 5); },
      [](Screen& s) { s.Circle(300, 150, 20, 2); },
      [](Screen& s) { s.Point(1.5, 2.5, 7); },
      [](Screen& s) { s.Draw("r10 d5", 4); },
      [](Screen& s) { s.Locate(25, 75); },
      [](Screen& s) { s.Write("cut at eighty"); },
      [](Screen& s) { s.WriteAt(2, 79, "cut"); },
  };
  Screen on, off;
  off.SetDrawing(false);
  const auto blank = off.Pixels();
  for (size_t i = 0; i < calls.size(); ++i) {
    calls[i](on);
    calls[i](off);
    EXPECT_EQ(off.Generation(), on.Generation()) << "call " << i;
    EXPECT_EQ(off.PenX(), on.PenX()) << "call " << i;
    EXPECT_EQ(off.PenY(), on.PenY()) << "call " << i;
    EXPECT_EQ(off.CursorRow(), on.CursorRow()) << "call " << i;
    EXPECT_EQ(off.CursorCol(), on.CursorCol()) << "call " << i;
    for (int r = 1; r <= Screen::kRows; ++r) {
      for (int c = 1; c <= Screen::kCols; ++c) {
        const TextCell a = on.Cell(r, c), b = off.Cell(r, c);
        ASSERT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg) << "call " << i << " at " << r << "," << c;
      }
    }
  }
  EXPECT_EQ(off.Pixels(), blank);
  EXPECT_NE(on.Pixels(), blank);
}

// ---------------------------------------------------------------- clipping

TEST(ScreenClip, FarAwayAndBrokenCoordinatesNeverEscapeTheBuffer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A line that walked its far parts pixel by pixel would never finish here,
  // so a fault shows as the test's time-out, not as a timed assertion.
  Screen s;
  s.Line(-1e12, 175, 1e12, 175, 3);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(s.Pixel(x, 175), 3) << x;
  s.Line(-1e9, -1e9, 1e9, 1e9, 6);
  for (int i = 0; i < 350; ++i) ASSERT_EQ(s.Pixel(i, i), 6) << i;

  // A circle of huge radius whose rim crosses row 100.
  Screen c;
  c.Circle(320, 1e9 + 100, 1e9, 2, -1, -1, 1.0);
  for (int x = 0; x < 640; x += 64) EXPECT_EQ(c.Pixel(x, 100), 2) << x;

  Screen k;
  const auto blank = k.Pixels();
  k.Line(nan, 0, 10, 10, 5);
  k.Line(0, 0, inf, 10, 5);
  k.Circle(nan, 10, 5, 5);
  k.Circle(10, 10, inf, 5);
  k.FillBox(-inf, 0, 10, 10, 5);
  k.Box(5000, 5000, 9000, 9000, 5);
  k.Circle(-5000, 100, 30, 5);
  k.FillBox(1e15, 1e15, 2e15, 2e15, 5);
  k.SetPen(10, 10);
  k.Draw("bm+99999999999,0 l99999999999", 5);
  EXPECT_EQ(k.Pixels().size(), blank.size());
  // Only the last macro line may touch the screen, and only along row 10.
  for (auto [x, y] : NonZero(k)) EXPECT_EQ(y, 10);
  k.FillBox(-1e15, -1e15, 1e15, 1e15, 8);
  EXPECT_EQ(PixelsOf(k, 8).size(), 640u * 350u);

}

// ---------------------------------------------------------------- export

TEST(ScreenPng, RoundTripsThroughLibpng) {
  for (ScreenMode mode : {ScreenMode::Ega350, ScreenMode::Cga200}) {
    Screen s(mode);
    for (int c = 0; c < 16; ++c) s.FillBox(c * 40, 0, c * 40 + 39, 50, c);
    s.Circle(320, 120, 60, 14);
    s.SetColours(11, 1);
    s.WriteAt(20, 5, "TROV PNG");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("trov_screen_" +
                                                   std::to_string(static_cast<int>(mode)) +
                                                   ".png"))
            .string();
    ASSERT_TRUE(s.WritePng(path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(static_cast<int>(image.height), s.Height());
    EXPECT_EQ(rgb, s.Rgb());
    // Colour 12 of the palette strip.
    const size_t k = (10 * 640 + 12 * 40 + 5) * 3;
    EXPECT_EQ(rgb[k], 0xFF);
    EXPECT_EQ(rgb[k + 1], 0x55);
    EXPECT_EQ(rgb[k + 2], 0x55);
    std::filesystem::remove(path);
  }
  Screen s;
  EXPECT_FALSE(s.WritePng("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace trov

// Coordinate texts, the grid-square conversions both ways, and the cursor
// readouts.
#include <gtest/gtest.h>

#include <cmath>

#include "core/basic.h"
#include "map/cursor.h"
#include "map/geodesy.h"
#include "rx_support.h"

namespace trov {
namespace {

// North and west are positive, so -10 gives 1000.00S and -0.25 gives 00015.00E, a quarter degree
// being 15 minutes.
TEST(Geodesy, FormatLatLonTruncatesAtItsShortestDecimalForm) {
  struct {
    float lat, lon;
    const char *latText, *lonText;
  } cases[] = {
      {38.5f, 76.25f, "3830.00N", "07615.00W"}, {0, 0, "0000.00N", "00000.00W"},
      {-10, -0.25f, "1000.00S", "00015.00E"},  {-0.5f, 0, "0030.00S", "00000.00W"},
      {0.05f / 60, 12.3f / 60, "0000.05N", "00012.30W"},
      {38 + 7.0f / 60, 76 + 12.3f / 60, "3807.00N", "07612.30W"},  // 76.205 in single precision
      {38.99999f, 179.99999f, "3859.99N", "17959.99W"},             // truncated, never 60 minutes
      {1e30f, NAN, "9959.99N", "00000.00E"},                        // off the scale: no overflow
  };
  for (const auto& c : cases) {
    LatLonText t = FormatLatLon(c.lat, c.lon);
    EXPECT_EQ(t.lat, c.latText) << c.lat;
    EXPECT_EQ(t.lon, c.lonText) << c.lon;
  }
  // every hundredth of a minute survives the record text and back
  for (int h = 0; h < 6000; h += 7) {
    const std::string mm = Two(h / 100) + "." + Two(h % 100);
    const std::string lat = "38" + mm + "N", lon = "176" + mm + "W";
    // The 25 blanks put the latitude at column 26, where RecordPosition reads it, with the slash
    // at 34 and the longitude from 35.
    LatLon p = RecordPosition(PadCut(std::string(25, ' ') + lat + "/" + lon, 80));
    EXPECT_EQ(FormatLatLon(p.lat, p.lon).lat, lat);
    EXPECT_EQ(FormatLatLon(p.lat, p.lon).lon, lon);
  }
}

TEST(Geodesy, RecordPositionReadsWhatDigitsThereAre) {
  // Blanks in place of the hundredths add nothing, giving 38 + 29/60. In the next record the
  // lower-case s and e count too and turn the sign.
  LatLon p = RecordPosition(PadCut("X         231000 [FM18]  3829   N/07724   W", 80));
  EXPECT_FLOAT_EQ(p.lat, 38 + 29.0f / 60);
  EXPECT_FLOAT_EQ(p.lon, 77 + 24.0f / 60);
  p = RecordPosition(PadCut("X         231000 /231000/3830.00s/07615.00e", 80));
  EXPECT_FLOAT_EQ(p.lat, -38.5f);
  EXPECT_FLOAT_EQ(p.lon, -76.25f);
}

TEST(Geodesy, GridReportsSpreadByCall) {
  // A six-character locator yields tenths of a minute and a four-character one whole minutes, with
  // blanks for the digits it cannot supply; five characters are refused.
  GridReport six = GridReportToPosition("[FM18lv]", 1, "NOCALL   ");
  EXPECT_EQ(six.position, "/3854.2 N/07704.3 W");
  EXPECT_EQ(six.comment, "?Grid SQ rept (not shown below 8 mi)");
  GridReport four = GridReportToPosition("[FM18]", 1, "NOCALL   ");
  EXPECT_EQ(four.position, "/3829   N/07724   W");
  EXPECT_EQ(static_cast<unsigned char>(four.comment[0]), 220);
  EXPECT_FALSE(GridReportToPosition("[FM18l]", 1, "NOCALL   ").ok);
}

TEST(Geodesy, LocatorFollowsTheStandardEverywhere) {
  struct {
    float lat, lon;  // west positive
    const char* loc;
  } cases[] = {
      {38.9f, 77, "FM18mv"},   {38.9f, 78, "FM18av"},  // on an even meridian
      {0, 0, "JJ00aa"},        {-33.8688f, -151.2093f, "QF56od"},  // Sydney
      {51.4779f, 0.0015f, "IO91xl"},                      // Greenwich, just west
      {64.1466f, 21.9426f, "HP94ad"},                     // Reykjavik
      {-90, 180, "AA00aa"},    {90, -180, "AR09ax"},      // the corners of the grid
      {89.99f, -179.99f, "RR99xx"},
      {10, 190, "RK50aa"},     // 190 W is 170 E
      {120, 77, "FR19mx"},     // a cursor past the pole stays on the grid
  };
  // Take 38.9 N 77 W: 180 - 77 = 103 is 5 * 20 (F), 1 * 2 (1) and 1 degree left, times 12 for m;
  // 90 + 38.9 = 128.9 is 12 * 10 (M), 8, and 0.9 * 24 = 21 for v. Interleaved this is FM18mv.
  for (const auto& c : cases) EXPECT_EQ(PositionToLocator(c.lat, c.lon), c.loc) << c.lat << " " << c.lon;
}

TEST(Geodesy, CourseOffsetClampsTheDistance) {
  ViewState v;
  v.ViewRange = 64;
  v.ViewCos = 0.5f;
  float d = 1000;
  // The distance is passed by reference and comes back cut to 256. The offset follows from the cut
  // value: 256 / (60 * 0.5) = 8.53 degrees.
  Offset o = CourseOffset(v, 90, d);
  EXPECT_EQ(d, 256);
  EXPECT_NEAR(o.dLat, 0, 1e-3);
  EXPECT_NEAR(o.dLon, 256 / 30.0, 1e-3);  // east: subtracted from a west-positive longitude
}

TEST(Cursor, ReadoutBoxIsDeferredUnderKeyRepeat) {
  testing::RxStation s;
  auto& v = s.st.view;
  v.ViewRange = 0.125f;
  v.CursorLat = 38.5f;
  v.CursorLon = 76.25f;
  // The key time equals the clock, as if a key had just been pressed: the position text is renewed
  // at once, but the box waits for a call made 0.2 seconds later.
  s.st.ui.KeyTime = s.st.Clock();
  DrawCursor(s.st);
  EXPECT_TRUE(v.InfoBoxPending);
  EXPECT_EQ(v.CursorPosText, "/3830.00N/07615.00W");
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), "");
  s.pf.vclock().Advance(0.2);
  DrawCursor(s.st);
  EXPECT_FALSE(v.InfoBoxPending);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), " Rng.125 Miles");
  EXPECT_EQ(RTrim(s.st.scr().RowText(2)), " Lat  38 30.00N");
  EXPECT_EQ(RTrim(s.st.scr().RowText(3)), " Lon 076 15.00W");
}

TEST(Cursor, RangeRingsBearingAndLocatorGrid) {
  struct {
    float dLat, dLon;  // cursor minus centre, west positive
    const char* text;
  } cases[] = {
      {0, 0, " B/R 000 0 mi"},    {-1, 0, " B/R 180 73 mi"},
      {1, -1, " B/R 044 103 mi"},  // INT(-45.003): 57.3 to the radian, rounded down
      {0, 1, " B/R 270 73 mi"},
  };
  for (const auto& c : cases) {
    testing::RxStation s;
    auto& v = s.st.view;
    v.ViewLat = 39;
    v.ViewLon = 76;
    // With a cosine of 1 a degree of longitude counts like one of latitude, so the diagonal is 73
    // * 1.414 = 103 miles.
    v.ViewCos = 1;
    v.CursorLat = 39 + c.dLat;
    v.CursorLon = 76 + c.dLon;
    ShowRangeRings(s.st);
    EXPECT_EQ(RTrim(s.st.scr().RowText(4)), c.text);
  }
  testing::RxStation s;
  auto& v = s.st.view;
  v.ViewLat = 90;  // no longitude scale left: the grid still ends
  v.ViewLon = 76;
  v.ViewCos = 0;
  v.LonScale = 0;
  v.CursorLat = 38.9f;
  v.CursorLon = 77;
  // The locator is that of the cursor, not of the view centre at the pole.
  EXPECT_EQ(DrawLocatorGrid(s.st), "FM18mv");
  EXPECT_EQ(RTrim(s.st.scr().RowText(4)), " Grid-SQ FM18mv");
}

TEST(Cursor, OwnGridReportAndBack) {
  testing::RxStation s;
  s.st.view.CursorLat = 38.98f;
  s.st.view.CursorLon = 76.48f;
  s.st.cfg.GridMode = true;
  s.st.tnc.AtFormat = true;
  // Columns 18 to 25 hold either @, the locator and ], or the mark, the time stamp and /. Both
  // forms are eight characters, so switching back and forth does not shift the columns behind
  // them.
  SetOwnGridReport(s.st);
  EXPECT_EQ(Cols(s.st.t.PList[0], 18, 25), "@FM18sx]");
  EXPECT_EQ(RTrim(s.st.t.LatestList[0]), "N0CALL    231000 @FM18sx]own station");
  s.st.cfg.GridMode = false;
  SetOwnGridReport(s.st);
  EXPECT_EQ(Cols(s.st.t.PList[0], 18, 25), "z231000/");
  EXPECT_EQ(Cols(s.st.t.LatestList[0], 18, 25), "z231000/");
}

}  // namespace
}  // namespace trov

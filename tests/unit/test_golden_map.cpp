// Pictures of the map screen compared pixel by pixel with the PNGs under
// tests/golden. On a difference the picture drawn is written beside the
// expected one as NAME.actual.png. TROV_BLESS=1 makes the pictures drawn the
// new expected ones (look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/station.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "golden.h"
#include "test_map_fixtures.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using testing::Rec;
using testing::TestStation;
using testing::ExpectPicture;
using testing::kGolden;

void UseCga(Station& st) {
  st.scr().SetMode(ScreenMode::Cga200);
  st.view.YAspect = Sng(200.0 / 350.0);
  st.view.ScreenMidY = 100;
  st.view.RowHeight = 14 * st.view.YAspect;
}

// The golden catalog: two maps of the real set around the demo view and a
// coarse hand-made one for the view below the vector limit.
void InstallMaps(TestStation& ts) {
  fs::copy(kGolden / "maps", ts.dir.path(), fs::copy_options::recursive);
  ReadMapList(ts.st);
}

// Map screen as the redraw leaves it, with every station plotted (the map
// cursor belongs to the cursor code and is left out of these pictures).
void DrawMapScreen(TestStation& ts, float lat, float lon, float range) {
  auto& st = ts.st;
  st.view.ViewLat = lat;
  st.view.ViewLon = lon;
  st.view.ViewRange = range;
  ChooseMap(st);
  Redraw(st);
  PlotAllStations(st);
}

// One station of each colour rule, moving, dead-reckoned and DF stations
// around Annapolis; the clock reads day 23 10:00.
void DemoStations(Station& st) {
  auto& t = st.t;
  const std::vector<std::string> recs = {
      Rec("N0CALL", "231000", 'z', "231000", "3858.80N", "07628.80W", '-', "TROV demo station"),
      Rec("W3HOME", "230955", '!', "******", "3902.10N", "07638.50W", '-', "fixed station"),
      Rec("EOC", "230950", '*', "230950", "3855.00N", "07642.00W", 'h', "field hospital"),
      Rec("REGATTA", "231000", '+', "231000", "3857.00N", "07622.00W", 'Y', "uplinked object"),
      Rec("KB3WX", "230958", '@', "230958", "3910.50N", "07634.00W", '_', "220/004g010t045"),
      Rec("WIDE3", "230940", '!', "******", "3906.00N", "07618.00W", '#', "WIDE area digi"),
      Rec("W3OLD", "230700", '@', "230700", "3848.00N", "07636.00W", 'k', "heard 3 hours ago"),
      Rec("N3CAR", "230959", '@', "230900", "3852.00N", "07650.00W", '>', "090/010 eastbound"),
      Rec("K3BOAT", "230959", '@', "230930", "3843.00N", "07624.00W", 'Y', "200/006 sailing"),
      Rec("DF1", "230958", '@', "230958", "3915.00N", "07655.00W", '\\', "000/000/120/908"),
      Rec("DF2", "230958", '@', "230958", "3840.00N", "07610.00W", '\\', "000/000/300/903"),
      Rec("FM18", "230957", '[', "230957", "3902.3 N", "07655.2 W", '?', "Grid SQ rept"),
      Rec("GONE", "230930", '-', "230930", "3850.00N", "07615.00W", 'o', "killed object"),
      Rec("STILLTX", "230930", '_', "230930", "3913.00N", "07620.00W", 'o', "killed, still sent"),
      Rec("W3OTHR", "230959", '=', "230959", "3845.00N", "07645.00W", 'j', "other report type"),
      Rec("BUOY5", "230959", '*', "230959", "3904.00N", "07625.00W", '5', "numbered object"),
      Rec("AMB", "230959", '@', "230959", "3858.00N", "07605.00W", 'C', "lettered vehicle"),
      Rec("BALLOON", "230959", 'z', "230959", "3908.00N", "07608.00W", 'O', "zulu report"),
      Rec("OLDUP", "230600", '+', "230600", "3835.00N", "07640.00W", 'r', "old uplink stays yellow"),
      Rec("NOWHERE", "230959", '@', "230959", "0000.00N", "00000.00W", '>', "no position"),
  };
  for (size_t i = 0; i < recs.size(); ++i) t.PList[i] = recs[i];
  t.PCount = static_cast<int>(recs.size()) - 1;
}

TEST(GoldenMap, SymbolChart) {
  TestStation ts;
  SymbolChart(ts.st);
  ExpectPicture(ts.st.scr(), "symbol_chart");
}

// The alternate table, and an overlay on it: the own drawing where one
// shows the same kind of thing, else a plate with the code, the overlay
// character on either.
TEST(GoldenMap, AlternateTableAndOverlayCharts) {
  for (auto [table, name] : {std::pair{'\\', "symbol_chart_alternate"}, {'S', "symbol_chart_overlay"}}) {
    TestStation ts;
    TableChart(ts.st, table);
    ExpectPicture(ts.st.scr(), name);
  }
}

TEST(GoldenMap, DemoRegionWithStations) {
  TestStation ts;
  InstallMaps(ts);
  DemoStations(ts.st);
  DrawMapScreen(ts, 38.98f, 76.48f, 32);
  ExpectPicture(ts.st.scr(), "demo_map");
}

TEST(GoldenMap, DemoRegionWithStationsCga) {
  TestStation ts;
  UseCga(ts.st);
  InstallMaps(ts);
  DemoStations(ts.st);
  DrawMapScreen(ts, 38.98f, 76.48f, 32);
  ExpectPicture(ts.st.scr(), "demo_map_cga");
}

TEST(GoldenMap, BelowTheVectorRangeLimit) {
  // COARSE.MAP has 250 units a degree: no vectors below 1.28 miles, while
  // its labels, the scale bar and the stations still show.
  TestStation ts;
  InstallMaps(ts);
  auto& t = ts.st.t;
  t.PList[0] = Rec("N0CALL", "231000", 'z', "231000", "3900.00N", "07700.00W", '-', "home");
  t.PList[1] = Rec("W3NEAR", "230959", '@', "230959", "3900.30N", "07700.50W", ';', "portable");
  t.PList[2] = Rec("N3WALK", "230959", '@', "230930", "3859.70N", "07659.70W", 'k', "045/001 slowly");
  t.PCount = 2;
  DrawMapScreen(ts, 39.0f, 77.0f, 1);
  ASSERT_EQ(RTrim(ts.st.map.MapName[static_cast<size_t>(ts.st.map.CurrentMap)]), "COARSE.MAP");
  ExpectPicture(ts.st.scr(), "below_vector_limit");
}

}  // namespace
}  // namespace trov

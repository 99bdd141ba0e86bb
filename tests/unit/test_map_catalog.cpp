// The map catalog, the choice of map, the slots, stored views, borders and
// the fit to all stations.
#include <gtest/gtest.h>

#include "core/basic.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "test_map_fixtures.h"

namespace trov {
namespace {

using testing::CatalogText;
using testing::MapText;
using testing::Rec;
using testing::TestStation;

// Converts an int for indexing; the argument must not be negative, as it would wrap to a huge
// index.
size_t U(int i) { return static_cast<size_t>(i); }

// A one-polyline map of some scale around its centre.
std::string SmallMap(float lat, float lon, float scale = 1000) {
  // "0 0 11" opens a line in colour 11, three points follow, and "0 -1 0" ends the vectors. After
  // that come the labels, here one at the centre with a largest range of 64.
  return MapText(lat, lon, scale, {"0 0 11", "100 100", "-100 100", "-100 -100", "0 -1 0",
                                   "Here," + NumText(lat) + "," + NumText(lon) + ",64"});
}

// Maps listed large to small around one centre, as the real set is.
struct NestedCatalog : TestStation {
  NestedCatalog() {
    // The start range of 100 is deliberately not a power of two, so that the cut made by
    // ReadMapList shows.
    dir.Write("MAPLIST.TRV", CatalogText(39, 76.5f, 100,
                                         {{"WORLD.MAP", 0, 0, 20000},
                                          {"*OLD.MAP", 39, 76.5f, 500},
                                          {"REGION.MAP", 39, 76.5f, 200},
                                          {"BAY.MAP", 39, 76.5f, 48},
                                          {"TOWN.MAP", 39, 76.5f, 12}}));
    // OLD.MAP gets no file, since its catalog entry is commented out with the star.
    for (const char* n : {"WORLD.MAP", "REGION.MAP", "BAY.MAP", "TOWN.MAP"})
      dir.Write(std::string("MAPS/") + n, SmallMap(39, 76.5f));
    // Must come after the writes, as it reads the catalog from the station's directory.
    ReadMapList(st);
  }
  // The names are kept padded to 12 characters, so they are trimmed before a comparison.
  std::string Current() { return RTrim(st.map.MapName[U(st.map.CurrentMap)]); }
  std::string Alt() { return RTrim(st.map.MapName[U(st.map.AltMap)]); }
  // Changing the view fields alone changes no map; ChooseMap is what picks the current and the
  // alternate map for them.
  void View(float lat, float lon, float range) {
    st.view.ViewLat = lat;
    st.view.ViewLon = lon;
    st.view.ViewRange = range;
    ChooseMap(st);
  }
};

TEST(MapCatalog, ReadsTheDefaultViewAndSkipsCommentedEntries) {
  NestedCatalog c;
  auto& st = c.st;
  EXPECT_FLOAT_EQ(st.view.ViewLat, 39);
  EXPECT_FLOAT_EQ(st.view.ViewLon, 76.5f);
  EXPECT_EQ(st.view.ViewRange, 64);  // 100 is cut to the power of two below it
  // The stored view keeps the range as the catalog gives it, while the working view has the cut
  // one.
  EXPECT_EQ(st.map.SavedView[1].range, 100);
  EXPECT_EQ(st.view.CursorLat, st.view.ViewLat);
  ASSERT_EQ(st.map.MapCount, 4);
  // The next entry takes the number of the skipped one, so map numbers have no gaps and TOWN.MAP
  // is number 4.
  EXPECT_EQ(st.map.MapName[2], "REGION.MAP  ");  // "*OLD.MAP" was overwritten
  EXPECT_EQ(st.map.MapRange[4], 12);
}

TEST(MapCatalog, StartRangeIsThePowerOfTwoAtOrBelow) {
  // Powers below 1 count too, so 0.3 gives 0.25. Zero has no power of two at or below it and falls
  // back to 1.
  const std::pair<float, float> cases[] = {{100, 64}, {64, 64}, {0.3f, 0.25f}, {0, 1}};
  for (auto [given, want] : cases) {
    TestStation ts;
    ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, given, {}));
    ReadMapList(ts.st);
    EXPECT_EQ(ts.st.view.ViewRange, want) << given;
  }
}

TEST(MapCatalog, AMissingCatalogEndsTheProgram) {
  TestStation ts;
  // The message is written to the screen before the exception leaves, so it can still be read
  // afterwards.
  EXPECT_THROW(ReadMapList(ts.st), ProgramExit);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "Can't run without MAPLIST.TRV file!");
}

TEST(MapCatalog, TooManyMapsAreReportedAndTheTableIsNotOverrun) {
  TestStation ts;
  std::vector<testing::CatalogEntry> many;
  // The names start at M0, so the 99th and last entry kept is M98.
  for (int i = 0; i < 130; ++i) many.push_back({"M" + std::to_string(i) + ".MAP", 39, 76, 50});
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, many));
  // Too many maps is only a warning: reading returns normally with the first 99.
  ReadMapList(ts.st);
  EXPECT_EQ(ts.st.map.MapCount, 99);
  EXPECT_EQ(RTrim(ts.st.map.MapName[99]), "M98.MAP");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(12)), Blanks(24) + "Too many MAPS in MAPLIST.map file");
}

TEST(MapChoice, TheMostDetailedMapHoldingTheWholeViewWins) {
  NestedCatalog c;
  // TOWN (12) and BAY (48) are too small for a range of 64, which leaves REGION (200). The
  // alternate is the next larger map that also holds the view.
  c.View(39, 76.5f, 64);
  EXPECT_EQ(c.Current(), "REGION.MAP");
  EXPECT_EQ(c.Alt(), "WORLD.MAP");
  c.View(39, 76.5f, 8);
  EXPECT_EQ(c.Current(), "TOWN.MAP");
  EXPECT_EQ(c.Alt(), "BAY.MAP");
  EXPECT_EQ(c.st.ui.CurrentScreen, "MAP");
}

TEST(MapChoice, TheViewMustFitStrictlyInside) {
  NestedCatalog c;
  c.View(39, 76.5f, 12);  // equal to TOWN's range: does not qualify
  EXPECT_EQ(c.Current(), "BAY.MAP");
  // 0.6 degrees north is 36 miles: 36 + 8 < 48 fits BAY, 36 + 16 does not
  c.View(39.6f, 76.5f, 8);
  EXPECT_EQ(c.Current(), "BAY.MAP");
  // 36 + 16 is 52, more than BAY's 48 but well inside REGION's 200.
  c.View(39.6f, 76.5f, 16);
  EXPECT_EQ(c.Current(), "REGION.MAP");
}

TEST(MapChoice, EqualityDoesNotQualifyEastWestEither) {
  // On the equator a degree of longitude is 60 miles; 0.125 degrees is 7.5.
  TestStation ts;
  ts.dir.Write("MAPLIST.TRV", CatalogText(0, 10, 64, {{"BIG.MAP", 0, 10, 100}, {"E.MAP", 0, 10, 12}}));
  ts.dir.Write("MAPS/BIG.MAP", SmallMap(0, 10));
  ts.dir.Write("MAPS/E.MAP", SmallMap(0, 10));
  ReadMapList(ts.st);
  // 10.125 has an exact float value, so the sum below really reaches 12 and is not just near it.
  ts.st.view.ViewLon = 10.125f;
  ts.st.view.ViewRange = 4.5f;  // 7.5 + 4.5 = 12
  ChooseMap(ts.st);
  EXPECT_EQ(ts.st.map.CurrentMap, 1);
  // 7.5 + 4.25 is 11.75, now below 12, so the smaller map qualifies.
  ts.st.view.ViewRange = 4.25f;
  ChooseMap(ts.st);
  EXPECT_EQ(ts.st.map.CurrentMap, 2);
}

TEST(MapChoice, ZoomingInMovesToEverSmallerMaps) {
  NestedCatalog c;
  c.View(39, 76.5f, 256);
  std::vector<std::string> seen{c.Current()};
  for (int i = 0; i < 6; ++i) {
    // The range runs 256, 128, 64, 32, 16, 8, 4. The map changes where it first falls below 200,
    // 48 and 12.
    ChangeRange(c.st, 0.5f);
    seen.push_back(c.Current());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"WORLD.MAP", "REGION.MAP", "REGION.MAP", "BAY.MAP",
                                            "BAY.MAP", "TOWN.MAP", "TOWN.MAP"}));
  EXPECT_EQ(c.st.view.ViewRange, 4);
}

TEST(MapChoice, AViewNoMapHoldsDrawsEntryOneAndKeepsTheAltMap) {
  TestStation ts;
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"A.MAP", 39, 76, 100}, {"B.MAP", 39, 76, 80}}));
  ts.dir.Write("MAPS/A.MAP", SmallMap(39, 76));
  ts.dir.Write("MAPS/B.MAP", SmallMap(39, 76));
  ReadMapList(ts.st);
  ChooseMap(ts.st);
  // Both maps hold the view of 64 miles, so the one with the smaller range, B (80), is drawn and A
  // is the alternate.
  EXPECT_EQ(ts.st.map.CurrentMap, 2);
  EXPECT_EQ(ts.st.map.AltMap, 1);
  // Thirty degrees south is far outside both maps, so the choice falls back to entry 1 and leaves
  // AltMap as it was.
  ts.st.view.ViewLat = -30;
  ChooseMap(ts.st);
  EXPECT_EQ(ts.st.map.CurrentMap, 1);
  EXPECT_EQ(ts.st.map.AltMap, 1);
  AltMapCommand(ts.st);  // swaps without a new choice
  // Both numbers were 1, so the swap changes nothing that can be seen.
  EXPECT_EQ(ts.st.map.CurrentMap, 1);
  ts.st.view.ViewLat = 39;
  ChooseMap(ts.st);
  AltMapCommand(ts.st);
  // The new choice gave 2 with 1 as the alternate, and the swap turns them round.
  EXPECT_EQ(ts.st.map.CurrentMap, 1);
  EXPECT_EQ(ts.st.map.AltMap, 2);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)).substr(53), " ReDrawing A.MAP");
}

TEST(MapChoice, TheViewRangeIsKeptBetweenAnEighthAndEightThousandMiles) {
  NestedCatalog c;
  c.View(39, 76.5f, 0.01f);
  EXPECT_EQ(c.st.view.ViewRange, 0.125f);
  c.View(39, 76.5f, 100000);
  EXPECT_EQ(c.st.view.ViewRange, 8192);
  // Zoom is worked out from the limited range, not from the 100000 asked for.
  EXPECT_EQ(c.st.view.Zoom, 10000 / 8192.0f);
}

// ---------------------------------------------------------------- slots

struct FiveMaps : TestStation {
  // The five maps are alike in place and range, so only the slot handling can make a difference
  // between them.
  FiveMaps() {
    std::vector<testing::CatalogEntry> e;
    for (int i = 1; i <= 5; ++i) {
      std::string n = "M" + std::to_string(i) + ".MAP";
      e.push_back({n, 39, 76, 100});
      dir.Write("MAPS/" + n, SmallMap(39, 76));
    }
    dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, e));
    ReadMapList(st);
  }
  // Sets CurrentMap directly and skips ChooseMap, so the test decides which map is drawn. Each
  // ShowMap counts as one use of the slot.
  void Show(int map, int times = 1) {
    for (int i = 0; i < times; ++i) {
      st.map.CurrentMap = map;
      ShowMap(st);
    }
  }
  // Lists the slots in order with a dash for an empty one. The blank after each name is part of
  // the expected strings.
  std::string Slots() {
    std::string s;
    for (const auto& sl : st.map.Slots) s += (sl.SlotName.empty() ? "-" : RTrim(sl.SlotName)) + " ";
    return s;
  }
};

TEST(MapSlots, FillInOrderAndAResidentMapIsNotReloaded) {
  FiveMaps f;
  f.Show(1);
  f.Show(2);
  f.Show(1);
  EXPECT_EQ(f.Slots(), "M1.MAP M2.MAP - - ");
  EXPECT_EQ(f.st.map.ShownSlot, 0);
  // The map was loaded once but drawn twice, and the count is of drawings.
  EXPECT_EQ(f.st.map.Slots[0].SlotUse, 2);
  EXPECT_EQ(f.st.map.NextSlot, 2);
  // the load notice is on row 25 only while a map loads
  EXPECT_EQ(RTrim(f.st.scr().RowText(25)).find("LOADING"), std::string::npos);
}

TEST(MapSlots, AFifthMapReplacesTheSlotDrawnLeastOften) {
  FiveMaps f;
  f.Show(1, 3);
  f.Show(2, 1);
  f.Show(3, 2);
  f.Show(4, 5);  // drawn last, and often
  f.Show(5);
  // M2 was drawn only once and gives up slot 1. M4 is the latest but has five drawings, so age
  // does not decide.
  EXPECT_EQ(f.Slots(), "M1.MAP M5.MAP M3.MAP M4.MAP ");
  // every count restarted at 1 before the redraw of the new one
  EXPECT_EQ(f.st.map.Slots[0].SlotUse, 1);
  // The count was set to 1 and the drawing of the new map made it 2.
  EXPECT_EQ(f.st.map.Slots[1].SlotUse, 2);
  EXPECT_EQ(f.st.map.Slots[3].SlotUse, 1);
  // every later load replaces the least used slot too (the lowest on a tie)
  f.Show(3, 2);
  // M3 now stands at 3, M5 at 2, and M1 and M4 both at 1. The tie goes to the lower slot, so M1 is
  // replaced.
  f.Show(2);
  EXPECT_EQ(f.Slots(), "M2.MAP M5.MAP M3.MAP M4.MAP ");
}

TEST(MapSlots, AMissingMapFileDrawsSlotZeroAndIsTriedAgain) {
  FiveMaps f;
  f.Show(1);
  // The file is removed after the catalog was read, so the entry is still listed when its map is
  // asked for.
  std::filesystem::remove(std::filesystem::path(f.dir.path()) / "MAPS" / "M2.MAP");
  f.Show(2);
  EXPECT_EQ(f.st.map.ShownSlot, 0);
  EXPECT_EQ(f.Slots(), "M1.MAP - - - ");
  // A failed load does not use up a slot, so the later try can still fill slot 1.
  EXPECT_EQ(f.st.map.NextSlot, 1);
  f.dir.Write("MAPS/M2.MAP", SmallMap(39, 76));
  f.Show(2);
  EXPECT_EQ(f.Slots(), "M1.MAP M2.MAP - - ");
}

TEST(MapSlots, NoMapFileEverFoundEndsTheProgram) {
  TestStation ts;
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"NONE.MAP", 39, 76, 100}}));
  ReadMapList(ts.st);
  // With no map loaded at all there is no slot 0 to fall back on, so the program ends instead of
  // drawing.
  EXPECT_THROW(ChooseMap(ts.st), ProgramExit);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)),
            "Can't find MAPS!  Did you use PKUNZIP -d when you installed TROV???");
}

TEST(MapSlots, NamesWithTheirOwnPathAreNotPutInMaps) {
  // The padding of the catalog name is cut off before the directory is put in front. A backslash
  // or a drive letter in the name leaves it as it is.
  EXPECT_EQ(MapFilePath("BAY.MAP     "), "MAPS\\BAY.MAP");
  EXPECT_EQ(MapFilePath("\\X\\BAY.MAP"), "\\X\\BAY.MAP");
  EXPECT_EQ(MapFilePath(".\\BAY.MAP"), ".\\BAY.MAP");
  EXPECT_EQ(MapFilePath("C:BAY.MAP"), "C:BAY.MAP");
}

// ---------------------------------------------------------------- map files

TEST(MapFile, RecordsLabelsAndTheVerticalFactor) {
  TestStation ts;
  // With 200/350, the y values 35, -70 and 3 become 20, -40 and, rounded from 1.71, 2.
  ts.st.view.YAspect = Sng(200.0 / 350.0);
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"F.MAP", 39, 76, 100}}));
  // records may also be spread over lines; blank lines hold nothing
  ts.dir.Write("MAPS/F.MAP", MapText(39.5f, 76.25f, 500,
                                     {"0 0 11 rest of the line is skipped", "10, 35", "", "-7",
                                      "-70", "0 0 6", "3 3", "0 -1 0",
                                      "Long Label Name Cut,39.1,76.2,32", "Two,38.9,76.3,8"}));
  ReadMapList(ts.st);
  ChooseMap(ts.st);
  const MapSlot& s = ts.st.map.Slots[0];
  EXPECT_EQ(s.SlotLat, 39.5f);
  EXPECT_EQ(s.SlotLon, 76.25f);
  EXPECT_EQ(s.SlotScale, 500);
  // The attribute records and the end mark are stored as points as well: two attributes, three
  // points and one end mark make 6.
  ASSERT_EQ(s.SlotPoints, 6);
  const std::vector<std::pair<int, int>> want = {{0, 11}, {10, 20}, {-7, -40}, {0, 6}, {3, 2}, {0, 0}};
  // MapX and MapY count from 1 and the expected list from 0. An attribute is stored with x = 0 and
  // its colour unscaled in y.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(s.MapX[U(i)], want[U(i - 1)].first) << i;
    EXPECT_EQ(s.MapY[U(i)], want[U(i - 1)].second) << i;
  }
  ASSERT_EQ(s.SlotLabels, 2);
  // Label names are cut to 12 characters.
  EXPECT_EQ(s.LabelName[1], "Long Label N");
  EXPECT_EQ(s.LabelMaxRange[2], 8);
  EXPECT_EQ(s.LabelLat[2], 38.9f);
}

TEST(MapFile, AnOversizedFileIsReadUpToTheTablesAndTheRestReported) {
  TestStation ts;
  std::vector<std::string> body{"0 0 11"};
  // With the attribute record this makes 1600 records, 100 more than fit. Record k holds the
  // number k - 1, so the last one kept holds 1499.
  for (int i = 1; i < 1600; ++i) body.push_back(std::to_string(i) + " " + std::to_string(-i));
  body.push_back("0 -1 0");
  for (int i = 1; i <= 120; ++i) body.push_back("L" + std::to_string(i) + ",39,76,64");
  ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"BIG.MAP", 39, 76, 100}}));
  ts.dir.Write("MAPS/BIG.MAP", MapText(39, 76, 1000, body));
  ReadMapList(ts.st);
  ChooseMap(ts.st);
  const MapSlot& s = ts.st.map.Slots[0];
  EXPECT_EQ(s.SlotPoints, kMaxVectors);
  EXPECT_EQ(s.MapX[kMaxVectors], 1499);
  EXPECT_EQ(s.DroppedVectors, 100);
  // the labels after the vectors are still found
  EXPECT_EQ(s.SlotLabels, kMaxLabels);
  EXPECT_EQ(RTrim(s.LabelName[kMaxLabels]), "L99");
  // 99 of the 120 labels fit, and the other 21 are counted.
  EXPECT_EQ(s.DroppedLabels, 21);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(25)),
            "Map: BIG.MAP too large, 100 vector records and 21 labels not read");
}

TEST(MapFile, TruncatedAndEmptyFilesLoadWithoutHarm) {
  // In turn: an empty file, one that ends inside its header, one with scale 0 and a point lacking
  // its y, and one with a label that has a name only.
  for (std::string content : {std::string(""), std::string("39\r\n76\r\n"),
                              MapText(39, 76, 0, {"0 0 11", "5 5", "6"}),
                              MapText(39, 76, 100, {"0 -1 0", "OnlyName"})}) {
    TestStation ts;
    ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"T.MAP", 39, 76, 100}}));
    ts.dir.Write("MAPS/T.MAP", content);
    ReadMapList(ts.st);
    ChooseMap(ts.st);
    // Only upper limits are checked here; the point of the test is that loading such files ends
    // normally.
    EXPECT_LE(ts.st.map.Slots[0].SlotPoints, 2);
    EXPECT_LE(ts.st.map.Slots[0].SlotLabels, 1);
  }
}

TEST(MapFile, ArbitraryContentNeverOverrunsTheTables) {
  // Files of random items: numbers of every size, attribute and label
  // markers, texts, blank lines and stray separators.
  uint32_t seed = 12345;
  auto next = [&] {
    // The unsigned product wraps by definition, so the sequence is the same everywhere. The low 8
    // bits are dropped because they repeat quickly in a generator of this kind.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 1000;
  };
  const std::vector<std::string> items = {"0",   "-1",    "0 -1 0", "0 0 12", "99999999", "-40000",
                                          "1e30", "abc",  ",",      "",       "  ",       "3.5",
                                          "12 -7", "Label,39,76,64", "-", "0 0"};
  for (int file = 0; file < 30; ++file) {
    std::string body;
    const int n = static_cast<int>(next() % 2500);
    // About two in three items end their line and the rest run on after a blank, so records are
    // both split and joined.
    for (int i = 0; i < n; ++i) body += items[next() % items.size()] + (next() % 3 ? "\r\n" : " ");
    TestStation ts;
    ts.dir.Write("MAPLIST.TRV", CatalogText(39, 76, 64, {{"R.MAP", 39, 76, 100}}));
    ts.dir.Write("MAPS/R.MAP", body);
    ReadMapList(ts.st);
    ChooseMap(ts.st);
    const MapSlot& s = ts.st.map.Slots[0];
    // The file number is printed on a failure. The seed is fixed and runs on from file to file, so
    // the same file comes up again in the next run.
    EXPECT_LE(s.SlotPoints, kMaxVectors) << file;
    EXPECT_LE(s.SlotLabels, kMaxLabels) << file;
  }
}

// ---------------------------------------------------------------- views

TEST(MapViews, StoredViewsAndTheHomeView) {
  NestedCatalog c;
  auto& st = c.st;
  c.View(39.1f, 76.6f, 16);
  // The home view and stored view 5 take the same values but are kept apart and recalled by
  // different calls.
  RememberHomeView(st);
  SaveView(st, 5);
  c.View(38, 75, 256);
  RecallView(st, 3);  // empty: nothing happens
  EXPECT_EQ(st.view.ViewRange, 256);
  RecallView(st, 5);
  EXPECT_EQ(st.view.ViewLat, 39.1f);
  EXPECT_EQ(st.view.ViewRange, 16);
  c.View(38, 75, 256);
  RecallHomeView(st);
  EXPECT_EQ(st.view.ViewLon, 76.6f);
  // Recalling also picks the map again. The home view is 6 miles north of the centre and 6 + 16
  // fits BAY (48), whereas the range of 256 had needed WORLD.
  EXPECT_EQ(c.Current(), "BAY.MAP");
}

TEST(MapViews, SaveMapStoresOnlyInThreeFiveSevenOrNine) {
  const std::pair<const char*, int> cases[] = {{"7", 7}, {"1", 0}, {"4", 0}, {"", 0}};
  for (auto [answer, slot] : cases) {
    NestedCatalog c;
    c.View(39.2f, 76.4f, 32);
    // ReadMapList put the start view into number 1. Unless it is cleared, the loop below would
    // find its latitude there.
    c.st.map.SavedView[1] = {};
    // The empty answer pushes no key, so the command has to come back by itself and store nothing.
    if (*answer) c.pf.PushKey(answer);
    SaveMapCommand(c.st);
    // All nine are checked, so a view stored under a wrong number is noticed as well.
    for (int k = 1; k <= 9; ++k) {
      EXPECT_EQ(c.st.map.SavedView[U(k)].lat, k == slot ? 39.2f : 0) << answer << " " << k;
    }
  }
}

// ---------------------------------------------------------------- borders

TEST(MapBorders, CentreMarksOfMapsOfSimilarRange) {
  NestedCatalog c;
  c.View(39, 76.5f, 32);  // BAY (48) is marked in yellow, TOWN (12) too small
  const Screen& s = c.st.scr();
  // The maps share the centre of the view, at pixel 320,175, and the mark is looked for 3 pixels
  // away from it.
  EXPECT_EQ(s.Pixel(320 - 3, 175), 14);
  EXPECT_EQ(s.Pixel(320, 175 + 3), 14);
  c.View(39, 76.5f, 16);  // TOWN (12) in white, BAY (48) too large
  EXPECT_EQ(c.st.scr().Pixel(320 + 3, 175), 15);
}

TEST(MapBorders, ThresholdLimitsAndTheLegend) {
  NestedCatalog c;
  auto& m = c.st.map;
  c.View(39, 76.5f, 64);
  BordersCommand(c.st);
  EXPECT_TRUE(m.BordersOn);
  EXPECT_EQ(m.BorderMinRange, 32);  // cut back to half the view range
  EXPECT_EQ(RTrim(c.st.scr().RowText(24)),
            " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than 32");
  EXPECT_EQ(RTrim(c.st.scr().RowText(25)),
            " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  // BAY (48) is above 32: its border, 125 pixels above the centre, in colour 14
  EXPECT_EQ(c.st.scr().Pixel(320, 175 - 125), 14);
  // Ten halvings from 32 would reach 1/32, but the threshold stops at 0.25.
  for (int i = 0; i < 10; ++i) SmallerBordersCommand(c.st);
  EXPECT_EQ(m.BorderMinRange, 0.25f);
  LargerBordersCommand(c.st);  // 0.5, kept
  EXPECT_EQ(m.BorderMinRange, 0.5f);
  // Ten doublings of 0.5 give 512, set past the command's own limit. The next command brings it
  // back to 32, half the view range of 64.
  for (int i = 0; i < 10; ++i) m.BorderMinRange *= 2;
  LargerBordersCommand(c.st);
  EXPECT_EQ(m.BorderMinRange, 32);
  ClearMapOverlaysCommand(c.st);
  // Clearing the overlays also takes the legend off row 24.
  EXPECT_FALSE(m.BordersOn);
  EXPECT_EQ(RTrim(c.st.scr().RowText(24)), "");
}

// ---------------------------------------------------------------- fit

TEST(MapFit, TakesInTheStationsThatCount) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> positions;
    float lat, lon, range;
  };
  // In the notes, a and c are half the spans of latitude and longitude in degrees. The view goes
  // to the middle of the spans, and the range is the power of two above b: 31 gives 32, 85 gives
  // 128 and 1 gives 2.
  const std::vector<Case> cases = {
      // a = 0.5, c = 0.25: b = 31, range 32
      {{{"3900.00N", "07630.00W"}, {"3800.00N", "07600.00W"}}, 38.5f, 76.25f, 32},
      // wide: c = 2 > 1.3 a: b = 85, range 128
      {{{"3900.00N", "08000.00W"}, {"3830.00N", "07600.00W"}}, 38.75f, 78, 128},
      // one station: b = 1, range 2
      {{{"3900.00N", "07630.00W"}}, 39, 76.5f, 2},
      // ignored: latitude 20 and below, longitude outside 63..100; the
      // hemisphere letters are not read
      {{{"3900.00N", "07630.00W"},
        {"2000.00N", "07630.00W"},
        {"3900.00N", "06300.00W"},
        {"3900.00N", "10000.00W"},
        {"3936.00S", "07630.00E"}},
       39.3f, 76.5f, 32},
  };
  for (const auto& k : cases) {
    TestStation ts;
    auto& t = ts.st.t;
    for (const auto& [lat, lon] : k.positions) {
      // The count goes up first, so the first station becomes entry 1 and entry 0 stays free for
      // the own one.
      ++t.PCount;
      t.PList[U(t.PCount)] = Rec("S" + std::to_string(t.PCount), "231000", '@', "231000", lat, lon, '>');
    }
    // At 50 north and 70 west the own entry is inside the limits, so counting it would shift the
    // centre of every case.
    t.PList[0] = Rec("OWN", "231000", 'z', "231000", "5000.00N", "07000.00W", '-');  // not counted
    FitAllStations(ts.st);
    EXPECT_FLOAT_EQ(ts.st.view.ViewLat, k.lat) << k.positions.size();
    EXPECT_FLOAT_EQ(ts.st.view.ViewLon, k.lon) << k.positions.size();
    EXPECT_EQ(ts.st.view.ViewRange, k.range) << k.positions.size();
  }
}

TEST(MapFit, WithNoStationCountingTheViewStays) {
  TestStation ts;
  // Ten degrees north is below the latitude limit, so the only station in the list is ignored and
  // there is nothing to fit.
  ts.st.t.PList[1] = Rec("S1", "231000", '@', "231000", "1000.00N", "07630.00W", '>');
  ts.st.t.PCount = 1;
  ts.st.view.ViewLat = 38.98f;
  ts.st.view.ViewLon = 76.48f;
  ts.st.view.ViewRange = 64;
  FitAllStations(ts.st);
  EXPECT_EQ(ts.st.view.ViewLat, 38.98f);
  EXPECT_EQ(ts.st.view.ViewLon, 76.48f);
  EXPECT_EQ(ts.st.view.ViewRange, 64);
}

}  // namespace
}  // namespace trov

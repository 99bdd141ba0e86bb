// The view, the cursor, the map catalog and the four map slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trov {

constexpr int kCatalogSize = 141;
constexpr int kCatalogRead = 99;
constexpr int kMapSlots = 4;
constexpr int kMaxVectors = 1500;
constexpr int kMaxLabels = 99;
constexpr int kCapGridSize = 38;  // entries 0..37, of which 0..36 are read
constexpr int kCapGridRead = 37;
constexpr uint32_t kSymbolCell = 1;

// A place a label may take: the text row and column of its first character,
// and the text as it would stand there (a spot may cut it).
struct LabelSpot {
  int row;
  int col;
  std::string text;
};

// A label on the map with the spots it may take, so that it can move when a
// symbol is drawn where it stands.
struct PlacedLabel {
  uint32_t owner = 0;
  bool wins = false;
  std::vector<LabelSpot> spots;
};

struct ViewState {
  float ViewLat = 0;
  float ViewLon = 0;
  float ViewRange = 64;
  float ViewCos = 1;
  float Zoom = 40;
  float LonScale = 1.37143f;
  float CursorStep = 1;
  float ScreenMidY = 175;
  float YAspect = 1;
  float RowHeight = 14;

  float CursorLat = 0, CursorLon = 0;
  float CursorX = 0, CursorY = 0;
  std::string CursorLatText, CursorLonText, CursorPosText;
  bool InfoBoxPending = false;
  bool QthPending = false;
};

struct SavedViewEntry {
  float lat = 0, lon = 0, range = 0;
};

struct MapSlot {
  std::string SlotName;  // 12 characters; empty when never filled
  float SlotLat = 0, SlotLon = 0, SlotScale = 1;
  float SlotUse = 0;
  int SlotPoints = 0;
  int SlotLabels = 0;
  std::array<int16_t, kMaxVectors + 1> MapX{};
  std::array<int16_t, kMaxVectors + 1> MapY{};
  std::array<std::string, kMaxLabels + 1> LabelName;
  std::array<float, kMaxLabels + 1> LabelLat{}, LabelLon{}, LabelMaxRange{};
  // What the file held beyond the tables (reported, never stored).
  int DroppedVectors = 0;
  int DroppedLabels = 0;
};

struct MapState {
  std::string MapListName = "MAPLIST.TRV";
  std::array<std::string, kCatalogSize> MapName;
  std::array<float, kCatalogSize> MapLat{}, MapLon{}, MapRange{};
  int MapCount = 0;
  int CurrentMap = 1;
  int AltMap = 1;
  std::array<SavedViewEntry, 11> SavedView{};
  SavedViewEntry HomeView;
  std::array<MapSlot, kMapSlots> Slots;
  int NextSlot = 0;
  int ShownSlot = 0;
  bool MapFound = false;
  bool BordersOn = false;
  float BorderMinRange = 256;

  // feature flags
  bool ShowVectors = true, ShowBoundaries = true, ShowCalls = true, DimColours = false,
       ShowHeadings = true, ShowLabels = true, ShowRoads = true, ShowWater = true, TintOn = false;
  int TextFg = 15, TextBg = 0;
  int DrawColour = 15;  // polyline state persists across redraws
  bool DrawVisible = true;

  bool ShowAllSymbols = true;
  std::string SelectedSymbol;
  int LastDfPattern = 0;
  bool SelectedListShown = false;  // the POSITIONS list of one symbol is up

  std::array<std::string, kCapGridSize> CapGrid;
  // Set by a load that had to drop part of its file; shown once the map is up.
  std::string LoadNotice;
  // Whose label each text cell of the map holds (0: none; kSymbolCell: a
  // symbol's pixels), so that no label is written over another or over a
  // symbol; cleared with every redraw, as are the labels placed.
  std::array<uint32_t, 25 * 80> LabelCells{};
  std::vector<PlacedLabel> Labels;
  // A map file that is empty, binary or cut short: named on row 1 once the
  // map is up; each is said on stderr once.
  std::string FileNotice;
  std::vector<std::string> FaultsSaid;
};

}  // namespace trov

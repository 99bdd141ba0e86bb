#include "map/draw.h"

#include <algorithm>
#include <cmath>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/geodesy.h"
#include "map/labels.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// The vectors of a slot, each coordinate one multiply and one add away from
// its pixel. The pen lifts at every attribute record; the colour and
// visibility it sets carry on to the next redraw.
void DrawVectors(Station& st, const MapSlot& slot) {
  auto& v = st.view;
  auto& m = st.map;
  // The factors are worked out once for the whole slot. MapX / SlotScale is the offset in degrees
  // east of SlotLon.
  const float kY = v.Zoom / slot.SlotScale;
  const float kX = kY * v.LonScale;
  const float x0 = LonToX(v, slot.SlotLon);
  const float y0 = LatToY(v, slot.SlotLat);
  Screen& s = st.scr();
  bool pen = false;
  float px = 0, py = 0;
  // Records count from 1, and the limit keeps the loop inside the arrays.
  const int n = std::min(slot.SlotPoints, kMaxVectors);
  for (int k = 1; k <= n; ++k) {
    // MapX of 0 marks an attribute record with the feature code in MapY, so a plotted point cannot
    // have MapX 0.
    if (slot.MapX[U(k)] == 0) {
      m.DrawColour = slot.MapY[U(k)];
      // DrawColour goes in as the raw code and comes back as the colour to draw with, possibly
      // dimmed.
      FeatureStyle(st, m.DrawColour, m.DrawVisible);
      pen = false;
      continue;
    }
    const float x = slot.MapX[U(k)] * kX + x0;
    const float y = slot.MapY[U(k)] * kY + y0;
    if (pen && m.DrawVisible) s.Line(px, py, x, y, m.DrawColour);
    px = x;
    py = y;
    pen = true;
  }
}
}  // namespace

void Redraw(Station& st) {
  auto& v = st.view;
  auto& m = st.map;
  st.scr().Clear();
  ClearLabels(st);
  v.Zoom = 10000 / v.ViewRange;
  v.LonScale = 1.37143f * v.ViewCos;
  v.CursorStep = v.Zoom * v.YAspect;
  const int shown = std::clamp(m.ShownSlot, 0, kMapSlots - 1);
  MapSlot& slot = m.Slots[U(shown)];
  st.At(1, 54, " ReDrawing " + PadCut(m.MapName[U(m.CurrentMap)], 12));
  DrawLabels(st);
  st.RenewTimeTexts();
  // Below 320 / SlotScale miles the map's own resolution is used up.
  if (m.ShowVectors && slot.SlotScale > 0 && 320 / slot.SlotScale <= v.ViewRange)
    DrawVectors(st, slot);
  slot.SlotUse += 1;

  std::string bar = "|<--" + NumPrint(v.ViewRange) + "Statute Mi -->";
  st.At(25, 16, PadCut(bar, 24) + "|");
  st.Frame(120, 348 * v.YAspect, 320, 349 * v.YAspect, 14);
  ShowFeaturesOff(st);
  ShowBorders(st);
  st.At(25, 54, "Track Memory is" + NumPrint(Int(st.files.TrackCount / 2)) + "% full.");
}

void DrawLabels(Station& st) {
  auto& m = st.map;
  if (!m.ShowLabels) return;
  const int shown = std::clamp(m.ShownSlot, 0, kMapSlots - 1);
  const MapSlot& slot = m.Slots[U(shown)];
  const double ya = st.view.YAspect;
  for (int j = 1; j <= std::min(slot.SlotLabels, kMaxLabels); ++j) {
    if (slot.LabelMaxRange[U(j)] < st.view.ViewRange) continue;
    const double x = LonToX(st.view, slot.LabelLon[U(j)]);
    const double y = LatToY(st.view, slot.LabelLat[U(j)]);
    const std::string t = LabelSymbol(st, x, y, RTrim(slot.LabelName[U(j)]));
    if (!LabelOnScreen(st, x, y, t)) continue;
    // left of the point, else right of it, else a row above or below
    const int row = static_cast<int>(Cint(y / (14 * ya)));
    const int left = static_cast<int>(Cint(x / 8 - static_cast<double>(t.size())));
    const int right = static_cast<int>(Cint(x / 8 + 2));
    PlaceLabel(st,
               {{row, left, t}, {row, right, t}, {row - 1, left, t}, {row + 1, left, t}, {row - 1, right, t},
                {row + 1, right, t}},
               TownLabelOwner(j), false);
  }
}

std::string LabelSymbol(Station& st, double x, double y, const std::string& text) {
  if (text.empty() || text[0] != '$') return text;
  // "$" + symbol + colour digit (0-9, A-F) puts a symbol on the point
  const char sym = At(text, 2);
  const char cc = At(text, 3);
  int colour = cc < 'A' ? static_cast<int>(Val(std::string(1, cc))) : cc - 55;
  if (colour < 0 || colour > 15) colour = 15;
  PlaceSymbol(st, '/', sym, x, y, colour);
  return Mid(text, 4);
}

bool LabelOnScreen(Station& st, double x, double y, const std::string& text) {
  const double ya = st.view.YAspect;
  const double len = static_cast<double>(text.size());
  return 28 * ya < y && y < 349 * ya && 8 * len + 8 < x && x < 632;
}

void DrawMapLabel(Station& st, double x, double y, const std::string& text, int shift) {
  const std::string t = LabelSymbol(st, x, y, text);
  if (!LabelOnScreen(st, x, y, t)) return;
  const double ya = st.view.YAspect;
  const double len = static_cast<double>(t.size());
  st.At(static_cast<int>(Cint(y / (14 * ya) - shift)), static_cast<int>(Cint(x / 8 - len)), t);
}

void FeatureStyle(Station& st, int& code, bool& visible) {
  const auto& m = st.map;
  visible = true;
  if ((code == 12 || code == 4 || code == 7) && !m.ShowRoads) visible = false;
  if ((code == 11 || code == 3) && !m.ShowWater) visible = false;
  if (code == 6 && !m.ShowBoundaries) visible = false;
  // Must follow the visibility tests, which look at the code as given. Code 12 becomes 4 and 11
  // becomes 3; codes up to 8 stay.
  if (code > 8 && (m.BordersOn || m.DimColours)) code -= 8;
}

void FeaturesMenu(Station& st) {
  auto& m = st.map;
  std::string a =
      MenuPrompt(st, "Select: All, Boarders, Calls, Dim, Heading/DF, Labels, Roads, Water, Tint");
  // The blanked rows are not restored if the answer is empty, as no redraw follows.
  st.At(1, 18, Blanks(32));
  st.At(25, 1, Blanks(80));
  if (a.empty()) return;
  // Turning calls, headings or labels on merely adds to the picture, so those cases draw over it
  // and return. The other cases, and turning these off, go on to the redraw at the end.
  switch (a[0]) {
    case 'A':
      m.ShowVectors = !m.ShowVectors;
      if (m.ShowVectors) {
        m.ShowBoundaries = m.ShowCalls = m.ShowHeadings = m.ShowLabels = m.ShowRoads =
            m.ShowWater = true;
        m.DimColours = false;
      } else {
        // Turning all off leaves the flags for boundaries, calls and headings as they were.
        m.ShowLabels = m.ShowRoads = m.ShowWater = false;
      }
      break;
    case 'B': m.ShowBoundaries = !m.ShowBoundaries; break;
    case 'C':
      m.ShowCalls = !m.ShowCalls;
      if (m.ShowCalls) return PlotAllStations(st);
      break;
    case 'D': m.DimColours = !m.DimColours; break;
    case 'H':
      m.ShowHeadings = !m.ShowHeadings;
      if (m.ShowHeadings) return PlotAllStations(st);
      break;
    case 'L':
      m.ShowLabels = !m.ShowLabels;
      if (m.ShowLabels) return DrawLabels(st);
      break;
    case 'R': m.ShowRoads = !m.ShowRoads; break;
    case 'W': m.ShowWater = !m.ShowWater; break;
    case 'T':
      m.TintOn = !m.TintOn;
      m.TextFg = m.TintOn ? 8 : 15;
      m.TextBg = m.TintOn ? 15 : 0;
      st.scr().SetColours(m.TextFg, m.TextBg);
      break;
    default: break;
  }
  ChooseMap(st);
}

void ShowFeaturesOff(Station& st) {
  const auto& m = st.map;
  std::string off;
  if (!m.ShowVectors) off += "A ";
  if (!m.ShowBoundaries) off += "B ";
  if (!m.ShowCalls) off += "C ";
  if (!m.ShowHeadings) off += "H ";
  if (!m.ShowLabels) off += "L ";
  if (!m.ShowRoads) off += "R ";
  if (!m.ShowWater) off += "W ";
  // With nothing off, the top row is left untouched. The letters are the menu's own keys; dimming
  // and tint are not reported.
  if (off.empty()) return;
  st.At(1, 18, " Features OFF = " + off);
  st.Frame(136, 0, 384, 14 * st.view.YAspect - 1, 14);
}

void ShowCapGrid(Station& st) {
  auto& m = st.map;
  auto& v = st.view;
  Screen& s = st.scr();
  // The first entry tells whether the table is loaded: once it begins with ALB the file is not
  // read again. A failed read leaves the table as it was, and a later call tries again.
  if (Left(m.CapGrid[0], 3) != "ALB") {
    if (auto lines = TrapReadLines(st, "CAPGRID.dat")) {
      for (int i = 0; i < kCapGridRead; ++i)
        m.CapGrid[U(i)] = U(i) < lines->size() ? PadCut((*lines)[U(i)], 24) : std::string();
    }
  }
  const float ya = v.YAspect;
  if (v.ViewRange <= 64) {
    // The quarter-degree lattice, eighth-degree dotted lines when close in.
    const float latOff = Sng(v.ViewLat - Int(v.ViewLat));
    const float lonOff = Sng(v.ViewLon - Int(v.ViewLon));
    auto pattern = [&](int j) -> uint16_t {
      // Even steps are quarter degrees and drawn solid. Odd ones are dotted up to a range of 16,
      // and beyond that get an empty pattern.
      if (j % 2 == 0) return 0xFFFF;
      return v.ViewRange <= 16 ? 4369 : 0;
    };
    // The bound on the steps keeps a degenerate scale from looping forever.
    for (int j = 0; j <= 8 * 360; ++j) {
      const float k = j * 0.125f;
      const float x1 = (lonOff + k) * v.Zoom * v.LonScale + 320;
      const float x2 = (lonOff - k) * v.Zoom * v.LonScale + 320;
      s.Line(x1, 0, x1, 350 * ya, 13, pattern(j));
      s.Line(x2, 0, x2, 350 * ya, 13, pattern(j));
      if (!(x1 < 9999)) break;
    }
    for (int j = 0; j <= 8 * 180; ++j) {
      const float k = j * 0.125f;
      const float y1 = ya * (latOff + k) * v.Zoom + v.ScreenMidY;
      const float y2 = (latOff - k) * v.Zoom * ya + v.ScreenMidY;
      s.Line(0, y1, 640, y1, 13, pattern(j));
      s.Line(0, y2, 640, y2, 13, pattern(j));
      if (!(y1 < 9999 * ya)) break;
    }
  }
  // Other screens get the lattice without the named grids.
  if (st.ui.CurrentScreen != "MAP") return;
  int cursorGrid = -1;
  // Unpacks an entry from fixed columns: north and west edges, then the number of columns and rows
  // of quarter-degree cells. A north edge of 43 with 4 rows puts the south edge at 42.
  auto edges = [&](const std::string& e, float& north, float& west, float& south, float& east,
                   int& rows, int& cols) {
    north = Sng(Val(Cols(e, 8, 12)));
    west = Sng(Val(Cols(e, 14, 18)));
    rows = static_cast<int>(Val(Cols(e, 23, 24)));
    cols = static_cast<int>(Val(Cols(e, 20, 21)));
    south = north - rows * 0.25f;
    east = west - cols * 0.25f;
  };
  for (int i = 0; i < kCapGridRead; ++i) {
    const std::string& e = m.CapGrid[U(i)];
    if (Trim(e).empty()) continue;  // a short file leaves blank entries
    float north, west, south, east;
    int rows, cols;
    edges(e, north, west, south, east, rows, cols);
    // Longitude is positive to the west, so the east edge is the smaller number. If grids overlap,
    // the last one holding the cursor is numbered.
    if (east < v.CursorLon && v.CursorLon < west && south < v.CursorLat && v.CursorLat < north)
      cursorGrid = i;
    s.Box(LonToX(v, west), LatToY(v, north), LonToX(v, east), LatToY(v, south), 14);
    if (v.ViewRange > 64) DrawMapLabel(st, LonToX(v, east), LatToY(v, south), Left(e, 6), 1);
  }
  if (v.ViewRange > 64 || cursorGrid < 0) return;
  float north, west, south, east;
  int rows, cols;
  edges(m.CapGrid[U(cursorGrid)], north, west, south, east, rows, cols);
  int n = 0;
  // Cells are numbered west to east, row by row from the north; with 4 columns the second row
  // starts at 5. The point passed is the cell's south-east corner, and since the label ends left
  // of it and one row up, the number lands inside the cell.
  for (int r = 1; r <= rows; ++r) {
    const float y = LatToY(v, north - r * 0.25f);
    for (int c = 1; c <= cols; ++c) {
      const float x = LonToX(v, west - c * 0.25f);
      ++n;
      DrawMapLabel(st, x, y, Right("   " + std::to_string(n), 3), 1);
    }
  }
}

}  // namespace trov

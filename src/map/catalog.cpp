#include "map/catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/basic.h"
#include "core/items.h"
#include "core/startfail.h"
#include "core/station.h"
#include "map/draw.h"
#include "map/geodesy.h"
#include "platform/datadir.h"
#include "platform/escapes.h"
#include "platform/files.h"
#include "tnc/tnc.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// The power of two at or below a range (a range that is not positive counts as 1).
float PowerOfTwoBelow(double r) {
  // NaN fails the first test as well, so log gets a positive finite number. A range of 100 has a
  // base-2 logarithm of 6.64, cut to 6, and gives 64.
  if (!(r > 0) || !std::isfinite(r)) r = 1;
  return Sng(std::pow(2.0, Int(std::log(r) / std::log(2.0))));
}
}  // namespace

std::string MapFilePath(const std::string& catalogName) {
  std::string name = RTrim(catalogName);
  // A leading backslash or dot, or a drive letter with its colon, marks a full path; a plain ROADS
  // becomes MAPS\ROADS.
  if (!name.empty() && (name[0] == '\\' || name[0] == '.')) return name;
  if (name.size() >= 2 && name[1] == ':') return name;
  return "MAPS\\" + name;
}

namespace {
// A catalog line no text editor writes: control bytes, the end-of-file mark among them.
bool BinaryLine(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c < 32 && c != '\t') || c == 127;
  });
}

// The catalog's lines. An end-of-file mark with entries after it is a byte
// of a binary line, not the end: the entries that follow still count.
std::optional<std::vector<std::string>> CatalogLines(Station& st, const std::string& name) {
  auto all = st.pf.files().ReadAll(name);
  if (!all) return std::nullopt;
  const size_t mark = all->find(kDosEof);
  const bool more = mark != std::string::npos &&
                    all->find_first_not_of(std::string("\x1a \t\r\n", 5), mark) != std::string::npos;
  return SplitLines(*all, !more);
}
}  // namespace

void ReadMapList(Station& st) {
  auto& m = st.map;
  auto lines = CatalogLines(st, m.MapListName);
  if (!lines) {
    st.scr().Clear();
    st.At(1, 1, "Can't run without " + m.MapListName + " file!");
    StartupFailure(st, "can't run without " + m.MapListName,
                   FileProblem(st.pf.files(), m.MapListName), 1);
  }
  // Lines 1-3: the default view, each a leading number; line 4 unused.
  auto num = [&](size_t i) { return i < lines->size() ? Sng(LineItems((*lines)[i]).Number()) : 0.0f; };
  st.view.ViewLat = num(0);
  st.view.ViewLon = num(1);
  float startRange = num(2);
  m.SavedView[1] = {st.view.ViewLat, st.view.ViewLon, startRange};
  size_t ln = 4;
  while (ln < lines->size() && (*lines)[ln] != "* BEGIN *") ++ln;
  ++ln;
  st.view.ViewRange = PowerOfTwoBelow(startRange);
  st.view.CursorLat = st.view.ViewLat;
  st.view.CursorLon = st.view.ViewLon;
  int i = 1;
  for (; i <= kCatalogRead && ln < lines->size(); ++ln) {
    // blank lines hold no entry (item reading passes over them)
    if (Trim((*lines)[ln]).empty()) continue;
    // nor does a line of binary bytes: the entries after it still count
    if (BinaryLine((*lines)[ln])) {
      std::fprintf(stderr, "trov: %s line %zu is not a map entry (binary: %s); skipped\n",
                   m.MapListName.c_str(), ln + 1, Printable((*lines)[ln].substr(0, 40)).c_str());
      continue;
    }
    LineItems in((*lines)[ln]);
    std::string name = in.Item();
    m.MapName[U(i)] = PadCut(name, 12);
    m.MapLat[U(i)] = Sng(in.Number());
    m.MapLon[U(i)] = Sng(in.Number());
    m.MapRange[U(i)] = Sng(in.Number());
    // a name beginning with "*" is commented out: the next entry overwrites it
    if (name.empty() || name[0] != '*') {
      m.MapCount = i;
      ++i;
    }
  }
  if (i >= 98) {
    st.scr().Clear();
    st.At(12, 25, "Too many MAPS in MAPLIST.map file");
    st.At(14, 16, "Remove mapnames for maps you dont need from the file.");
    PlainPause(st, 4);
  }
}

void ChooseMap(Station& st) {
  auto& m = st.map;
  auto& v = st.view;
  // Map 1 is the fallback when no map holds the view.
  m.CurrentMap = 1;
  st.ui.CurrentScreen = "MAP";
  // Must follow any change of ViewLat and precede the tests, which use it to turn degrees of
  // longitude into miles; at latitude 60 a degree counts 30.
  v.ViewCos = Sng(std::cos(v.ViewLat / 57.296));
  // The last fitting entry wins, so the order of the list decides. With a view range of 32 and a
  // map range of 128, centres 1 degree of latitude apart fit (60 + 32 = 92), 2 degrees do not
  // (152).
  for (int i = 1; i <= m.MapCount; ++i) {
    // the whole view square must lie strictly inside the map's square
    if (std::fabs(v.ViewLon - m.MapLon[U(i)]) * 60 * v.ViewCos + v.ViewRange < m.MapRange[U(i)] &&
        std::fabs(v.ViewLat - m.MapLat[U(i)]) * 60 + v.ViewRange < m.MapRange[U(i)]) {
      // AltMap gets the match before the final one: if maps 1, 4 and 9 fit, CurrentMap ends as 9
      // and AltMap as 4. When none fits, AltMap keeps its old value.
      m.AltMap = m.CurrentMap;
      m.CurrentMap = i;
    }
  }
  ShowMap(st);
}

void ShowBorders(Station& st) {
  auto& m = st.map;
  auto& v = st.view;
  for (int i = 1; i <= m.MapCount; ++i) {
    const float range = m.MapRange[U(i)];
    const float x = LonToX(v, m.MapLon[U(i)]);
    const float y = LatToY(v, m.MapLat[U(i)]);
    // At a view range of 64, maps between 32 and 128, ends excluded, get a centre cross even with
    // borders off.
    if (v.ViewRange / 2 < range && range < 2 * v.ViewRange) {
      const int c = range >= v.ViewRange ? 14 : 15;
      st.scr().Line(x - 3, y, x + 3, y, c);
      st.scr().Line(x, y - 3, x, y + 3, c);
    }
    if (!m.BordersOn) continue;
    // The limits are written back, so repeated halving or doubling stops here and the legend shows
    // the limited value. The upper limit comes last and wins for views under half a mile.
    if (m.BorderMinRange < 0.25f) m.BorderMinRange = 0.25f;
    if (m.BorderMinRange > v.ViewRange / 2) m.BorderMinRange = v.ViewRange / 2;
    // Half the height in pixels: range / 60 degrees of latitude at the scale LatToY uses.
    const float h = range * v.Zoom * v.YAspect / 60;
    const float w = h / (v.YAspect * 400) * 640 * v.ViewCos;
    // Later tests override earlier ones, so the colour changes at each doubling: a range of 100
    // ends as 12.
    int colour = 15;
    if (range > 8) colour = 9;
    if (range > 16) colour = 10;
    if (range > 32) colour = 14;
    if (range > 64) colour = 12;
    if (range > 128) colour = 11;
    if (range > 256) colour = 13;
    if (range > m.BorderMinRange) {
      st.Frame(x - w, y - h, x + w, y + h, colour);
      if (range > v.ViewRange / 4) DrawMapLabel(st, x + w, y + h, RTrim(m.MapName[U(i)]), 1);
    }
  }
  if (m.BordersOn) {
    st.At(24, 1,
          " Showing BORDERS of all MAPS in  MAPLIST.MAP file with ranges greater than" +
              NumPrint(m.BorderMinRange));
    st.At(25, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
    st.Frame(0, 23 * st.RowHeight(), 639, 25 * st.RowHeight() - 1, 14);
  }
}

void FitAllStations(Station& st) {
  float maxLat = 0, maxLon = 0, minLat = 60, minLon = 99;
  bool any = false;
  // Record 0, the own report in SetOwnGridReport, is left out.
  for (int i = 1; i <= st.t.PCount && i <= kMaxP + 1; ++i) {
    const std::string& rec = st.t.PList[U(i)];
    // hemisphere letters are not looked at: the fit is meant for one quadrant
    const float lat = Sng(Val(Cols(rec, 26, 27)) + Val(Cols(rec, 28, 32)) / 60);
    const float lon = Sng(Val(Cols(rec, 35, 37)) + Val(Cols(rec, 38, 42)) / 60);
    // Also drops records without a position, which read as 0.
    if (!(lat > 20 && lon > 63 && lon < 100)) continue;
    any = true;
    if (lat > maxLat) maxLat = lat;
    if (lon > maxLon) maxLon = lon;
    if (lat < minLat) minLat = lat;
    if (lon < minLon) minLon = lon;
  }
  // Nothing to fit: the start extremes would put the view on the pole.
  if (!any) return;
  const float a = std::fabs(maxLat - minLat) / 2;
  const float c = std::fabs(maxLon - minLon) / 2;
  // Half the spread in miles plus 1, at 60 miles a degree of latitude and 42 of longitude.
  // Longitude governs once its spread exceeds 1.3 times the other.
  const float b = a * 1.3f < c ? c * 42 + 1 : a * 60 + 1;
  // The power of two above b: spreads of 1 degree each way give 61, hence 64. A lone station gives
  // b = 1 and a range of 2.
  st.view.ViewRange = Sng(std::pow(2.0, Int(std::log(double(b)) / std::log(2.0)) + 1));
  st.view.ViewLat = minLat + a;
  st.view.ViewLon = minLon + c;
}

void SaveView(Station& st, int k) {
  if (k < 0 || k > 10) return;
  st.map.SavedView[U(k)] = {st.view.ViewLat, st.view.ViewLon, st.view.ViewRange};
}

void RecallView(Station& st, int k) {
  if (k < 0 || k > 10) return;
  const auto& s = st.map.SavedView[U(k)];
  // Latitude 0 marks an empty slot and leaves the view as it is.
  if (s.lat == 0) return;
  st.view.ViewLat = s.lat;
  st.view.ViewLon = s.lon;
  st.view.ViewRange = s.range;
  ChooseMap(st);
}

void RememberHomeView(Station& st) {
  st.map.HomeView = {st.view.ViewLat, st.view.ViewLon, st.view.ViewRange};
}

void RecallHomeView(Station& st) {
  // No test for an empty slot here: whatever HomeView holds becomes the view.
  st.view.ViewLat = st.map.HomeView.lat;
  st.view.ViewLon = st.map.HomeView.lon;
  st.view.ViewRange = st.map.HomeView.range;
  ChooseMap(st);
}

void ShowDefaultMapNotice(Station& st) {
  if (!st.view.QthPending) return;
  st.At(23, 1, "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.TRV file **");
  st.scr().Write("** Non-US stations should use text editor to center this map on your country **");
  st.Frame(0, 22 * st.RowHeight(), 639, 24 * st.RowHeight() - 1, 14);
}

// ---------------------------------------------------------------- commands

void ChangeRange(Station& st, float factor) {
  // The factor must not be 0, because Redraw divides by ViewRange.
  st.view.ViewRange *= factor;
  st.view.ViewLat = st.view.CursorLat;
  st.view.ViewLon = st.view.CursorLon;
  ChooseMap(st);
}

void FitAllCommand(Station& st) {
  FitAllStations(st);
  ChooseMap(st);
}

void AltMapCommand(Station& st) {
  auto& m = st.map;
  m.ShowAllSymbols = true;
  // ChooseMap would pick the map afresh and undo the swap, so ShowMap is called directly. A second
  // call swaps back.
  std::swap(m.CurrentMap, m.AltMap);
  ShowMap(st);
}

void BordersCommand(Station& st) {
  st.map.BordersOn = !st.map.BordersOn;
  ShowBorders(st);
}

void SmallerBordersCommand(Station& st) {
  // A lower limit can just add frames, so drawing over the screen is enough; raising it must
  // remove some, hence the full redraw in LargerBordersCommand.
  st.map.BorderMinRange /= 2;
  ShowBorders(st);
}

void LargerBordersCommand(Station& st) {
  st.map.BorderMinRange *= 2;
  ChooseMap(st);
}

void ClearMapOverlaysCommand(Station& st) {
  st.map.ShowAllSymbols = true;
  st.map.BordersOn = false;
  ChooseMap(st);
}

void SaveMapCommand(Station& st) {
  std::string a = MenuPrompt(st, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  int k = static_cast<int>(Val(a));
  // Other answers, including text that reads as 0, save nothing. Slot 1 holds the start view from
  // ReadMapList.
  if (k == 3 || k == 5 || k == 7 || k == 9) SaveView(st, k);
}

}  // namespace trov

// The four map slots: loading a map file into one and showing the map.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/items.h"
#include "core/startfail.h"
#include "core/station.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/draw.h"
#include "map/plot.h"
#include "map/select.h"
#include "platform/datadir.h"
#include "platform/escapes.h"
#include "platform/files.h"
#include "tnc/tnc.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// Items read across line ends, as the map files are written: a record may
// sit on one line or be spread over several, and blank lines hold nothing.
class FileItems {
 public:
  // Keeps a reference to the lines, so the vector must outlive the reader. If the file has no more
  // than first lines, there are simply no items.
  FileItems(const std::vector<std::string>& lines, size_t first) : lines_(lines), next_(first) {
    last_ = lines.size();
    while (last_ > first && Trim(lines[last_ - 1]).empty()) --last_;
  }
  bool AtEnd() {
    Fill();
    return cur_.AtEnd();
  }
  double Number() {
    Fill();
    return cur_.Number();
  }
  std::string Item() {
    Fill();
    return cur_.Item();
  }
  // Drops the rest of the current line; the next read fetches a new one through Fill.
  void SkipLine() { cur_ = LineItems(""); }

 private:
  void Fill() {
    while (cur_.AtEnd() && next_ < last_) cur_ = LineItems(lines_[next_++]);
  }
  const std::vector<std::string>& lines_;
  size_t next_;
  size_t last_;
  LineItems cur_{""};
};

// Clamping comes before the cast because converting an out-of-range double to int16_t is
// undefined: 40000 becomes 32767. NaN and infinity become 0.
int16_t Clamp16(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(Cint(v), -32768.0, 32767.0));
}

// Reads one label into slot index j (or nowhere when j is 0).
void ReadLabel(FileItems& in, MapSlot* slot, int j) {
  // All four items are read before slot is tested, so a label that finds no room is still consumed
  // and the next one starts at its name.
  std::string name = in.Item();
  float lat = Sng(in.Number());
  float lon = Sng(in.Number());
  float range = Sng(in.Number());
  if (!slot) return;
  slot->LabelName[U(j)] = PadCut(name, 12);
  slot->LabelLat[U(j)] = lat;
  slot->LabelLon[U(j)] = lon;
  slot->LabelMaxRange[U(j)] = range;
}
}  // namespace

namespace {
// A map file that is empty, binary or cut short: its name on row 1 once the
// map is up, and the reason on stderr (once for each file).
void MapFileFault(Station& st, const std::string& path, const std::string& reason) {
  auto& m = st.map;
  const std::string word = reason.substr(0, reason.find(' '));
  m.FileNotice = Printable(path) + " " + word;
  if (std::find(m.FaultsSaid.begin(), m.FaultsSaid.end(), path) != m.FaultsSaid.end()) return;
  m.FaultsSaid.push_back(path);
  const std::string host = st.pf.files().Resolve(path);
  const char* drawn = word == "truncated" ? "drawn as far as it goes" : "nothing of it is drawn";
  std::fprintf(stderr, "trov: map file %s is %s; %s\n", Printable(host.empty() ? path : host).c_str(),
               reason.c_str(), drawn);
}
}  // namespace

void LoadMap(Station& st) {
  auto& m = st.map;
  const std::string& name = m.MapName[U(m.CurrentMap)];
  st.At(25, 1,
        "   ******   LOADING  NEW  MAP  (" + RTrim(name) + ")  INTO  ON-LINE  MEMORY   ******   ");
  st.Frame(0, 24 * st.RowHeight(), 639, 25 * st.RowHeight() - 1, 11);

  const std::string path = MapFilePath(name);
  st.core.ScratchFileName = path;
  int error = 0;
  std::optional<std::vector<std::string>> lines;
  TextShape shape;
  if (auto all = st.pf.files().ReadAll(path, &error)) {
    shape = ShapeOfText(*all);
    if (shape.binary) {
      // nothing in it can be taken for vectors: drawn as a missing file is
      MapFileFault(st, path, TextFault(shape));
      m.ShownSlot = 0;
      return;
    }
    lines = SplitLines(*all);
  }
  if (!lines) {
    // Other faults are reported by the trap; either way slot 0 is drawn and
    // the load is tried again at the next ShowMap.
    if (error != err::kFileNotFound && error != err::kPathNotFound) Trap(st, error, path);
    m.ShownSlot = 0;
    PlainPause(st, 1);
    return;
  }

  // Once all four are filled every load replaces the least used slot.
  const bool replacing = m.NextSlot > kMapSlots - 1;
  if (replacing) {
    int best = 0;
    for (int s = 1; s < kMapSlots; ++s)
      if (m.Slots[U(s)].SlotUse < m.Slots[U(best)].SlotUse) best = s;
    m.NextSlot = best;
    for (auto& s : m.Slots) s.SlotUse = 1;
  }
  const int slotIndex = m.NextSlot;
  MapSlot& slot = m.Slots[U(slotIndex)];
  m.MapFound = true;

  auto header = [&](size_t i) { return i < lines->size() ? Sng(LineItems((*lines)[i]).Number()) : 0.0f; };
  slot.SlotLat = header(0);
  slot.SlotLon = header(1);
  slot.SlotScale = header(2);

  const float yAspect = st.view.YAspect;
  FileItems in(*lines, 8);
  int n = 0;
  slot.DroppedVectors = 0;
  slot.DroppedLabels = 0;
  slot.SlotLabels = 0;
  bool labels = false;
  bool cut = shape.endsMidLine || lines->size() < 8;
  while (!in.AtEnd()) {
    const double x = in.Number();
    if (in.AtEnd()) {
      cut = true;  // a lone X at the end of the file is no record
      break;
    }
    const double v = in.Number();
    const bool attribute = Clamp16(x) == 0;
    const bool room = n < kMaxVectors;
    int16_t y = Clamp16(v * yAspect);
    if (attribute && !in.AtEnd()) {
      y = Clamp16(in.Number());
      in.SkipLine();
      if (v == -1) labels = true;
    }
    if (room) {
      ++n;
      slot.MapX[U(n)] = Clamp16(x);
      slot.MapY[U(n)] = y;
    } else if (!labels) {
      ++slot.DroppedVectors;
    }
    if (labels) break;
  }
  if (labels) {
    int j = 0;
    while (!in.AtEnd()) {
      if (j < kMaxLabels) {
        ++j;
        ReadLabel(in, &slot, j);
      } else {
        ReadLabel(in, nullptr, 0);
        ++slot.DroppedLabels;
      }
    }
    slot.SlotLabels = j;
  }
  slot.SlotPoints = n;
  slot.SlotName = name;
  m.ShownSlot = slotIndex;
  m.NextSlot = replacing ? kMapSlots : slotIndex + 1;

  if (shape.blank) {
    MapFileFault(st, path, "empty");
  } else if (cut) {
    MapFileFault(st, path, lines->size() < 8 ? "truncated in its header (" + std::to_string(lines->size()) + " of 8 lines)"
                                              : "truncated (its last record is cut short)");
  }
  m.LoadNotice.clear();
  if (slot.DroppedVectors > 0 || slot.DroppedLabels > 0) {
    std::string what;
    if (slot.DroppedVectors > 0) what = std::to_string(slot.DroppedVectors) + " vector records";
    if (slot.DroppedLabels > 0)
      what += (what.empty() ? "" : " and ") + std::to_string(slot.DroppedLabels) + " labels";
    m.LoadNotice = "Map: " + RTrim(name) + " too large, " + what + " not read";
  }
}

namespace {
// What stands over the drawn map: the cursor, the stations, the hooked one
// and the boxes of the moment.
void DrawOverMap(Station& st) {
  DrawCursor(st);
  PlotAllStations(st);
  ShowHookedStation(st);
  if (st.view.QthPending) ShowQthPrompt(st);
  if (!st.map.ShowAllSymbols) ShowSymbolSelection(st);
}
}  // namespace

void RepaintMap(Station& st) {
  Redraw(st);
  DrawOverMap(st);
}

void ShowMap(Station& st) {
  auto& m = st.map;
  auto& v = st.view;
  m.ShownSlot = -1;
  for (int s = 0; s < kMapSlots; ++s)
    if (m.Slots[U(s)].SlotName == m.MapName[U(m.CurrentMap)]) m.ShownSlot = s;
  if (m.ShownSlot == -1) LoadMap(st);
  // Before any map has loaded, a catalog entry whose file is missing or
  // unreadable gives way to the next one that loads.
  for (int i = 1; !m.MapFound && i <= m.MapCount; ++i) {
    if (i == m.CurrentMap) continue;
    const int tried = m.CurrentMap;
    m.CurrentMap = i;
    LoadMap(st);
    if (!m.MapFound) m.CurrentMap = tried;
  }
  if (!m.MapFound) {
    st.scr().Clear();
    st.At(1, 1, "Can't find MAPS!  Did you use PKUNZIP -d when you installed TROV???");
    const std::string why = m.MapCount > 0
                                ? FileProblem(st.pf.files(), MapFilePath(m.MapName[U(m.CurrentMap)]))
                                : st.pf.files().Resolve(m.MapListName) + ": lists no maps";
    StartupFailure(st, "no map file of " + m.MapListName + " could be opened", why, 1);
  }
  v.ViewRange = std::clamp(v.ViewRange, 0.125f, 8192.0f);
  Redraw(st);
  if (st.cfg.TncMode != "TNC") st.At(1, 24, "POSITS retrieved at Default Positions");
  v.CursorLat = v.ViewLat;
  v.CursorLon = v.ViewLon;
  DrawOverMap(st);
  st.ui.MsgShown = false;
  if (!m.LoadNotice.empty()) {
    st.At(25, 1, PadCut(m.LoadNotice, 80));
    m.LoadNotice.clear();
  }
  if (!m.FileNotice.empty()) {
    st.At(1, 17, PadCut(m.FileNotice, 35));
    m.FileNotice.clear();
  }
}

}  // namespace trov

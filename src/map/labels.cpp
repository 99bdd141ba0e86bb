#include "map/labels.h"

#include "core/basic.h"
#include "core/station.h"

namespace trov {

namespace {
constexpr int kRows = Screen::kRows, kCols = Screen::kCols;

size_t Cell(int row, int col) { return static_cast<size_t>((row - 1) * kCols + (col - 1)); }

bool OnScreen(const LabelSpot& s) {
  const int n = static_cast<int>(s.text.size());
  return n > 0 && s.row >= 1 && s.row <= kRows && s.col >= 1 && s.col + n - 1 <= kCols;
}

int End(const LabelSpot& s) { return s.col + static_cast<int>(s.text.size()) - 1; }

// The station's own label already stands exactly there (plotted again at the
// same place); any other overlap with its earlier label would garble both.
bool SameSpot(const Station& st, const LabelSpot& s, uint32_t owner) {
  if (owner == kTownLabel) return false;
  const auto& cells = st.map.LabelCells;
  for (int c = s.col; c <= End(s); ++c)
    if (cells[Cell(s.row, c)] != owner) return false;
  return (s.col == 1 || cells[Cell(s.row, s.col - 1)] != owner) &&
         (End(s) == kCols || cells[Cell(s.row, End(s) + 1)] != owner);
}

// No other label there, nor touching it (two labels run together into one
// word), and no other text (a notice, the readout box).
bool Free(Station& st, const LabelSpot& s, uint32_t owner) {
  const auto& cells = st.map.LabelCells;
  if (SameSpot(st, s, owner)) return true;
  for (int c = s.col; c <= End(s); ++c) {
    const uint32_t o = cells[Cell(s.row, c)];
    if (o != 0 || st.scr().Cell(s.row, c).ch != ' ') return false;
  }
  if (s.col > 1 && cells[Cell(s.row, s.col - 1)] != 0) return false;
  if (End(s) < kCols && cells[Cell(s.row, End(s) + 1)] != 0) return false;
  return true;
}

// Wipes the whole of every label with a cell in the spot.
void WipeCovered(Station& st, const LabelSpot& s, uint32_t owner) {
  auto& cells = st.map.LabelCells;
  if (SameSpot(st, s, owner)) return;
  for (int c = s.col; c <= End(s); ++c) {
    const uint32_t o = cells[Cell(s.row, c)];
    if (o == 0) continue;
    int first = c, last = c;
    while (first > 1 && cells[Cell(s.row, first - 1)] == o) --first;
    while (last < kCols && cells[Cell(s.row, last + 1)] == o) ++last;
    st.At(s.row, first, Blanks(static_cast<size_t>(last - first + 1)));
    for (int k = first; k <= last; ++k) cells[Cell(s.row, k)] = 0;
  }
}
}  // namespace

uint32_t StationLabelOwner(std::string_view call) {
  uint32_t h = 2166136261u;
  for (char ch : RTrim(call)) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return h < 2 ? h + 2 : h;  // never "none" or a town
}

bool PlaceLabel(Station& st, const std::vector<LabelSpot>& spots, uint32_t owner, bool wins) {
  const LabelSpot* chosen = nullptr;
  for (const auto& s : spots) {
    if (OnScreen(s) && Free(st, s, owner)) {
      chosen = &s;
      break;
    }
  }
  if (!chosen && wins) {
    for (const auto& s : spots) {
      if (!OnScreen(s)) continue;
      WipeCovered(st, s, owner);
      chosen = &s;
      break;
    }
  }
  if (!chosen) return false;
  st.At(chosen->row, chosen->col, chosen->text);
  for (int c = chosen->col; c <= End(*chosen); ++c) st.map.LabelCells[Cell(chosen->row, c)] = owner;
  return true;
}

void ClearLabels(Station& st) { st.map.LabelCells.fill(0); }

}  // namespace trov

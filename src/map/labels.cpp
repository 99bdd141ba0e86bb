#include "map/labels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/basic.h"
#include "core/station.h"
#include "map/symbols.h"

namespace trov {

namespace {
constexpr int kRows = Screen::kRows, kCols = Screen::kCols;

size_t Cell(int row, int col) { return static_cast<size_t>((row - 1) * kCols + (col - 1)); }

bool IsLabel(uint32_t owner) { return owner != 0 && owner != kSymbolCell; }

bool OnScreen(const LabelSpot& s) {
  const int n = static_cast<int>(s.text.size());
  return n > 0 && s.row >= 1 && s.row <= kRows && s.col >= 1 && s.col + n - 1 <= kCols;
}

int End(const LabelSpot& s) { return s.col + static_cast<int>(s.text.size()) - 1; }

// The label's own text already stands exactly there (plotted again at the
// same place); any other overlap with its earlier label would garble both.
bool SameSpot(const Station& st, const LabelSpot& s, uint32_t owner) {
  const auto& cells = st.map.LabelCells;
  for (int c = s.col; c <= End(s); ++c)
    if (cells[Cell(s.row, c)] != owner) return false;
  return (s.col == 1 || cells[Cell(s.row, s.col - 1)] != owner) &&
         (End(s) == kCols || cells[Cell(s.row, End(s) + 1)] != owner);
}

// No other label or symbol there, no label touching it (two labels run
// together into one word), and no other text (a notice, the readout box).
bool Free(Station& st, const LabelSpot& s, uint32_t owner) {
  const auto& cells = st.map.LabelCells;
  if (SameSpot(st, s, owner)) return true;
  for (int c = s.col; c <= End(s); ++c) {
    if (cells[Cell(s.row, c)] != 0 || st.scr().Cell(s.row, c).ch != ' ') return false;
  }
  if (s.col > 1 && IsLabel(cells[Cell(s.row, s.col - 1)])) return false;
  if (End(s) < kCols && IsLabel(cells[Cell(s.row, End(s) + 1)])) return false;
  return true;
}

bool ClearOfSymbols(const Station& st, const LabelSpot& s) {
  for (int c = s.col; c <= End(s); ++c)
    if (st.map.LabelCells[Cell(s.row, c)] == kSymbolCell) return false;
  return true;
}

// Blanks the whole label with a cell at (row, col) and gives back its owner.
uint32_t WipeAt(Station& st, int row, int col) {
  auto& cells = st.map.LabelCells;
  const uint32_t o = cells[Cell(row, col)];
  int first = col, last = col;
  while (first > 1 && cells[Cell(row, first - 1)] == o) --first;
  while (last < kCols && cells[Cell(row, last + 1)] == o) ++last;
  st.At(row, first, Blanks(static_cast<size_t>(last - first + 1)));
  for (int k = first; k <= last; ++k) cells[Cell(row, k)] = 0;
  return o;
}

void AddOnce(std::vector<uint32_t>& owners, uint32_t o) {
  if (std::find(owners.begin(), owners.end(), o) == owners.end()) owners.push_back(o);
}

PlacedLabel* FindLabel(Station& st, uint32_t owner) {
  for (auto& l : st.map.Labels)
    if (l.owner == owner) return &l;
  return nullptr;
}

void Forget(Station& st, uint32_t owner) {
  auto& ls = st.map.Labels;
  ls.erase(std::remove_if(ls.begin(), ls.end(), [&](const PlacedLabel& l) { return l.owner == owner; }),
           ls.end());
}

// Labels wiped to make room try their other spots once; they never wipe
// another in turn, so this always ends.
void Resettle(Station& st, const std::vector<uint32_t>& owners, bool keepWins) {
  for (uint32_t o : owners) {
    PlacedLabel* l = FindLabel(st, o);
    if (!l) continue;
    const bool wins = keepWins && l->wins;
    std::vector<LabelSpot> spots = l->spots;
    PlaceLabel(st, std::move(spots), o, wins);
  }
}

// ---- the cells a symbol takes ----

// The pixels a symbol's drawing sets, as offsets from its (whole) plot point.
// Drawn once for each screen mode, table and code on a screen of its own.
using Offsets = std::vector<std::pair<int16_t, int16_t>>;
// Text cells of one drawing, as (row, column) steps from the cell of the plot
// point, for each place of the plot point within its cell.
using CellSteps = std::vector<std::pair<int8_t, int8_t>>;

// The drawing depends on the screen mode, the table, the code and the
// vertical factor (the lettered discs are drawn round with it).
uint64_t ShapeKey(ScreenMode mode, double yAspect, char table, char code) {
  // every table that is no alternate or overlay draws the own symbols
  if (table != '\\' && !OverlayOf(table)) table = '/';
  const float ya = static_cast<float>(yAspect);
  uint32_t bits = 0;
  std::memcpy(&bits, &ya, sizeof bits);
  return (static_cast<uint64_t>(bits) << 18) | (static_cast<uint64_t>(mode) << 16) |
         (static_cast<uint64_t>(static_cast<unsigned char>(table)) << 8) | static_cast<unsigned char>(code);
}

const Offsets& ShapePixels(ScreenMode mode, double yAspect, char table, char code) {
  static std::unordered_map<uint64_t, Offsets> cache;
  static std::unique_ptr<Screen> scratch;
  const uint64_t key = ShapeKey(mode, yAspect, table, code);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (!scratch || scratch->Mode() != mode) scratch = std::make_unique<Screen>(mode);
  scratch->Clear();
  // a point on a cell corner, with room for the widest drawing all round
  const int x0 = 320, y0 = scratch->CellHeight() * 12;
  DrawTableShape(*scratch, yAspect, table, code, x0, y0, 15);
  Offsets px;
  for (int y = 0; y < scratch->Height(); ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      if (scratch->Pixel(x, y) != 0)
        px.emplace_back(static_cast<int16_t>(x - x0), static_cast<int16_t>(y - y0));
  return cache.emplace(key, std::move(px)).first->second;
}

int FloorDiv(long long a, int b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

const CellSteps& ShapeCells(ScreenMode mode, double yAspect, int cellHeight, char table, char code, int phaseX,
                            int phaseY) {
  struct Key {
    uint64_t shape;
    int phases;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.shape * 31 + static_cast<uint64_t>(k.phases)); }
  };
  static std::unordered_map<Key, CellSteps, Hash> cache;
  const Key key{ShapeKey(mode, yAspect, table, code), phaseX * 64 + phaseY};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  CellSteps steps;
  for (const auto& [dx, dy] : ShapePixels(mode, yAspect, table, code)) {
    const auto step = std::make_pair(static_cast<int8_t>(FloorDiv(phaseY + dy, cellHeight)),
                                     static_cast<int8_t>(FloorDiv(phaseX + dx, 8)));
    if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
  }
  return cache.emplace(key, std::move(steps)).first->second;
}

// The whole pixels a plot coordinate may land on (both at an exact half,
// whichever way the screen rounds it).
std::pair<long long, long long> Pixels(double v) {
  const double f = std::floor(v);
  if (v - f == 0.5) return {static_cast<long long>(f), static_cast<long long>(f) + 1};
  const auto r = static_cast<long long>(std::floor(v + 0.5));
  return {r, r};
}
}  // namespace

uint32_t StationLabelOwner(std::string_view call) {
  uint32_t h = 2166136261u;
  for (char ch : RTrim(call)) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  h &= 0x7FFFFFFFu;              // apart from the town names
  return h < 2 ? h + 2 : h;      // never "none" or a symbol
}

uint32_t TownLabelOwner(int index) { return 0x80000000u | static_cast<uint32_t>(index); }

bool PlaceLabel(Station& st, std::vector<LabelSpot> spots, uint32_t owner, bool wins) {
  const LabelSpot* chosen = nullptr;
  for (const auto& s : spots) {
    if (OnScreen(s) && Free(st, s, owner)) {
      chosen = &s;
      break;
    }
  }
  std::vector<uint32_t> wiped;
  if (!chosen && wins) {
    // the first spot clear of symbols, else (every spot has one) the first
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
      for (const auto& s : spots) {
        if (!OnScreen(s) || (pass == 0 && !ClearOfSymbols(st, s))) continue;
        chosen = &s;
        break;
      }
    }
    if (chosen && !SameSpot(st, *chosen, owner)) {
      // the labels under it and those touching its ends, which would read as one word with it
      const int first = std::max(1, chosen->col - 1), last = std::min(kCols, End(*chosen) + 1);
      for (int c = first; c <= last; ++c) {
        const uint32_t o = st.map.LabelCells[Cell(chosen->row, c)];
        if (IsLabel(o)) AddOnce(wiped, WipeAt(st, chosen->row, c));
      }
    }
  }
  if (!chosen) {
    Forget(st, owner);
    return false;
  }
  st.At(chosen->row, chosen->col, chosen->text);
  for (int c = chosen->col; c <= End(*chosen); ++c) st.map.LabelCells[Cell(chosen->row, c)] = owner;
  if (PlacedLabel* l = FindLabel(st, owner)) {
    l->wins = wins;
    l->spots = std::move(spots);
  } else {
    st.map.Labels.push_back({owner, wins, std::move(spots)});
  }
  Resettle(st, wiped, false);
  return true;
}

void PlaceSymbol(Station& st, char table, char code, double x, double y, int colour) {
  Screen& s = st.scr();
  auto& cells = st.map.LabelCells;
  const int h = s.CellHeight();
  const auto [x1, x2] = Pixels(x);
  const auto [y1, y2] = Pixels(y);
  std::vector<uint32_t> moved;
  // a point far off the screen (zoomed in close) has no cell to take
  if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6 && std::fabs(y) < 1e6) {
    for (long long px = x1; px <= x2; ++px) {
      for (long long py = y1; py <= y2; ++py) {
        const int phaseX = static_cast<int>(px - 8LL * FloorDiv(px, 8));
        const int phaseY = static_cast<int>(py - static_cast<long long>(h) * FloorDiv(py, h));
        const int row0 = FloorDiv(py, h) + 1, col0 = FloorDiv(px, 8) + 1;
        for (const auto& [dr, dc] : ShapeCells(s.Mode(), st.view.YAspect, h, table, code, phaseX, phaseY)) {
          const int row = row0 + dr, col = col0 + dc;
          if (row < 1 || row > kRows || col < 1 || col > kCols) continue;
          const size_t k = Cell(row, col);
          // the whole label goes at once, so the rest of it reads as free here
          if (IsLabel(cells[k])) AddOnce(moved, WipeAt(st, row, col));
          cells[k] = kSymbolCell;
        }
      }
    }
  }
  DrawTableSymbol(st, table, code, x, y, colour);
  // the symbol stays; the labels it landed on take another of their spots
  Resettle(st, moved, true);
}

void ClearLabels(Station& st) {
  st.map.LabelCells.fill(0);
  st.map.Labels.clear();
}

}  // namespace trov

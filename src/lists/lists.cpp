// The list screens: LATEST, POSITIONS, HEARD LOG, DIGIPEATERS, ALL and
// ONLY FROM, their paging, and the rows rewritten as reports arrive.
#include "lists/lists.h"

#include <algorithm>
#include <cstring>

#include "core/basic.h"
#include "core/station.h"
#include "map/catalog.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

constexpr int kPageStep = 16;

// Clears the screen, names it and paints its title bar down to pixel row y.
void TitleBar(Station& st, const std::string& screen, int colour, float y = 32) {
  st.map.SelectedListShown = false;
  st.scr().Clear();
  st.ui.CurrentScreen = screen;
  st.scr().FillBox(0, 0, 639, y * st.view.YAspect, colour);
  st.lists.TitleColour = colour;
}

// Clamps a page to the count; returns the last index shown.
int Page(int& top, int count) {
  if (top > count) top -= kPageStep;
  if (top < 0) top = 0;
  return std::min(top + kPageStep, count);
}

// "Pg 2 of 3 " at row 5, column 69, only when the list has more than one page.
void PageIndicator(Station& st, int top, int count) {
  if (count <= kPageStep) return;
  st.At(5, 69, "Pg" + NumPrint(Int((top + 14) / 16.0) + 1) + "of" + NumPrint(Int(count / 16.0) + 1));
}

void AllHeading(Station& st) {
  TitleBar(st, "ALL", 12, 17);
  st.At(1, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  st.At(3, 1, "STATION   RECVED BEACON TEXT                      ");
  st.At(4, 1, "--------  ------ ---------------------------------------------------------------");
  if (!st.cfg.OtherPktsBeaconsOnly) st.At(3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]");
  st.scr().Locate(5, 1);
}

// The hour slots the HEARD LOG shows, newest first.
int FirstShownSlot(const Tables& t) { return std::max(t.HourSlots - 22, 1); }

std::string HeardCountText(int n) { return n == 0 ? " . " : Right(NumText(n), 2) + " "; }

// One screen row of the list that is up for index i.
std::string ListRow(Station& st, int i) {
  const auto& t = st.t;
  const std::string& s = st.ui.CurrentScreen;
  if (s == "POSITS") return PositionRow(st, i);
  if (s == "LSD") return RTrim(t.LHeader[U(i)]);
  if (s == "LSH") {
    if (i == 0) return "";
    std::string row = Left(t.LatestList[U(i)], 10);
    for (int slot = t.HourSlots; slot >= FirstShownSlot(t); --slot) row += HeardCountText(t.HeardCount[U(slot)][U(i)]);
    return row;
  }
  return Left(t.LatestList[U(i)], 80);
}
}  // namespace

void ShowLatest(Station& st) {
  auto& l = st.lists;
  auto& t = st.t;
  TitleBar(st, "LSL", 2);
  st.At(2, 5, " LATEST BCNS time of latest receipt ");
  st.At(2, 54, " Hook with cursr & Enter ");
  st.At(4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  st.At(5, 1, "--------  ------ ---------------------------------------------------------------");
  ResetMarker(st, 131);
  l.LatestEnd = Page(l.LatestTop, t.LCount);
  PageIndicator(st, l.LatestTop, t.LCount);
  st.scr().Locate(6, 1);
  const bool full = st.ui.CommandKey == ">";
  for (int i = l.LatestTop; i <= l.LatestEnd; ++i)
    st.scr().WriteLine(full ? RTrim(t.LatestList[U(i)]) : Left(t.LatestList[U(i)], 80));
  if (l.LatestEnd == t.LCount) st.scr().Write(Blanks(80));
}

void PositionsHeading(Station& st) {
  const float ya = st.view.YAspect;
  const bool fine = st.cfg.FilterOn;
  st.scr().FillBox(0, 0, 639, 32 * ya, fine ? 1 : 3);
  st.lists.TitleColour = fine ? 1 : 3;
  st.At(2, 3, fine ? " P-Filter = 30 ft  (all WX/DF data will be saved) "
                   : " POSITIONS  (80 yard Pos filter is on)  ");
  if (st.cfg.GridMode) {
    st.scr().FillBox(1, 8 * ya, 190, 32 * ya, 12);
    st.scr().FillBox(0, 32 * ya, 639, 38 * ya, 12);
    st.At(2, 2, "  POSIT VIA GRIDSQUARE  (");
  }
  st.At(2, 54, " Hook with cursr & Enter ");
  st.At(4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  st.At(5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------");
  st.scr().Locate(6, 1);
}

int ListTitleColour(const Station& st) {
  const std::string& s = st.ui.CurrentScreen;
  const bool list = s == "POSITS" || s == "ALL" || s.rfind("LS", 0) == 0;
  return list ? st.lists.TitleColour : -1;
}

void WriteOnRow1(Station& st, int col, const std::string& text) {
  const int bar = ListTitleColour(st);
  if (bar < 0) {
    st.At(1, col, text);
    return;
  }
  Screen& s = st.scr();
  const int fg = s.Fg(), bg = s.Bg();
  s.SetColours(fg, bar);
  st.At(1, col, text);
  s.SetColours(fg, bg);
}

void FrameOnRow1(Station& st, double x1, double x2, int colour) {
  if (ListTitleColour(st) < 0) st.Frame(x1, 0, x2, st.RowHeight(), colour);
}

char PositionMark(const Station& st, int i) {
  const auto& t = st.t;
  if (i == t.TrackIndex) return 'T';
  if (i == t.AlarmIndex) return 'A';
  if (i >= 0 && i <= kMaxP && t.PFlag[U(i)] != 0) return '#';
  return ' ';
}

std::string PositionRow(const Station& st, int i) {
  const std::string& rec = st.t.PList[U(i)];
  return Cols(rec, 1, 9) + PositionMark(st, i) + Cols(rec, 11, 80);
}

void ShowPositions(Station& st) {
  auto& l = st.lists;
  auto& t = st.t;
  TitleBar(st, "POSITS", st.cfg.FilterOn ? 1 : 3);
  PositionsHeading(st);
  ResetMarker(st, 131);
  l.PosEnd = Page(l.PosTop, t.PCount);
  st.scr().Locate(6, 1);
  for (int i = l.PosTop; i <= l.PosEnd; ++i) st.scr().WriteLine(PositionRow(st, i));
  if (l.PosEnd == t.PCount) st.scr().Write(Blanks(80));
  PageIndicator(st, l.PosTop, t.PCount);
  st.At(25, 54, "Track Memory is" + NumPrint(Int(st.files.TrackCount / 2.0)) + "% full.");
  PositionsLegend(st);
}

void PositionsLegend(Station& st) {
  st.At(23, 1, " ! fixed site,   @/z Local/Zulu time,   #Markd for special display,  T Tracking ");
  st.At(24, 1, " * objects(violet),    + Your UPLINKs(yellow),     - Killed,     A Alarm is set ");
  const float ya = st.view.YAspect;
  st.Frame(0, 308 * ya, 639, 335 * ya, 14);
}

void ShowHeardLog(Station& st) {
  auto& l = st.lists;
  auto& t = st.t;
  TitleBar(st, "LSH", 4);
  st.At(2, 5, " HEARD LOG (per hour for last 24 hrs) ");
  st.At(2, 60, " Use F1 for HELP ");
  st.At(5, 1, "--------- ----------------------------------------------------------------------");
  ResetMarker(st, 76);
  l.LatestEnd = Page(l.LatestTop, t.LCount);
  PageIndicator(st, l.LatestTop, t.LCount);
  std::string hours = "Time(Hrs) ";
  for (int slot = t.HourSlots; slot >= FirstShownSlot(t); --slot)
    hours += Right(NumText(t.HeardCount[U(slot)][0]), 2) + " ";
  st.At(4, 1, hours);
  st.scr().Locate(6, 1);
  int first = l.LatestTop;
  if (first == 0) {
    st.scr().WriteLine("");
    first = 1;
  }
  for (int i = first; i <= l.LatestEnd; ++i) st.scr().WriteLine(ListRow(st, i));
  st.scr().WriteLine("");
}

void ShowDigis(Station& st) {
  auto& l = st.lists;
  auto& t = st.t;
  TitleBar(st, "LSD", 6);
  st.At(2, 5, " DIGIPEATERS USED (raw packet headers) ");
  st.At(4, 1, "FROM>TO..,DIGI-1,DIGI-2*,DIGI-3....:      (* shows last digi heard by you)");
  st.At(5, 1, "-------------------------------------------------------------------------- - - -");
  l.LatestEnd = Page(l.LatestTop, t.LCount);
  PageIndicator(st, l.LatestTop, t.LCount);
  st.scr().Locate(6, 1);
  for (int i = l.LatestTop; i <= l.LatestEnd; ++i) st.scr().WriteLine(RTrim(t.LHeader[U(i)]));
  ShowStatusLine(st);
}

void ShowAll(Station& st) {
  auto& t = st.t;
  AllHeading(st);
  const std::string hooked = st.lists.Hooked && t.PIndex >= 0 ? Left(t.PList[U(t.PIndex)], 9) : "";
  const int last = std::min(t.AllCount, kAllSize - 1);
  for (int i = 1; i <= last; ++i) {
    const std::string& e = t.AllList[U(i)];
    if (hooked.empty() || Left(e, 9) == hooked) st.scr().WriteLine(RTrim(e));
    // a pause after every 18 entries looked at, shown or not, while more follow
    if (i % 18 == 0 && i < last) {
      st.At(25, 1, "***  any key to continue, (Q) to QUIT  ***");
      st.Frame(0, 336 * st.view.YAspect, 350, 349 * st.view.YAspect, 11);
      const bool quit = Upper(WaitKey(st, kMenuTimeout)) == "Q";
      st.At(25, 1, Blanks(45));
      if (quit) break;
      // the rest goes on a fresh page rather than on the prompt row
      AllHeading(st);
    }
  }
  ShowStatusLine(st);
}

void ShowOnlyFrom(Station& st) {
  auto& t = st.t;
  AllHeading(st);
  const int li = std::clamp(t.LIndex, 0, kMaxL);
  const std::string call = Left(t.LatestList[U(li)], 9);
  st.At(3, 30, " ONLY FROM  " + call);
  st.scr().Locate(5, 1);
  for (int i = 1; i <= std::min(t.AllCount, kAllSize - 1); ++i) {
    const std::string& e = t.AllList[U(i)];
    if (Left(e, 9) == call) st.scr().WriteLine(RTrim(e));
  }
  st.scr().WriteLine("");
}

void RedrawByCommandKey(Station& st) {
  const std::string& k = st.ui.CommandKey;
  if (k == "L") {
    ShowLatest(st);
  } else if (k == "D") {
    ShowDigis(st);
  } else if (k == "H") {
    ShowHeardLog(st);
  } else if (k == "P") {
    ShowPositions(st);
  } else {
    st.view.ViewLat = st.view.CursorLat;
    st.view.ViewLon = st.view.CursorLon;
    ChooseMap(st);
  }
}

bool PageKey(Station& st, const std::string& which) {
  struct PageStep {
    const char* name;
    int step;
    float factor;
  };
  static const PageStep kKeys[] = {
      {"PgUp", -16, 2}, {"PgDn", 16, 0.5f}, {"Ctrl-PgUp", 0, 8}, {"Ctrl-PgDn", 0, 0.125f}, {"Home", 0, 1}};
  const PageStep* k = nullptr;
  for (const auto& p : kKeys)
    if (which == p.name) k = &p;
  if (!k) return false;
  auto& l = st.lists;
  const std::string& screen = st.ui.CurrentScreen;
  if (screen.rfind("LS", 0) == 0) {
    l.LatestTop += k->step;
    st.ui.CommandKey = screen.substr(screen.size() - 1);
  } else if (screen == "POSITS") {
    l.PosTop += k->step;
    st.ui.CommandKey = "P";
  } else {
    st.view.ViewRange *= k->factor;
    st.ui.CommandKey = which;  // no list letter: the map is redrawn
  }
  RedrawByCommandKey(st);
  return true;
}

namespace {
// The row of the page shown that holds entry index.
[[gnu::noinline]] void RewriteListRow(Station& st, int row, int index) {
  st.At(row, 1, Left(ListRow(st, index), 80));
}
// The entry of a list row that is not on the page shown.
[[gnu::noinline]] void ShowOffPageEntry(Station& st, std::string_view kind, int index) {
  const auto& t = st.t;
  const bool pos = Equals(kind, "Pos");
  if (index > (pos ? kMaxP + 1 : kMaxL + 1)) return;
  st.At(24, 1, PadCut(pos ? t.PList[U(index)] : t.LatestList[U(index)], 80));
}
// A report line too long for the row put together on the stack.
[[gnu::noinline]] void ShowLongReport(Station& st, std::string_view kind, std::string_view text) {
  st.At(24, 1, std::string(kind) + ":" + std::string(text));
}
}  // namespace

void ShowUpdatedEntry(Station& st, std::string_view kind) {
  auto& t = st.t;
  auto& l = st.lists;
  const std::string& screen = st.ui.CurrentScreen;
  int index = 0, top = 0, end = 0;
  if (Equals(screen, "LSL") && Equals(kind, "Bcn")) {
    index = t.LIndex;
    top = l.LatestTop;
    end = l.LatestEnd;
  } else if (Equals(screen, "POSITS") && Equals(kind, "Pos")) {
    index = t.PIndex;
    top = l.PosTop;
    end = l.PosEnd;
  }
  // Only a row of the page shown is rewritten in place; an entry of another
  // page shows on row 24 as its own first 80 characters.
  if (index > 0) {
    if (index >= top && index <= end) {
      RewriteListRow(st, index - top + 6, index);
    } else {
      ShowOffPageEntry(st, kind, index);
    }
    return;
  }
  if (Equals(kind, "Bcn") && st.rx.SameText) return;  // a text heard again is not news
  std::string_view text;
  if (Equals(kind, "Pos")) {
    if (t.PIndex >= 0 && t.PIndex <= kMaxP + 1) text = t.PList[U(t.PIndex)];
  } else if (t.LIndex >= 0 && t.LIndex <= kMaxL + 1) {
    text = t.LatestList[U(t.LIndex)];
  }
  // put together on the stack: this runs for nearly every packet heard
  constexpr size_t kShown = 75;
  text = LeftView(text, kShown);
  char row[96];
  if (kind.size() + 1 + text.size() <= sizeof row) {
    size_t n = kind.size();
    // the kinds are three letters: copied without the library call
    if (n == 3) {
      std::memcpy(row, kind.data(), 3);
    } else {
      MoveBytes(row, kind.data(), n);
    }
    row[n++] = ':';
    // records are wider than the part shown, so its length is nearly always known
    if (text.size() == kShown) {
      std::memcpy(row + n, text.data(), kShown);
    } else {
      MoveBytes(row + n, text.data(), text.size());  // none at all when no entry is shown
    }
    // the whole row, so nothing of what stood there before is left at its end
    size_t len = n + text.size();
    if (len < 80) {
      std::memset(row + len, ' ', 80 - len);
      len = 80;
    }
    st.scr().Locate(24, 1);
    st.scr().Write(std::string_view(row, len));
  } else {
    ShowLongReport(st, kind, text);
  }
  const float ya = st.view.YAspect;
  st.Frame(0, 322 * ya, 639, 335 * ya, 10);
}

// ---------------------------------------------------------------- ordering

namespace {
// The heard counts of LATEST entries a and b change places in every slot.
void SwapHeardColumns(Tables& t, size_t a, size_t b) {
  for (int s = 0; s <= t.HourSlots && s < kHourSlotRows; ++s) std::swap(t.HeardCount[U(s)][a], t.HeardCount[U(s)][b]);
}

void SwapIndex(int& idx, int i, int j) {
  if (idx == i) {
    idx = j;
  } else if (idx == j) {
    idx = i;
  }
}
}  // namespace

void OrderLists(Station& st) {
  auto& t = st.t;
  st.scr().Clear();
  st.scr().WriteLine("Ordering LATEST list with latest last.");
  for (int i = 1; i <= t.LCount; ++i) {
    for (int j = i + 1; j <= t.LCount; ++j) {
      if (Cols(t.LatestList[U(j)], 11, 16) < Cols(t.LatestList[U(i)], 11, 16)) {
        std::swap(t.LatestList[U(i)], t.LatestList[U(j)]);
        std::swap(t.LHeader[U(i)], t.LHeader[U(j)]);
        SwapHeardColumns(t, U(i), U(j));
      }
    }
  }
  st.scr().WriteLine("Now ordering POSITS list with latest last.");
  for (int i = 1; i <= t.PCount; ++i) {
    for (int j = i + 1; j <= t.PCount; ++j) {
      if (Cols(t.PList[U(j)], 11, 16) < Cols(t.PList[U(i)], 11, 16)) {
        std::swap(t.PList[U(i)], t.PList[U(j)]);
        std::swap(t.PFlag[U(i)], t.PFlag[U(j)]);
        std::swap(t.ObjNextTime[U(i)], t.ObjNextTime[U(j)]);
        std::swap(t.ObjPeriod[U(i)], t.ObjPeriod[U(j)]);
        SwapIndex(t.PIndex, i, j);
        SwapIndex(t.TrackIndex, i, j);
        SwapIndex(t.AlarmIndex, i, j);
        // the hook keeps its station too
        SwapIndex(st.lists.HookedIndex, i, j);
      }
    }
  }
  st.ui.CommandKey = "L";
  ShowLatest(st);
}

void ZeroMem(Station& st) {
  auto& t = st.t;
  for (int i = 1; i <= t.LCount; ++i) {
    t.LatestList[U(i)] = Blanks(kLRecLen);
    for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) t.HeardCount[U(s)][U(i)] = 0;
  }
  t.LCount = 0;
  for (int i = 1; i <= t.PCount; ++i) {
    t.PList[U(i)] = Blanks(kPRecLen);
    t.PFlag[U(i)] = 0;
  }
  t.PCount = 0;
  t.AlarmIndex = t.TrackIndex = -1;
  st.ui.CommandKey = "L";
  t.AllCount = 0;
  t.HourSlots = 0;
  // nothing is left to hook or step to but the own station
  Unhook(st);
  st.lists.HookedIndex = -1;
  st.lists.StepIndex = 0;
  if (t.PIndex > 0) t.PIndex = 0;
  if (t.LIndex > 0) t.LIndex = 0;
  ShowLatest(st);
}

}  // namespace trov

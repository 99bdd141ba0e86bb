// The cursor hook on the map and the list screens, the hooked-station
// commands, stepping through the stations and showing one.
#include <algorithm>
#include <cmath>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/geodesy.h"
#include "ui/prompts.h"

namespace trov {

namespace {
// Callers check for negative indexes first, because a negative int would turn into a huge size_t
// here.
size_t U(int i) { return static_cast<size_t>(i); }

constexpr float kMarkerRadius = 3;

bool OnMap(const Station& st) { return st.ui.CurrentScreen == "MAP"; }
bool OnPositions(const Station& st) { return st.ui.CurrentScreen == "POSITS"; }
// A prefix test, so every screen name starting with "LS" is handled as a LATEST list.
bool OnLatestFamily(const Station& st) { return st.ui.CurrentScreen.rfind("LS", 0) == 0; }
bool OnList(const Station& st) { return OnPositions(st) || OnLatestFamily(st); }

// Zero in either coordinate stands for "no position", so both must be nonzero before a record can
// move the cursor or the view.
bool HasPosition(const LatLon& p) { return p.lat != 0 && p.lon != 0; }

// Index of the entry on text row 6, the first list row; the row and index sums below start from
// it.
int FirstShown(const Station& st) { return OnPositions(st) ? st.lists.PosTop : st.lists.LatestTop; }

void DrawMarker(Station& st, int colour) {
  st.scr().Circle(st.lists.MarkerX, st.lists.MarkerY, kMarkerRadius, colour);
}

// Row 25 with a bar: a one-key question; the key in capitals, "" for none.
std::string RowKey(Station& st, const std::string& text, int colour) {
  st.At(25, 1, text);
  st.RowFrame(25, 25, colour);
  std::string k = Upper(WaitKey(st, kMenuTimeout));
  return k == "\r" ? "" : k;
}

void HookCircle(Station& st, int colour) {
  auto& l = st.lists;
  // The old circle is painted out at its remembered place, since the cursor may have moved after
  // it was drawn.
  if (l.HookDrawn) st.scr().Circle(l.HookX, l.HookY, 20, 0);
  l.HookDrawn = false;
  // A negative colour asks for erasing alone, which is how Unhook uses it.
  if (!OnMap(st) || colour < 0) return;
  l.HookX = st.view.CursorX;
  l.HookY = st.view.CursorY;
  st.scr().Circle(l.HookX, l.HookY, 20, colour);
  l.HookDrawn = true;
}

// Rows 22-25 about station PIndex.
void HookBox(Station& st, int colour) {
  auto& t = st.t;
  const std::string& rec = t.PList[U(t.PIndex)];
  st.At(22, 1, PadCut((st.lists.Hooked ? "Hooked " : "Cursr@ ") + Cols(rec, 1, 9), 80));
  st.RowFrame(22, 22, colour);
  st.At(23, 1, PadCut("Pos:" + Mid(rec, 18), 80));
  const std::string key = Left(rec, 10);
  int li = t.PIndex == 0 ? 0 : -1;
  for (int i = 1; i <= t.LCount && li < 0; ++i)
    if (t.LatestList[U(i)].compare(0, 9, key, 0, 9) == 0) li = i;
  if (li >= 0) st.At(24, 1, PadCut("Bcn:" + Mid(t.LatestList[U(li)], 18), 80));
  if (st.lists.Hooked) {
    st.At(25, 1, "*|  Move cursor then INS to re-position  |  D to delete  |  ENTER to UNHOOK  |*");
    st.RowFrame(25, 25, 14);
  }
}

// Cursor onto station PIndex (the view centre when it has no position).
void CursorToStation(Station& st) {
  auto& v = st.view;
  const LatLon p = RecordPosition(st.t.PList[U(st.t.PIndex)]);
  if (HasPosition(p)) {
    v.CursorLat = p.lat;
    v.CursorLon = p.lon;
  } else {
    v.CursorLat = v.ViewLat;
    v.CursorLon = v.ViewLon;
  }
  if (OnMap(st)) DrawCursor(st);
}

// Reads Hooked, so callers set that flag first. A hooked station gets 14; otherwise a '_' in
// column 44, the mark of a weather record, gives 9 and the rest 10.
int HookColour(const Station& st) {
  if (st.lists.Hooked) return 14;
  return At(st.t.PList[U(st.t.PIndex)], 44) == '_' ? 9 : 10;
}

// Rewrites list rows from text row `from` down to row 22 after a deletion.
void ReprintFrom(Station& st, int from, int count) {
  const int top = FirstShown(st);
  for (int r = std::max(from, 6); r <= 22; ++r) {
    // Row 6 holds entry top, so with top = 11, row 8 shows entry 13. Rows past count are printed
    // blank, which wipes the line left over at the end after a deletion.
    const int i = top + r - 6;
    std::string row;
    if (i <= count) {
      if (OnPositions(st)) {
        row = PositionRow(st, i);
      } else {
        row = Left(st.t.LatestList[U(i)], 80);
      }
    }
    st.At(r, 1, PadCut(row, 80));
  }
}

// Text, header and hourly counts are parallel arrays and must shift together. With LCount 5 and li
// 3, entries 4 and 5 move to 3 and 4, slot 5 is cleared, and LCount becomes 4. The clearing uses
// the old LCount, so the decrement comes after it. LatestEnd and LIndex are then pulled back
// inside the shorter list.
void DeleteLatest(Station& st, int li) {
  auto& t = st.t;
  for (int k = li; k < t.LCount; ++k) {
    t.LatestList[U(k)] = t.LatestList[U(k + 1)];
    t.LHeader[U(k)] = t.LHeader[U(k + 1)];
    for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) t.HeardCount[U(s)][U(k)] = t.HeardCount[U(s)][U(k + 1)];
  }
  t.LatestList[U(t.LCount)] = Blanks(kLRecLen);
  t.LHeader[U(t.LCount)] = Blanks(kHeaderLen);
  for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) t.HeardCount[U(s)][U(t.LCount)] = 0;
  t.LCount -= 1;
  if (st.lists.LatestEnd > t.LCount) st.lists.LatestEnd = t.LCount;
  if (t.LIndex > t.LCount) t.LIndex = t.LCount;
}

// The commands on the P-list entry under the marker.
void PositionCommands(Station& st, int i) {
  auto& t = st.t;
  // MarkerIndex returns -2 when the marker is on no list row, and it may also point past the last
  // entry; both end here.
  if (i < 0 || i > t.PCount || st.map.SelectedListShown) return;
  t.PIndex = i;
  std::string& rec = t.PList[U(i)];
  const std::string k =
      RowKey(st, " CMDS:  Alarm, Change, Delete, Kill, Move, QuitXmit, Show, Track, Uplink, #Mark", 11);
  const bool received = i > 0;  // the own entry is never an object of these
  if (k == "A") {
    // Choosing the alarm on the station that already has it switches it off, together with any
    // move alarm.
    if (t.AlarmIndex != i) {
      t.AlarmIndex = i;
    } else {
      t.AlarmIndex = -1;
      st.rx.MoveAlarm = false;
    }
  } else if (k == "C") {
    ChooseMap(st);
    HookStation(st);
    return;
  } else if (k == "D") {
    if (received && DeleteP(t, i)) {
      if (st.lists.PosEnd > t.PCount) st.lists.PosEnd = t.PCount;
      // MarkerRow still names the deleted row here, so the rows are rewritten before MoveMarker
      // steps up and changes it.
      ReprintFrom(st, st.lists.MarkerRow, t.PCount);
      MoveMarker(st, -1);
    }
  } else if (k == "K") {
    // Column 18 is rec[17]. Just entries marked '+' there can be killed, and setting the next time
    // to now makes the changed object due at once.
    if (received && At(rec, 18) == '+') {
      rec[17] = '_';
      t.ObjPeriod[U(i)] = 8;
      t.ObjNextTime[U(i)] = st.Clock();
    }
  } else if (k == "Q") {
    if (received && At(rec, 18) == '+') rec[17] = '*';
  } else if (k == "S") {
    if (received) {
      PutCols(rec, 34, "/", kPRecLen);
      ShowStation(st);
    }
    return;
  } else if (k == "T") {
    t.TrackIndex = t.TrackIndex == i ? -1 : i;
  } else if (k == "U") {
    if (received) {
      // The '+' is set even with uplinks off; the timing is started just when they are on.
      PutCols(rec, 18, "+", kPRecLen);
      if (st.cfg.UplinksOn) {
        t.ObjPeriod[U(i)] = 8;
        t.ObjNextTime[U(i)] = st.Clock();
      }
    }
  } else if (k == "#") {
    t.PFlag[U(i)] = t.PFlag[U(i)] != 0 ? 0 : -1;
  }
  ClearPromptRow(st);
  // Asked again because a deletion has moved the marker. The row text is reprinted first and the
  // marker drawn over it.
  const int under = MarkerIndex(st);
  if (under >= 0 && under <= t.PCount) {
    st.At(st.lists.MarkerRow, 10, PositionMark(st, under) + Cols(t.PList[U(under)], 11, 80));
    DrawMarker(st, 14);
  } else if (st.lists.MarkerRow == 0) {
    ShowPositions(st);
  }
}

// The commands on the LATEST entry under the marker.
void LatestCommands(Station& st, int li) {
  auto& t = st.t;
  if (li < 0 || li > t.LCount) return;
  t.LIndex = li;
  const std::string k =
      RowKey(st, "*****|   HOOKED COMMANDS:   Show,  All beacons,  Create posit,  Delete   |*****", 11);
  if (k == "D") {
    // Deletion works on the "LSL" screen alone, and entry 0, the own station, is kept.
    if (li > 0 && st.ui.CurrentScreen == "LSL") {
      DeleteLatest(st, li);
      ReprintFrom(st, st.lists.MarkerRow, t.LCount);
      MoveMarker(st, -1);
    }
    ClearPromptRow(st);
    return;
  }
  const std::string key = Left(t.LatestList[U(li)], 10);
  const int pi = li == 0 ? 0 : FindP(t, key);
  if (k == "S" && pi >= 0) {
    t.PIndex = pi;
    ShowStation(st);
  } else if (k == "A") {
    ShowOnlyFrom(st);
    ClearPromptRow(st);
  } else if (k == "C") {
    // A station that already has a P-list entry is shown instead of being added a second time.
    if (pi >= 0) {
      t.PIndex = pi;
      ShowStation(st);
    } else if (!RoomForManualAdd(t)) {
      ClearPromptRow(st);
      st.At(23, 1, kFullMessage);
      st.RowFrame(23, 23, 12);
    } else {
      // PIndex is not set here; HookStation takes the value it finds after these calls.
      AddP(t, key, st.core.TimeStampSp, nullptr);
      ChooseMap(st);
      HookStation(st);
    }
  } else {
    ClearPromptRow(st);
  }
}
}  // namespace

// ---------------------------------------------------------------- marker

void ResetMarker(Station& st, float x) {
  auto& l = st.lists;
  l.MarkerX = x;
  l.MarkerY = 62 * st.view.YAspect;
  l.MarkerRow = 0;
  DrawMarker(st, 14);
}

// Turns the marker's height into a list index and also refreshes MarkerRow. With YAspect 1 and a
// row height of 14, MarkerY 90 gives (90 - 62 + 2) / 14, cut to 2: index first + 1 on row 7. The
// added 2 keeps small rounding errors from dropping a row. Outside rows 6 to 22 it sets MarkerRow
// to 0 and returns -2. The index is not checked against the list length, so callers must do that.
int MarkerIndex(Station& st) {
  auto& l = st.lists;
  const int first = FirstShown(st);
  const int index = first + static_cast<int>(Int((l.MarkerY - 62 * st.view.YAspect + 2) / st.RowHeight())) - 1;
  l.MarkerRow = index - first + 6;
  if (l.MarkerRow < 6 || l.MarkerRow > 22) {
    l.MarkerRow = 0;
    return -2;
  }
  return index;
}

bool MoveMarker(Station& st, int direction) {
  if (!OnList(st)) return false;
  auto& l = st.lists;
  const float ya = st.view.YAspect;
  // Erased at the old height before MarkerY changes, or a stale marker would stay on the screen.
  DrawMarker(st, 0);
  // the marker stays between the column heads and the last list row
  l.MarkerY = std::clamp(l.MarkerY + direction * st.RowHeight(), 62 * ya, (62 + 18 * 14) * ya);
  DrawMarker(st, 14);
  // Called for its side effect: MarkerRow must follow the new height.
  MarkerIndex(st);
  return true;
}

// ---------------------------------------------------------------- hooking

void Unhook(Station& st) {
  auto& l = st.lists;
  st.At(22, 1, PadCut("Cursr@", 16));
  st.rx.MoveAlarm = false;
  st.RowFrame(22, 22, 10);
  l.Hooked = false;
  HookCircle(st, -1);
  ClearPromptRow(st);
}

void HookStation(Station& st) {
  auto& t = st.t;
  if (t.PIndex < 0 || t.PIndex > kMaxP) return;
  // Set before the colour and box calls, which both read it. The index and the ten-character key
  // are kept together so that HookedEntry can find the station again after the list has shifted.
  st.lists.Hooked = true;
  st.lists.HookedIndex = t.PIndex;
  st.lists.HookedKey = Left(t.PList[U(t.PIndex)], 10);
  CursorToStation(st);
  HookCircle(st, HookColour(st));
  HookBox(st, 14);
}

void ParkStation(Station& st) {
  auto& t = st.t;
  if (t.PIndex < 0 || t.PIndex > kMaxP) return;
  // Same display as a hook but without holding the station: the box says "Cursr@" and leaves out
  // the hook commands.
  st.lists.Hooked = false;
  st.lists.HookedIndex = -1;
  CursorToStation(st);
  HookCircle(st, HookColour(st));
  HookBox(st, 10);
}

void EnterKey(Station& st) {
  auto& t = st.t;
  if (!st.rx.EmergencyFrom.empty()) {
    // Enter is the operator's answer to an emergency alarm: it ends it and
    // does nothing else, and what the notice covered comes back
    st.rx.EmergencyFrom.clear();
    if (OnPositions(st)) {
      PositionsLegend(st);
    } else {
      st.At(24, 1, Blanks(79));
    }
    return;
  }
  if (st.lists.Hooked) {
    Unhook(st);
    return;
  }
  if (OnMap(st)) {
    const auto& v = st.view;
    const float near = v.ViewRange * 0.0008f;
    for (int i = 0; i <= t.PCount; ++i) {
      const LatLon p = RecordPosition(t.PList[U(i)]);
      if (std::fabs(p.lat - v.CursorLat) < near && std::fabs(p.lon - v.CursorLon) < near) {
        t.PIndex = i;
        HookStation(st);
        return;
      }
    }
    t.PIndex = 0;
    st.At(22, 1, "Nothing found...");
    st.rx.MoveAlarm = false;
    st.RowFrame(22, 22, 10);
    st.lists.Hooked = false;
    HookCircle(st, -1);
    ClearPromptRow(st);
  } else if (OnPositions(st)) {
    PositionCommands(st, MarkerIndex(st));
  } else if (OnLatestFamily(st)) {
    LatestCommands(st, MarkerIndex(st));
  }
}

int HookedEntry(Station& st) {
  auto& l = st.lists;
  auto& t = st.t;
  int i = l.HookedIndex;
  // The stored index is trusted just while the key there still matches; otherwise the key is
  // searched for, own entry first. PIndex is saved around the search so the caller's working
  // station stays the same.
  if (i < 0 || i > t.PCount || Left(t.PList[U(i)], 10) != l.HookedKey) {
    const int working = t.PIndex;
    i = Left(t.PList[0], 10) == l.HookedKey ? 0 : FindP(t, l.HookedKey);
    t.PIndex = working;
  }
  l.HookedIndex = i;
  return i;
}

void ShowHookedStation(Station& st) {
  auto& l = st.lists;
  if (!l.Hooked) return;
  const int i = HookedEntry(st);
  if (i < 0) {
    l.Hooked = false;  // the station has gone from the list
    return;
  }
  // a redraw wiped the old circle; the new one rings the station itself,
  // wherever the cursor was left
  l.HookDrawn = false;
  const LatLon p = RecordPosition(st.t.PList[U(i)]);
  if (OnMap(st) && HasPosition(p)) {
    l.HookX = LonToX(st.view, p.lon);
    l.HookY = LatToY(st.view, p.lat);
    st.scr().Circle(l.HookX, l.HookY, 20, 14);
    l.HookDrawn = true;
  }
  // the box is about the hooked station; the working index stays as it was
  const int working = st.t.PIndex;
  st.t.PIndex = i;
  HookBox(st, 14);
  st.t.PIndex = working;
}

bool DeleteHooked(Station& st) {
  auto& l = st.lists;
  if (!l.Hooked) return false;
  const int i = HookedEntry(st);
  // Refuses both the own entry, 0, and a station that is no longer listed.
  if (i < 1) return false;
  Unhook(st);
  l.HookedIndex = -1;
  DeleteP(st.t, i);
  // After the deletion the old index could name another station, so PIndex goes back to the own
  // entry.
  st.t.PIndex = 0;
  ChooseMap(st);
  return true;
}

// ---------------------------------------------------------------- stepping

void StepStation(Station& st, int direction) {
  auto& t = st.t;
  auto& l = st.lists;
  // StepIndex is separate from PIndex, so other commands do not disturb the stepping. It wraps
  // both ways: with PCount 12, forward from 12 gives 0 and back from 0 gives 12.
  l.StepIndex += direction;
  if (l.StepIndex > t.PCount) l.StepIndex = 0;
  if (l.StepIndex < 0) l.StepIndex = t.PCount;
  t.PIndex = l.StepIndex;
  const std::string& rec = t.PList[U(t.PIndex)];
  const std::string call = Cols(rec, 1, 10);
  const LatLon p = RecordPosition(rec);
  if (!HasPosition(p)) {
    st.At(25, 1, " *** Next station, " + call + "has invalid position report.   *** ");
    return;
  }
  ParkStation(st);
  const auto& v = st.view;
  // Near enough to the centre to be on screen, so no question is asked. For a range of 110 the
  // limits are 2 in latitude and about 2.9 in longitude.
  if (std::fabs(v.ViewLon - p.lon) <= v.ViewRange / 38 && std::fabs(v.ViewLat - p.lat) <= v.ViewRange / 55) return;
  const std::string k =
      RowKey(st, "*****|  THIS STATION " + call + "IS OFF SCREEN.  REDRAW MAP (CR=N or Y)?  |*****", 11);
  if (k == "Y") {
    ShowStation(st);
  } else {
    ClearPromptRow(st);
  }
}

void ShowStation(Station& st) {
  auto& t = st.t;
  if (t.PIndex < 0 || t.PIndex > kMaxP) return;
  const LatLon p = RecordPosition(t.PList[U(t.PIndex)]);
  if (HasPosition(p)) {
    st.view.ViewLat = p.lat;
    st.view.ViewLon = p.lon;
  }
  // CommandKey "G" redraws through ShowMap directly; other keys go through ChooseMap.
  if (st.ui.CommandKey != "G") {
    ChooseMap(st);
  } else {
    ShowMap(st);
  }
  // Comes last so that the cursor, circle and box land on the new map.
  ParkStation(st);
}

void ShowTracked(Station& st) {
  // Zooms in to 32 at most; a closer view is kept.
  st.view.ViewRange = std::min(st.view.ViewRange, 32.0f);
  st.t.PIndex = st.t.TrackIndex >= 0 ? st.t.TrackIndex : 0;
  // Steers the choice in ShowStation: "G" when the map is already up, a blank otherwise.
  st.ui.CommandKey = OnMap(st) ? "G" : " ";
  ShowStation(st);
}

void NextWeatherStation(Station& st) {
  auto& t = st.t;
  auto& l = st.lists;
  // Resumes after the last weather station found, so repeated calls walk down the list.
  for (int i = l.WxIndex + 1; i <= t.PCount; ++i) {
    if (At(t.PList[U(i)], 44) != '_') continue;
    l.WxIndex = i;
    t.PIndex = i;
    ShowStation(st);
    st.inst.WxShownIndex = i;
    ShowWxReadout(st, i);
    return;
  }
  // none further on: the next search starts from the top again
  l.WxIndex = -1;
  st.At(1, 17, Blanks(34));
}

}  // namespace trov

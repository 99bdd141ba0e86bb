#include "transmit/entry.h"

#include <cctype>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "map/cursor.h"
#include "map/select.h"
#include "receive/report.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// from counts from 0, while Cols, Mid and At count columns from 1, so index 44 here is column 45
// there. A string too short for the range gives false.
bool Digits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// DD(D)MM.mmH with degDigits of degrees, at most maxDeg, and the hemisphere
// letters allowed.
bool ValidDegMin(const std::string& s, size_t degDigits, int maxDeg, const char* hemispheres) {
  // Two degree digits make eight characters, as in 3859.11N; three make nine.
  if (s.size() != degDigits + 6) return false;
  if (!Digits(s, 0, degDigits + 2) || s[degDigits + 2] != '.' || !Digits(s, degDigits + 3, 2)) return false;
  const char h = s[degDigits + 5];
  // Only capitals match, so callers convert the answer first.
  if (h != hemispheres[0] && h != hemispheres[1]) return false;
  const int deg = static_cast<int>(Val(s.substr(0, degDigits)));
  const double minutes = Val(s.substr(degDigits, 5));
  // The limit itself is allowed only with zero minutes: 9000.00N passes, 9000.01N and 3860.00N do
  // not.
  return minutes < 60 && (deg < maxDeg || (deg == maxDeg && minutes == 0));
}

// The record line on row 24, renewed after every answer.
void ShowNewRec(Station& st) {
  // The label takes 6 columns, so 74 characters of the record fill the row to column 80.
  st.At(24, 1, " POS: " + Left(st.t.NewRec, 74));
  st.RowFrame(24, 24, 11);
}

// One question on the input line with the answer read at a column.
std::string AskAt(Station& st, const std::string& question, int answerCol) {
  InputLine(st);
  st.At(23, 2, question);
  st.scr().Locate(23, answerCol);
  return Trim(ReadAnswer(st));
}

// A number answer: "" keeps the default; a wrong one is asked again.
std::string AskNumber(Station& st, const std::string& question, int answerCol, size_t width,
                      int maxValue) {
  while (true) {
    const std::string a = AskAt(st, question, answerCol);
    std::string filled;
    if (a.empty()) return "";
    // The answer comes back padded with zeros to the full width, so 45 becomes 045 and fits its
    // columns.
    if (ValidNumber(a, width, maxValue, &filled)) return filled;
    st.Tone(400, 3);
  }
}

// The dialog that builds NewRec for PIndex and stores it.
void EntryDialog(Station& st) {
  auto& t = st.t;
  auto& l = st.lists;
  const int pi = t.PIndex;
  if (pi < 0 || pi > kMaxP) return;
  const bool own = pi == 0;
  const std::string rec = t.PList[U(pi)];
  // the own entry carries the letter of the own time tag, an object "+"
  const std::string type = own ? st.core.OwnTimeTag.substr(0, 1) : "+";
  t.NewRec = PadCut(Cols(rec, 1, 10) + st.core.TimeStampSp + type + st.core.TimeStamp + l.EntryPosition +
                        Mid(rec, 44),
                    kPRecLen);
  // Course and speed stand in columns 45-51 only when the record has them;
  // otherwise the comment starts at column 45 and the defaults are zero.
  const bool hasCourse = Digits(rec, 44, 3) && At(rec, 48) == '/' && Digits(rec, 48, 3);
  std::string course = hasCourse ? Cols(rec, 45, 47) : "000";
  std::string speed = hasCourse ? Cols(rec, 49, 51) : "000";
  std::string comment = RTrim(Mid(rec, hasCourse ? 53 : 45));
  ClearPromptRow(st);
  ShowNewRec(st);

  const std::string symbol = SymbolMenu(st);
  if (!symbol.empty()) PutCols(t.NewRec, 44, symbol.substr(0, 1), kPRecLen);
  ShowNewRec(st);

  std::string a = AskNumber(st, PadCut("Enter new COURSE (" + course + ")", 22), 24, 3, 360);
  if (!a.empty()) course = a;
  PutCols(t.NewRec, 45, course + "/", kPRecLen);
  ShowNewRec(st);
  a = AskNumber(st, PadCut("Enter new SPEED  (" + speed + ")", 22), 24, 3, 999);
  if (!a.empty()) speed = a;
  PutCols(t.NewRec, 48, "/" + speed + "/", kPRecLen);
  ShowNewRec(st);

  const bool df = At(t.NewRec, 44) == '\\';
  if (df) BeamHeadingRecord(st);
  int commentColumn = 45;
  std::string suffix = "(or hit CR)? ";
  if (df) {
    commentColumn = 61;
    suffix = "for  this  Direction Finder? ";
  } else if (Val(course) != 0 || Val(speed) != 0) {
    commentColumn = 53;
    suffix = "(or hit CR if same)? ";
  }
  const std::string c = AskAt(st, "Enter new / modified comments " + suffix, commentColumn);
  if (!c.empty()) comment = c;
  if (df && c.empty()) comment = RTrim(Mid(t.NewRec, 61));
  t.NewRec = PadCut(Left(t.NewRec, U(commentColumn - 1)) + Left(comment, U(80 - commentColumn)), kPRecLen);
  ShowNewRec(st);

  while (true) {
    const std::string d = AskAt(st, "Enter DAY-TIME (DDHHMM) or CR if now", 38);
    std::string filled;
    if (d.empty()) break;
    if (ValidDayTime(d, &filled)) {
      PutCols(t.NewRec, 19, filled, kPRecLen);
      break;
    }
    st.Tone(400, 3);
  }
  ShowNewRec(st);

  while (true) {
    const std::string yn = Upper(AskAt(st, "PosCor position correct and accurate (y/n)", 44));
    if (yn == "N") {
      ClearInputLine(st);
      return;
    }
    if (yn == "Y") break;
    st.Tone(800, 2);
  }
  ClearInputLine(st);

  if (l.EntryMode == "ADD") {
    t.PCount = pi;
    t.LCount = t.LIndex;
    const size_t li = U(t.LIndex);
    t.LatestList[li] = PadCut(Left(t.NewRec, 25) + Mid(t.NewRec, U(commentColumn)), kLRecLen);
    t.LHeader[li] = Blanks(kHeaderLen);
    for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) t.HeardCount[U(s)][li] = 0;
    t.PFlag[U(pi)] = 0;
  }
  StoreReportFromMovementCheck(st);
  t.PIndex = pi;
  if (l.EntryMode != "FIX") HookStation(st);
  t.ObjPeriod[U(pi)] = 5;
  t.ObjNextTime[U(pi)] = st.Clock();
  if (own) {
    st.tx.PositPeriod = 5;
    st.tx.PositNextTime = st.Clock();
  }
  if (st.view.QthPending) {
    st.view.QthPending = false;
    if (st.ui.CurrentScreen == "MAP") ClearQthPrompt(st);
    ShowStatusLine(st);
  }
  Unhook(st);  // the INS target stays
  if (st.cfg.TncMode != "TNC") {
    st.At(25, 1, "****|  After all units are re-positioned,  upload Yard-wide with CTRL-U  |****");
    st.RowFrame(25, 25, 14);
  }
}

// A new entry named by the operator at EntryPosition.
void AddAt(Station& st) {
  // EntryPosition must be set by the caller, since it goes into the record here and again in the
  // dialog.
  auto& t = st.t;
  auto& l = st.lists;
  l.EntryMode = "ADD";
  if (!RoomForManualAdd(t)) {
    st.At(23, 1, kFullMessage);
    st.RowFrame(23, 23, 12);
    return;
  }
  // names are kept in capitals, as calls are heard, so a name typed again finds its entry
  const std::string name = Upper(Trim(Ask(st, "Enter callsign or object name to add")));
  if (name.empty()) {
    ClearInputLine(st);
    t.PIndex = 0;
    return;
  }
  // nine characters and the blank that ends every key
  const std::string key = PadCut(name, 9) + " ";
  // The own entry is checked separately because it sits at index 0, which the FindP test below
  // does not count as found.
  if (Left(t.PList[0], 9) == Left(key, 9)) {
    t.PIndex = 0;
    l.EntryMode = "FIX";
  } else if (FindP(t, key) > 0) {
    l.EntryMode.clear();  // the entry there is moved, not added again
  } else {
    // These point one past the last entries; the counts follow in EntryDialog after the operator
    // has confirmed.
    t.PIndex = t.PCount + 1;
    t.LIndex = t.LCount + 1;
    // The stars hold the place of the time, which the dialog fills in. The slash lands in symbol
    // column 44, and "object" becomes the default comment.
    t.PList[U(t.PIndex)] = PadCut(key + st.core.TimeStampSp + "+******" + l.EntryPosition + "/object", kPRecLen);
  }
  EntryDialog(st);
}

std::string CursorPosition(Station& st) {
  // The text is read after the drawing call, so this order has to stay.
  DrawCursor(st);
  return st.view.CursorPosText;
}
}  // namespace

bool ValidLatitude(const std::string& s) { return ValidDegMin(s, 2, 90, "NS"); }
bool ValidLongitude(const std::string& s) { return ValidDegMin(s, 3, 180, "WE"); }

// Accepts plain digits only, without sign or point, and writes filled only on success: 45 with
// width 3 gives 045.
bool ValidNumber(const std::string& s, size_t width, int maxValue, std::string* filled) {
  if (s.empty() || s.size() > width || !Digits(s, 0, s.size())) return false;
  if (Val(s) > maxValue) return false;
  *filled = std::string(width - s.size(), '0') + s;
  return true;
}

// Short answers are padded on the left before the split: 10930 becomes 010930, day 1 at 09:30,
// while 930 becomes 000930 and fails on day 0. Day 31 passes whatever the month.
bool ValidDayTime(const std::string& s, std::string* filled) {
  std::string f;
  if (!ValidNumber(s, 6, 999999, &f)) return false;
  const int day = static_cast<int>(Val(f.substr(0, 2)));
  const int hour = static_cast<int>(Val(f.substr(2, 2)));
  const int minute = static_cast<int>(Val(f.substr(4, 2)));
  if (day < 1 || day > 31 || hour > 23 || minute > 59) return false;
  *filled = f;
  return true;
}

std::string AskLatLon(Station& st) {
  st.view.QthPending = false;
  while (true) {
    const std::string lat = Upper(Trim(Ask(st, "Latitude (DDmm.xxN)")));
    const std::string lon = Upper(Trim(Ask(st, "Longitude (DDDmm.xxW)")));
    // Only two empty answers cancel; if just one is empty, both are asked again.
    if (lat.empty() && lon.empty()) {
      ClearInputLine(st);
      return "";
    }
    if (ValidLatitude(lat) && ValidLongitude(lon)) {
      ClearInputLine(st);
      // The result has 1 + 8 + 1 + 9 = 19 characters, the length by which callers tell a position
      // from a cancelled entry.
      return "/" + lat + "/" + lon;
    }
    st.At(22, 1, "Redo from start...");
  }
}

void AddObject(Station& st) {
  st.lists.EntryPosition = CursorPosition(st);
  AddAt(st);
}

void EnterLatLon(Station& st) {
  st.lists.EntryMode = "ADD";
  const std::string pos = AskLatLon(st);
  if (pos.size() != 19) return;
  st.lists.EntryPosition = pos;
  AddAt(st);
}

void FixMyLatLon(Station& st) {
  const std::string pos = AskLatLon(st);
  if (pos.size() != 19) return;
  // Entry 0 is the own station, so no name is asked and no new row is counted.
  st.t.PIndex = 0;
  st.lists.EntryMode = "FIX";
  st.lists.EntryPosition = pos;
  EntryDialog(st);
}

bool Reposition(Station& st) {
  auto& l = st.lists;
  if (!l.Hooked && !st.view.QthPending) return false;
  auto& t = st.t;
  // A hooked entry goes first; with none hooked, the pending own position makes entry 0 the
  // target.
  const int target = l.Hooked ? HookedEntry(st) : 0;
  if (target < 0 || target > t.PCount) return false;
  l.EntryPosition = CursorPosition(st);
  l.EntryMode.clear();
  t.PIndex = target;
  EntryDialog(st);
  // True means the dialog was run, even if the operator answered N and nothing was stored.
  return true;
}

}  // namespace trov

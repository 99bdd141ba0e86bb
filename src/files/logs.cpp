#include "files/logs.h"

#include <algorithm>
#include <cmath>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/geodesy.h"
#include "map/plot.h"
#include "tnc/tnc.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// A second write in the same minute gets the same name: it goes behind what
// the file holds.
// The name is said, at the text cursor, only once the file is written.
bool WriteLog(Station& st, const std::string& dosName, const std::string& content,
              const std::string& said) {
  Screen& s = st.scr();
  const int row = s.CursorRow(), col = s.CursorCol();
  if (!TrapAppendFile(st, dosName, content)) return false;
  if (s.CursorRow() != row || s.CursorCol() != col) s.Locate(row, col);
  s.Write(said);
  return true;
}
}  // namespace

// The extension is looked for only behind the last separator, so a dot in a folder name does not
// count: "..\TK1" becomes "..\TK1.HST", while "TK1.OLD" stays as it is.
std::string WithExtension(const std::string& name, const std::string& ext) {
  size_t start = name.find_last_of("\\/:");
  start = start == std::string::npos ? 0 : start + 1;
  std::string last = name.substr(start);
  // a leading "." is a folder mark ("." or ".."), not an extension
  if (last.find('.', 1) != std::string::npos && last != "..") return name;
  return name + ext;
}

std::string BackupPath(const std::string& name, const std::string& folder) {
  // A drive letter, a leading backslash or a leading dot marks a name that already says where it
  // lies. Any other name gets the folder, even one with a backslash further in.
  if (At(name, 2) == ':' || (!name.empty() && (name[0] == '\\' || name[0] == '.'))) return name;
  return folder + "\\" + name;
}

void NextAllSlot(Station& st) {
  auto& t = st.t;
  // The count goes up before the save, so the new, still unfilled slot is part of what
  // SaveBeaconLog trims. After a trim it is slot 10, where the caller then stores its entry.
  t.AllCount += 1;
  // The save is tried one entry early. If it fails, index kAllSize - 1 is still usable this time;
  // the next call reaches kAllSize, tries again and only then drops an entry.
  if (t.AllCount >= kAllSize - 1) SaveBeaconLog(st);
  if (t.AllCount >= kAllSize) {
    // the beacon log could not be written: the oldest entry makes room
    for (int k = 1; k < kAllSize - 1; ++k) t.AllList[static_cast<size_t>(k)] = t.AllList[static_cast<size_t>(k + 1)];
    t.AllCount = kAllSize - 1;
  }
  if (t.AllCount < 1) t.AllCount = 1;
}

void AddTrackRecord(Station& st, const std::string& rec) {
  auto& f = st.files;
  // Unlike in NextAllSlot, the save comes before the count goes up: SaveTrackHistory refills the
  // store and sets a new count, and the record must go behind that.
  if (f.TrackCount >= kTrackSize - 2) SaveTrackHistory(st);
  if (f.TrackCount >= kTrackSize - 1) {
    // the history could not be written: the oldest record makes room
    for (int i = 1; i < kTrackSize - 1; ++i) f.TrackStore[static_cast<size_t>(i)] = f.TrackStore[static_cast<size_t>(i + 1)];
    f.TrackCount = kTrackSize - 2;
  }
  if (f.TrackCount < 0) f.TrackCount = 0;
  f.TrackCount += 1;
  f.TrackStore[static_cast<size_t>(f.TrackCount)] = rec;
}

void SaveBeaconLog(Station& st) {
  auto& t = st.t;
  std::string name = "BL" + st.core.TimeStamp + ".LOG";
  if (t.AllCount == 0) return;
  if (st.cfg.LogOn || st.files.LogForced) {
    st.files.LogForced = false;
    std::string content;
    content.reserve(static_cast<size_t>(std::clamp(t.AllCount, 0, kAllSize)) * (kLRecLen + 2));
    for (int i = 1; i <= t.AllCount && i < kAllSize; ++i) {
      content.append(RTrimView(t.AllList[static_cast<size_t>(i)])).append("\r\n");
    }
    if (!WriteLog(st, BackupPath(name, "LOGS"), content, " | BEACON-LOG=" + name)) return;
  }
  if (t.AllCount > 10) {
    for (int k = 1; k <= 10; ++k) {
      size_t from = static_cast<size_t>(k + t.AllCount - 10);
      t.AllList[static_cast<size_t>(k)] = from < kAllSize ? t.AllList[from] : Blanks(kLRecLen);
    }
    for (int k = 11; k < kAllSize; ++k) t.AllList[static_cast<size_t>(k)] = Blanks(kLRecLen);
    t.AllCount = 10;
  }
  st.pf.Beep();
}

void SaveTrackHistory(Station& st) {
  auto& f = st.files;
  std::string name = "TK" + st.core.TimeStamp + ".HST";
  if (f.TrackCount == 0) return;
  if (st.cfg.LogOn || f.LogForced) {
    f.LogForced = false;
    std::string content;
    content.reserve(static_cast<size_t>(std::clamp(f.TrackCount, 0, kTrackSize)) * (kPRecLen + 2));
    for (int i = 1; i <= f.TrackCount && i < kTrackSize; ++i) {
      content.append(RTrimView(f.TrackStore[static_cast<size_t>(i)])).append("\r\n");
    }
    if (!WriteLog(st, BackupPath(name, "HSTS"), content, " | TRACK-HISTORY=" + name)) return;
  }
  for (int i = 1; i <= st.t.PCount && i < kTrackSize; ++i) {
    f.TrackStore[static_cast<size_t>(i)] = st.t.PList[static_cast<size_t>(i)];
  }
  f.TrackCount = st.t.PCount;
  st.pf.Beep();
}

// Counted from 1, the hemisphere letters stand in columns 33 and 43, with a slash in 34. The size
// test must come first, as it keeps the indexing inside the line.
bool IsTrackRecord(const std::string& line) {
  return line.size() >= 43 && line[33] == '/' && (line[32] == 'N' || line[32] == 'S') &&
         (line[42] == 'W' || line[42] == 'E');
}

namespace {
// The course line PlotStation drew for a record, so it can be drawn over in
// the background colour once the next record is shown.
struct CourseLine {
  bool drawn = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

CourseLine CourseLineOf(Station& st, const std::string& rec) {
  CourseLine c;
  const LatLon pos = RecordPosition(rec);
  const CourseSpeed cs = ReadCourseSpeed(rec);
  if ((pos.lat == 0 && pos.lon == 0) || cs.course == 0 || cs.speed < 0) return c;
  const auto& v = st.view;
  c.x1 = LonToX(v, pos.lon);
  c.y1 = LatToY(v, pos.lat);
  // The length grows with the logarithm of the speed: 0 gives about 6, 30 about 31. The angle is
  // measured from east, so course 90 gives 0 and points right; y is subtracted because screen rows
  // count downward. The end points must match PlotStation's, or drawing over the line misses it.
  const double len = 9 * std::log(cs.speed + 2.0);
  const double a = (90 - cs.course) / 57.3;
  c.x2 = c.x1 + std::cos(a) * len / v.ViewCos;
  c.y2 = c.y1 - std::sin(a) * len * v.YAspect;
  c.drawn = true;
  return c;
}

void ReplayBanners(Station& st) {
  st.At(1, 51, " **** REPLAYING TRACKS *** ");
  st.Frame(404, 0, 639, 14, 11);
  st.At(24, 1, " *** REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Slow, Fast, Pause(SPACE), Quit *** ");
  st.Frame(0, 322, 639, 335, 14);
}

// One key of the replay; false when it ends the replay.
bool ReplayKey(Station& st, const std::string& key, const std::string& rec) {
  auto& f = st.files;
  const LatLon pos = RecordPosition(rec);
  st.view.CursorLat = pos.lat;
  st.view.CursorLon = pos.lon;
  // Function keys arrive as a NUL and a scan code. Being two characters long, they match none of
  // the letter tests further down.
  if (key.size() == 2 && key[0] == '\0') {
    switch (static_cast<unsigned char>(key[1])) {
      case scan::PgUp: ChangeRange(st, 2); break;
      case scan::PgDn: ChangeRange(st, 0.5f); break;
      case scan::CtrlPgUp: ChangeRange(st, 8); break;
      case scan::CtrlPgDn: ChangeRange(st, 0.125f); break;
      case scan::Home: ChangeRange(st, 1); break;
      default: break;
    }
  }
  const std::string k = Upper(key);
  if (k == "Q") return false;
  if (k == "C") st.map.ShowCalls = !st.map.ShowCalls;
  if (k == "F") f.ReplayDelay = 0.1;
  if (k == "S") f.ReplayDelay = 0.4;
  if (k == "P" || k == " ") f.ReplayPaused = !f.ReplayPaused;
  ReplayBanners(st);
  return true;
}

void RunReplay(Station& st, const std::vector<std::string>* file) {
  auto& f = st.files;
  // Remembered because the loop switches dead reckoning off before each plot; the code after the
  // loop puts it back.
  const bool deadReckon = st.cfg.DeadReckon;
  f.ReplayUnit = Upper(Trim(Ask(st, "Enter one unit callsign, or RETURN to see all")));
  if (st.ui.CurrentScreen != "MAP") {
    ShowMap(st);
  } else {
    ClearInputLine(st);
  }
  size_t next = 0;
  int index = 0;
  f.ReplayPaused = false;
  f.ReplayDelay = 0.4;
  f.ReplaySkipped = 0;
  f.ReplayShown = 0;
  ReplayBanners(st);
  const int slot = kMaxP + 1;  // the scratch entry a replayed record is plotted from
  CourseLine previous;
  std::string rec;
  bool have = false;
  while (true) {
    if (!st.pf.Running()) throw ProgramExit{0};
    if (!st.map.MapFound) st.At(15, 40, "MAP not FOUND!");
    bool fresh = true;
    // While paused the same record is plotted again on each pass, so keys still take effect; fresh
    // keeps these passes out of ReplayShown.
    if (f.ReplayPaused && have) {
      st.At(1, 51, " PAUSE!  Hit (P) to continue ");
      fresh = false;
    } else if (file) {
      if (next >= file->size()) break;
      rec = (*file)[next++];
      if (!IsTrackRecord(rec)) {
        if (!RTrim(rec).empty()) ++f.ReplaySkipped;
        have = false;
        continue;
      }
      have = true;
    } else {
      if (index >= f.TrackCount || index >= kTrackSize - 1) break;
      rec = f.TrackStore[U(++index)];
      have = IsTrackRecord(rec);
      if (!have) continue;
    }
    // The unit is matched as a prefix, so "N1" also shows "N1ABC", and an empty answer matches
    // every record. A record that does not match is passed over without delay or key check.
    if (Upper(rec).compare(0, f.ReplayUnit.size(), f.ReplayUnit) != 0) continue;
    st.At(25, 1, PadCut(rec, 79));
    st.t.PList[U(slot)] = PadCut(rec, kPRecLen);
    st.t.PFlag[U(slot)] = -1;  // marked: no display filter hides it
    // The old line goes before the new plot, so that erasing cannot cut through what was just
    // drawn.
    if (previous.drawn) st.scr().Line(previous.x1, previous.y1, previous.x2, previous.y2, 0);
    st.cfg.DeadReckon = false;
    PlotStation(st, slot);
    previous = st.map.ShowHeadings ? CourseLineOf(st, st.t.PList[U(slot)]) : CourseLine{};
    if (fresh) ++f.ReplayShown;
    if (auto key = st.pf.ReadKey()) {
      if (!ReplayKey(st, *key, rec)) break;
    }
    PlainPause(st, f.ReplayDelay);
  }
  st.t.PList[U(slot)] = Blanks(kPRecLen);
  st.t.PFlag[U(slot)] = 0;
  st.At(24, 1, Blanks(79));
  st.Frame(0, 321, 639, 336, st.map.TextBg);
  st.view.CursorLat = st.view.ViewLat;
  st.view.CursorLon = st.view.ViewLon;
  st.cfg.DeadReckon = deadReckon;
  if (f.ReplaySkipped > 0) {
    st.At(24, 1, "Replay: " + Trim(NumText(f.ReplaySkipped)) +
                     " lines of the file were not track records and were skipped");
  }
}
}  // namespace

void ReplayFile(Station& st) {
  auto& s = st.scr();
  st.files.ReplaySource = "F";
  s.Clear();
  st.ui.CurrentScreen = "OTHR";
  s.WriteLine("Track history files are automatically saved when ever a system save (ctrl-S)");
  s.WriteLine("is performed, or periodically whenever 100 position reports have been logged.");
  s.WriteLine("Track history files are named TKddhhmm.HST where ddhhmm is the day, hour and");
  s.WriteLine("minute that the file was saved. If several files result from one event, they");
  s.WriteLine("can be concatenated together using any editor and renamed for easy recall.");
  s.WriteLine("");
  s.WriteLine("The following TRACK HISTORY files are in this directory:");
  s.WriteLine("");
  int col = 0;
  for (const auto& n : st.pf.files().List("HSTS\\*.hst")) {
    s.Write(PadCut(n, 16));
    if (++col == 5) {
      s.WriteLine("");
      col = 0;
    }
  }
  std::string answer = Trim(Ask(st, "Enter Filename desired"));
  // The extension is added first, then the folder: "TK011200" becomes "HSTS\TK011200.HST".
  std::string name = BackupPath(WithExtension(answer, ".HST"), "HSTS");
  st.ui.CurrentScreen = "none";
  // An empty answer is never looked up; it ends in the same error message as a file that gives no
  // lines.
  auto lines = answer.empty() ? std::nullopt : st.pf.files().ReadLines(name);
  if (!lines) {
    InputLine(st);
    s.Write("FILE ERROR!");
    return;
  }
  RunReplay(st, &*lines);
}

void ReplayTracks(Station& st) {
  st.files.ReplaySource.clear();
  RunReplay(st, nullptr);
}

}  // namespace trov

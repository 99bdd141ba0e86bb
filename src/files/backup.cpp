#include "files/backup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/script_actions.h"
#include "core/station.h"
#include "files/logs.h"
#include "platform/shell.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// The highest count each table holds (its last usable index).
constexpr int kLatestCap = kMaxL - 1;      // 59
// One below kMaxP, so an accepted index also fits ObjNextTime and ObjPeriod, which are shorter
// than PList.
constexpr int kPListCap = kMaxP - 1;       // 79
constexpr int kAllCap = kAllSize - 1;      // 49
// HeardCount has 26 rows, but a reload fills rows 1 to 23 and leaves the others alone.
constexpr int kSlotCap = 23;               // one slot per hour kept
constexpr int kMsgOutCap = kMsgOutSize - 1;
constexpr int kMsgInCap = kMsgInSize - 1;
constexpr size_t kMsgWidth = kLRecLen;     // messages are variable; none is longer

// A number as the file's reader takes it: sign, digits with one point, an
// exponent; nothing else.
bool IsNumberText(const std::string& s) {
  // "-12.5E+3" passes; "." fails for want of a digit, and "1E" or "1E1234" fails because an
  // exponent needs one to three digits.
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < n && std::strchr("EeDd", s[i])) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t e = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == e || i - e > 3) return false;
  }
  // Text left over after the number, as in "12abc", makes the whole item invalid.
  return i == n;
}

// The numbers of a line separated by blanks or commas; false when an item is
// not a number or there are fewer than want.
bool Numbers(const std::string& line, size_t want, std::vector<double>& out) {
  out.clear();
  std::string cur;
  auto flush = [&]() {
    // An empty item is no error, so runs of separators collapse: "1, 2" gives two numbers although
    // both a comma and a blank stand between them.
    if (cur.empty()) return true;
    if (!IsNumberText(cur)) return false;
    double v = Val(cur);
    // An item can be well formed and still be too large for a double, such as 1E999; this keeps
    // infinity out of the tables.
    if (!std::isfinite(v)) return false;
    out.push_back(v);
    cur.clear();
    return true;
  };
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!flush()) return false;
    } else {
      cur += c;
    }
  }
  if (!flush()) return false;
  // Extra numbers on the line are accepted. After a false result out may hold the items read so
  // far, so callers must not use it.
  return out.size() >= want;
}

// A whole count, or -1 when the value is no count at all.
int CountOf(double v) {
  // 3 gives 3, while 2.5, -1 and 2000000 give -1. The upper limit also keeps the cast and the
  // later index sums within the range of int.
  if (v < 0 || v != std::floor(v) || v > 1e6) return -1;
  return static_cast<int>(v);
}

// Reads the lines in order and knows when the file has run out.
class Reader {
 public:
  // The reader keeps a reference, so the lines must outlive it.
  explicit Reader(const std::vector<std::string>& lines) : lines_(lines) {}
  bool More() const { return next_ < lines_.size(); }
  // Call this only after More() has returned true; the index is not checked here.
  const std::string& Next() { return lines_[next_++]; }
  // A record of the given width: cut when longer (counted), padded when shorter.
  bool Record(size_t width, std::string& out, BackupReadResult& r) {
    if (!More()) return false;
    const std::string& l = Next();
    // Only text lost beyond the width counts as a cut. With width 80, a line of 85 characters that
    // ends in five blanks is shortened without being counted.
    if (l.size() > width && !RTrim(l.substr(width)).empty()) ++r.cut;
    out = PadCut(l, width);
    return true;
  }
  bool Text(size_t width, std::string& out, BackupReadResult& r) {
    if (!More()) return false;
    // Trailing blanks go before the length is measured, and unlike Record the result is not
    // padded.
    std::string l = RTrim(Next());
    if (l.size() > width) {
      ++r.cut;
      l.resize(width);
    }
    out = l;
    return true;
  }
  // Steps over n lines (entries past a table, sections Append does not take).
  int Skip(int n) {
    // Returns the number of lines really passed, which is less than n when the file ends first;
    // callers use the difference to detect truncation.
    int k = 0;
    while (k < n && More()) ++next_, ++k;
    return k;
  }

 private:
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

std::string Zone(const std::string& item) {
  // Fills up to the next multiple of 14, the zones a BASIC PRINT uses for commas. An item of 3
  // characters becomes 14 wide and one of 14 becomes 28, so at least one blank separates it from
  // the next number.
  size_t w = (item.size() / 14 + 1) * 14;
  return item + Blanks(w - item.size());
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ListDirectory(Station& st, const std::string& pattern) {
  auto names = st.pf.files().List(pattern);
  auto& s = st.scr();
  int col = 0;
  for (const auto& n : names) {
    // Five names of 16 columns fill an 80-column row.
    s.Write(PadCut(n, 16));
    if (++col == 5) {
      s.WriteLine("");
      col = 0;
    }
  }
  if (col) s.WriteLine("");
  if (names.empty()) s.WriteLine("File not found");
}

void Resumed(Station& st) {
  st.scr().Clear();
  st.scr().WriteLine("TROV HAS RESUMED PROCESSING...");
  st.At(23, 1, "Enter next TROV command...");
}
}  // namespace

std::string WithBkExtension(const std::string& name) { return WithExtension(name, ".BK"); }

std::string ReloadName(const std::string& answer, bool bandHF) {
  std::string n = Upper(answer);
  if (n == "B") return "BACKUP.BK";
  // With bandHF off, "439" becomes FREQ439.BK; with it on, "10147" becomes HF10147.BK. Answers
  // with at least 5 or 7 digits respectively get no prefix.
  if (AllDigits(n)) {
    if (n.size() < 5 && !bandHF) n = "FREQ" + n;
    else if (n.size() < 7 && bandHF) n = "HF" + n;
  }
  return WithBkExtension(n);
}

std::vector<std::string> BackupLines(const Station& st) {
  const auto& t = st.t;
  const auto& v = st.view;
  std::vector<std::string> L;
  // These four counts tell the reader how long the following sections are, so they must match the
  // loops below.
  L.push_back(Zone(NumPrint(t.LCount)) + Zone(NumPrint(t.PCount)) + Zone(NumPrint(t.AllCount)) +
              NumPrint(t.HourSlots));
  L.push_back(NumPrint(v.ViewLat) + NumPrint(v.ViewLon) + NumPrint(v.ViewRange));
  // Entry 0 is not written. Trailing blanks are dropped here because Record pads each line back to
  // its fixed width.
  for (int i = 1; i <= t.LCount && i <= kMaxL + 1; ++i) L.push_back(RTrim(t.LatestList[U(i)]));
  for (int i = 1; i <= t.PCount && i <= kMaxP + 1; ++i) L.push_back(RTrim(t.PList[U(i)]));
  for (int i = 1; i <= t.AllCount && i < kAllSize; ++i) L.push_back(RTrim(t.AllList[U(i)]));
  for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) {
    // Starts at 0 to include the hour kept in column 0, so each slot takes LCount + 1 lines: 3
    // slots with 20 stations make 63 lines.
    for (int li = 0; li <= t.LCount && li <= kMaxL; ++li) {
      L.push_back(NumPrint(t.HeardCount[U(s)][U(li)]));
    }
  }
  L.push_back(Trim(NumText(t.MsgOutCount)) + "," + Trim(NumText(t.MsgInCount)) + "," +
              Trim(NumText(t.TrafficNext)));
  // The traffic section has no count of its own; reader and writer both rely on exactly 23 lines.
  for (int i = 1; i <= 23; ++i) L.push_back(RTrim(t.TrafficList[U(i)]));
  for (int i = 1; i <= t.MsgOutCount && i < kMsgOutSize; ++i) L.push_back(t.MsgOutList[U(i)]);
  for (int i = 1; i <= t.MsgInCount && i < kMsgInSize; ++i) L.push_back(t.MsgInList[U(i)]);
  return L;
}

BackupReadResult ApplyBackup(Station& st, const std::vector<std::string>& lines, bool append) {
  BackupReadResult r;
  auto& t = st.t;
  std::vector<double> head, view;
  // Both number lines are checked before anything changes: a file that does
  // not start as a backup is refused whole.
  if (lines.size() < 2 || !Numbers(lines[0], 4, head) || !Numbers(lines[1], 3, view)) {
    r.refused = true;
    return r;
  }
  int nL = CountOf(head[0]), nP = CountOf(head[1]), nA = CountOf(head[2]), nH = CountOf(head[3]);
  if (nL < 0 || nP < 0 || nA < 0 || nH < 0 || !(view[2] > 0) || std::fabs(view[0]) > 90 ||
      std::fabs(view[1]) > 180) {
    r.refused = true;
    return r;
  }
  // Append adds behind the entries present (none when a table is empty);
  // Load replaces, and what pointed into the old tables points nowhere now.
  const int baseL = append ? t.LCount : 0, baseP = append ? t.PCount : 0;
  if (!append) t.PIndex = t.LIndex = t.AlarmIndex = t.TrackIndex = -1;

  Reader in(lines);
  in.Skip(2);
  st.view.ViewLat = Sng(view[0]);
  st.view.ViewLon = Sng(view[1]);
  st.view.ViewRange = Sng(view[2]);

  // LATEST entries; a new one starts with an empty header and no heard counts
  int gotL = 0;
  for (int k = 1; k <= nL; ++k) {
    int i = baseL + k;
    if (i > kLatestCap) {
      r.skipped += in.Skip(nL - k + 1);
      break;
    }
    std::string rec;
    if (!in.Record(kLRecLen, rec, r)) {
      r.truncated = true;
      break;
    }
    t.LatestList[U(i)] = rec;
    t.LHeader[U(i)] = Blanks(kHeaderLen);
    for (auto& row : t.HeardCount) row[U(i)] = 0;
    ++gotL;
  }
  t.LCount = baseL + gotL;

  int gotP = 0;
  if (!r.truncated) {
    for (int k = 1; k <= nP; ++k) {
      int i = baseP + k;
      if (i > kPListCap) {
        r.skipped += in.Skip(nP - k + 1);
        break;
      }
      std::string rec;
      if (!in.Record(kPRecLen, rec, r)) {
        r.truncated = true;
        break;
      }
      // a reloaded own object is shown, but no longer sent as this station's
      if (At(rec, 18) == '+') rec[17] = '*';
      t.PList[U(i)] = rec;
      t.PFlag[U(i)] = 0;
      t.ObjNextTime[U(i)] = 0;
      t.ObjPeriod[U(i)] = 8;
      ++gotP;
    }
  }
  t.PCount = baseP + gotP;

  // The ALL list and the heard counts: taken by Load only. Append steps over
  // them (nL + 1 heard values per slot, as written).
  if (append) {
    const long heard = std::min<long>(static_cast<long>(nH) * (nL + 1), 1L << 30);
    if (!r.truncated && (in.Skip(nA) < nA || in.Skip(static_cast<int>(heard)) < heard)) {
      r.truncated = true;
    }
  } else {
    int gotA = 0;
    for (int k = 1; k <= nA && !r.truncated; ++k) {
      if (k > kAllCap) {
        r.skipped += in.Skip(nA - k + 1);
        break;
      }
      std::string rec;
      if (!in.Record(kLRecLen, rec, r)) {
        r.truncated = true;
        break;
      }
      t.AllList[U(k)] = rec;
      ++gotA;
    }
    for (int k = gotA + 1; k < kAllSize; ++k) t.AllList[U(k)] = Blanks(kLRecLen);
    t.AllCount = gotA;

    int gotH = 0;
    for (int s = 1; s <= nH && !r.truncated; ++s) {
      for (int li = 0; li <= nL; ++li) {
        if (!in.More()) {
          r.truncated = true;
          break;
        }
        std::vector<double> v;
        const std::string& l = in.Next();
        if (s > kSlotCap || li > gotL) {
          ++r.skipped;  // a slot or a station the tables have no room for
          continue;
        }
        int value = 0;
        if (Numbers(l, 1, v) && std::fabs(v[0]) < 32768) {
          value = static_cast<int>(v[0]);
        } else {
          ++r.skipped;
        }
        t.HeardCount[U(s)][U(li)] = static_cast<int16_t>(value);
      }
      if (!r.truncated && s <= kSlotCap) gotH = s;
    }
    t.HourSlots = gotH;
  }
  st.ui.CommandKey = "L";
  // the LATEST list opens on its last page, where the newest stations are
  st.lists.LatestTop = t.LCount - 16;

  // Messages and traffic.
  std::vector<double> counts;
  int nOut = 0, nIn = 0;
  if (!r.truncated) {
    if (!in.More()) {
      r.truncated = true;
    } else if (Numbers(in.Next(), 3, counts) && CountOf(counts[0]) >= 0 && CountOf(counts[1]) >= 0 &&
               CountOf(counts[2]) >= 0) {
      nOut = CountOf(counts[0]);
      nIn = CountOf(counts[1]);
      int next = CountOf(counts[2]);
      t.TrafficNext = next > 23 ? 1 : next;
    } else {
      ++r.skipped;  // the message counts are unreadable: no messages taken
    }
  }
  if (!r.truncated) {
    for (int i = 1; i <= 23; ++i) {
      std::string rec;
      if (!in.Record(kPRecLen, rec, r)) {
        r.truncated = true;
        break;
      }
      t.TrafficList[U(i)] = rec;
    }
  }
  // Append keeps the messages in memory and puts the file's behind them.
  int outBase = append ? t.MsgOutCount : 0, inBase = append ? t.MsgInCount : 0;
  auto readMessages = [&](int n, int base, int cap, auto& list, int& count, auto clearExtra) {
    int got = 0;
    for (int k = 1; k <= n; ++k) {
      if (r.truncated) break;
      int i = base + k;
      if (i > cap) {
        r.skipped += in.Skip(n - k + 1);
        break;
      }
      std::string m;
      if (!in.Text(kMsgWidth, m, r)) {
        r.truncated = true;
        break;
      }
      list[U(i)] = m;
      clearExtra(i);
      ++got;
    }
    count = base + got;
  };
  {
    readMessages(nOut, outBase, kMsgOutCap, t.MsgOutList, t.MsgOutCount, [&](int i) {
      t.MsgNextTime[U(i)] = 0;
      t.MsgPeriod[U(i)] = 8;
    });
    readMessages(nIn, inBase, kMsgInCap, t.MsgInList, t.MsgInCount,
                 [&](int i) { t.MsgInDupes[U(i)] = 0; });
  }
  if (in.More()) r.skipped += in.Skip(1 << 30);
  return r;
}

bool SaveBackup(Station& st) {
  // A frequency file named in an earlier reload is offered again; otherwise the time stamp makes
  // the name.
  std::string def = st.files.FreqFile.empty() ? "BK" + st.core.TimeStamp + ".BK" : st.files.FreqFile;
  return SaveBackupAs(st, def);
}

bool SaveBackupAs(Station& st, const std::string& defaultName) {
  ClearPromptRow(st);
  float rh = st.RowHeight();
  st.At(24, 2, "Consider using the format FREQxxxx or HFxxxxx for saving stations on this freq");
  st.Frame(0, 23 * rh - 0, 639, 24 * rh, 11);
  std::string answer = Trim(Ask(st, "Enter file if other than (" + defaultName + ")"));
  return WriteBackupFile(st, WithBkExtension(answer.empty() ? defaultName : answer));
}

namespace {
// A name DOS could hold: an optional drive, then folders and the file, each
// up to 8 characters with an extension of up to 3, of letters, digits and
// the few marks DOS allows (no "..": a backup stays in the station's folders).
bool DosPathName(const std::string& name) {
  static const std::string kMarks = "_-$#&@!%(){}'`~^";
  size_t from = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])) ? 2 : 0;
  if (from < name.size() && name[from] == '\\') ++from;
  if (from >= name.size()) return false;
  size_t base = 0, ext = 0;
  bool dot = false;
  for (size_t i = from; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '\\';
    if (c == '\\') {
      if (base == 0) return false;  // empty part, or one that is all extension
      base = ext = 0;
      dot = false;
    } else if (c == '.') {
      if (dot || base == 0) return false;
      dot = true;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || kMarks.find(c) != std::string::npos) {
      if (++(dot ? ext : base) > (dot ? 3u : 8u)) return false;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

bool WriteBackupFile(Station& st, const std::string& name, int* error) {
  float rh = st.RowHeight();
  st.At(24, 1, Blanks(80));
  if (!DosPathName(name)) {
    st.At(24, 1, PadCut("BACKUP NOT SAVED: a file name is up to 8 letters or digits, a dot and up to 3", 80));
    st.RowFrame(24, 24, 12);
    st.Tone(400, 3);
    if (error) *error = err::kBadFileName;
    return false;
  }
  st.At(24, 1, "SAVING BACKUP=" + name);
  std::string content;
  std::vector<std::string> lines = BackupLines(st);
  for (const auto& l : lines) content += l + "\r\n";
  bool ok = TrapWriteFile(st, BackupPath(name, "BAKS"), content, true, error);
  if (!ok) {
    st.At(24, 1, PadCut("BACKUP NOT SAVED: " + name + " could not be written, nothing was lost", 80));
    st.RowFrame(24, 24, 12);
    return false;
  }
  st.pf.Beep();
  st.Frame(0, 22 * rh, 639, 24 * rh, 14);
  if (!EndsWith(Upper(name), "BACKUP.BK")) {
    // a named save also keeps the track history and the beacon log
    st.files.LogForced = true;
    SaveTrackHistory(st);
    st.files.LogForced = true;
    SaveBeaconLog(st);
    st.files.LogForced = false;
  }
  return true;
}

bool MakeBackupFolder(Station& st) { return st.pf.files().MakeDir("BAKS"); }

void ReloadBackup(Station& st) {
  auto& s = st.scr();
  s.Clear();
  st.ui.CurrentScreen = "OTHR";
  // Must be read before ApplyBackup runs, which sets CommandKey to "L". Any key other than "L"
  // means Append.
  const bool appendKey = st.ui.CommandKey != "L";
  s.WriteLine("");
  s.WriteLine("The following backup files are available.  Typically you save files for special");
  s.WriteLine("events and for each frequency you monitor.  To facilitate reloading frequency ");
  s.WriteLine("files, you only need to type the numeric digits (for the band you are on).");
  s.WriteLine("");
  ListDirectory(st, "BAKS\\*.BK");
  s.WriteLine("");
  s.Write("Enter file for reload (B for BACKUP or CR for none):");
  std::string answer = Trim(ReadAnswer(st));
  if (answer.empty()) {
    Resumed(st);
    s.WriteLine("");
    s.WriteLine("load aborted... ");
    return;
  }
  std::string name = ReloadName(answer, st.cfg.BandHF);
  // Only names starting with FREQ or HF become the default of the next save; reloading BACKUP.BK
  // leaves the earlier default in place.
  if (name.compare(0, 4, "FREQ") == 0 || name.compare(0, 2, "HF") == 0) st.files.FreqFile = name;
  auto lines = TrapReadLines(st, BackupPath(name, "BAKS"));
  if (!lines) return;
  BackupReadResult r = ApplyBackup(st, *lines, appendKey);
  if (r.refused) {
    s.WriteLine("");
    s.WriteLine(name + " is not a TROV backup (its first lines are not numbers): nothing loaded");
    return;
  }
  // The reloaded LATEST list is drawn if that action succeeds; the plain resume screen is the
  // fallback.
  if (!RunAction(st, "list-latest")) {
    Resumed(st);
  }
  // Written last because Resumed clears the screen and uses row 23 itself.
  if (r.truncated || r.skipped || r.cut) {
    std::string note = name + ":";
    if (r.truncated) note += " file ends early, loaded what it holds;";
    if (r.skipped) note += " " + Trim(NumText(r.skipped)) + " lines skipped;";
    if (r.cut) note += " " + Trim(NumText(r.cut)) + " lines cut to width;";
    st.At(23, 1, PadCut(note, 80));
  }
}

void DosShell(Station& st) {
  auto& s = st.scr();
  s.Clear();
  s.WriteLine("");
  if (HaveTerminal()) {
    st.At(12, 5, "The command shell runs in the terminal TROV was started from.");
    st.At(13, 5, "TROV waits here until it exits.");
    st.At(25, 1, "To return to TROV, be sure you are in TROV directory and type EXIT...");
  }
  // the window stays painted while the shell has the terminal
  ShellResult r = RunInteractiveShell([&st] { st.pf.Wait(0.2); });
  // The outcome is reported only after this clear, which would otherwise wipe the message; a
  // normal exit leaves just the status line.
  s.Clear();
  if (r == ShellResult::NoTerminal) {
    st.At(12, 5, "No terminal to run a command shell in: TROV was not started from one.");
  } else if (r == ShellResult::Failed) {
    st.At(12, 5, "The command shell could not be started.");
  }
  ShowStatusLine(st);
}

}  // namespace trov

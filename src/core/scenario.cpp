#include "core/scenario.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <set>
#include <sstream>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/items.h"
#include "core/mainloop.h"
#include "core/script_actions.h"
#include "core/station.h"
#include "platform/process.h"
#include "platform/wav.h"
#include "tnc/tnc.h"

namespace trov {

namespace {
// Indexed by the byte value of a screen character. The 16-bit entries keep each code point below
// 0x10000, which AppendUtf8 relies on.
const uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Writes one, two or three bytes by the size of the code point: 0xE9 becomes C3 A9 and 0x2592
// becomes E2 96 92. There is no four-byte form, so cp must stay below 0x10000.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ParseClock(const std::string& a, int& y, int& mo, int& d, double& secs) {
  int h = 0, mi = 0, s = 0;
  char tail = 0;
  // The extra %c catches text after the seconds: "2000-01-02 03:04:05" gives six conversions and
  // passes, while the same with an "x" behind it gives seven and is refused.
  if (std::sscanf(a.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
    return false;
  // Seconds since midnight, so 01:02:03 gives 3723.
  secs = h * 3600.0 + mi * 60.0 + s;
  return true;
}

// The dump names ParseScript accepts as they stand; the forms with an argument ("file ", "vars ",
// "wav ") are tested there by prefix. A name added here needs a branch in Dump too, else only its
// heading is printed.
const char* kDumps[] = {"plist", "latest", "all", "lheader", "heard", "msgin", "msgout", "traffic",
                        "tracks", "objects", "screen", "sent", "sent times", "inst-sent", "tones", "vars", "widths",
                        "process", "link"};
}  // namespace

std::string Cp437ToUtf8(const std::string& s) {
  std::string out;
  // The cast matters: a plain char may be signed, and a byte above 127 would then index before the
  // table.
  for (char ch : s) AppendUtf8(out, kCp437[static_cast<unsigned char>(ch)]);
  return out;
}

// Splits the bytes at each carriage return and makes other control characters readable: 3 becomes
// "^C", a line feed "^J" and 127 "^?". Text after the last return forms a line of its own. With
// ends given, stamps must be given as well, since the times are looked up there; ends then gets
// one time for each line.
std::vector<std::string> SentLines(const std::string& bytes,
                                   const std::vector<std::pair<size_t, double>>* stamps,
                                   std::vector<double>* ends) {
  std::vector<std::string> lines;
  std::string cur;
  size_t next = 0;
  // Each stamp holds the offset just past a write and its time. With stamps (5, 1.0) and (9, 2.0),
  // offset 4 gives 1.0 and offset 5 gives 2.0. The search does not go back, so offsets must be
  // asked in rising order; past the last stamp its time is used, and without stamps 0.
  auto stampAt = [&](size_t offset) {
    while (next < stamps->size() && (*stamps)[next].first <= offset) ++next;
    return next < stamps->size() ? (*stamps)[next].second : stamps->empty() ? 0 : stamps->back().second;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      lines.push_back(cur);
      if (ends) ends->push_back(stampAt(i));
      cur.clear();
    } else if (c < 32 || c == 127) {
      cur += '^';
      cur += c == 127 ? '?' : static_cast<char>(c + 64);
    } else {
      cur += static_cast<char>(c);
    }
  }
  if (!cur.empty()) {
    lines.push_back(cur);
    if (ends) ends->push_back(stampAt(bytes.size() - 1));
  }
  return lines;
}

// Turns a key name from the script into the string the keyboard would deliver. Names are
// case-sensitive, a single character stands for itself, and *key is left as it was when the name
// is unknown.
bool KeyByName(const std::string& name, std::string* key) {
  static const std::pair<const char*, int> kExt[] = {
      {"Up", scan::Up},     {"Down", scan::Down},   {"Left", scan::Left},
      {"Right", scan::Right}, {"PgUp", scan::PgUp}, {"PgDn", scan::PgDn},
      {"Ctrl-PgUp", scan::CtrlPgUp}, {"Ctrl-PgDn", scan::CtrlPgDn}, {"Home", scan::Home},
      {"End", scan::End},   {"Ins", scan::Ins},     {"Del", scan::Del}};
  if (name.size() == 1) {
    *key = name;
    return true;
  }
  if (name == "Enter") *key = "\r";
  else if (name == "Esc") *key = "\x1b";
  else if (name == "Tab") *key = "\t";
  else if (name == "Space") *key = " ";
  else if (name == "Backspace") *key = "\x08";
  else {
    for (auto& [n, code] : kExt) {
      if (name == n) {
        *key = ExtendedKey(code);
        return true;
      }
    }
    if (name.size() >= 2 && name[0] == 'F') {
      int n = std::atoi(name.c_str() + 1);
      // Comparing with the number written back refuses forms atoi would let through, such as "F01"
      // or "F1x".
      if (n >= 1 && n <= 10 && name == "F" + std::to_string(n)) {
        *key = ExtendedKey(scan::F1 + n - 1);
        return true;
      }
      return false;
    }
    if (name.rfind("Alt-", 0) == 0 && name.size() == 5 && std::isupper(static_cast<unsigned char>(name[4]))) {
      *key = ExtendedKey(scan::kAlt[name[4] - 'A']);
      return true;
    }
    // The letter's place in the alphabet is the control code: Ctrl-A gives 1, Ctrl-C gives 3 and
    // Ctrl-Z gives 26. Ctrl-PgUp and Ctrl-PgDn were already found in the table above.
    if (name.rfind("Ctrl-", 0) == 0 && name.size() == 6 && std::isupper(static_cast<unsigned char>(name[5]))) {
      *key = std::string(1, static_cast<char>(name[5] - 'A' + 1));
      return true;
    }
    return false;
  }
  return true;
}

bool ParseScript(const std::string& text, std::vector<ScriptCommand>* out, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  bool running = false;  // a run has come: the station is up
  auto fail = [&](const std::string& why) {
    *error = "script:" + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++n;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = LTrim(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t sp = line.find(' ');
    ScriptCommand c;
    c.line = n;
    c.verb = line.substr(0, sp);
    c.arg = sp == std::string::npos ? "" : line.substr(sp + 1);
    const std::string& v = c.verb;
    std::string bytes;
    if (v == "clock") {
      int y, mo, d;
      double s;
      if (!ParseClock(c.arg, y, mo, d, s)) return fail("expected clock YYYY-MM-DD HH:MM:SS");
    } else if (v == "tnc" || v == "tnc-raw" || v == "inst" || v == "inst-raw" || v == "type") {
      if (!Unescape(c.arg, &bytes)) return fail("bad escape in text");
    } else if (v == "tnc-repeat") {
      // N copies of a line, "{n}" in it counting 1 to N: a burst too big to write out
      const size_t gap = c.arg.find(' ');
      char* end = nullptr;
      const std::string count = c.arg.substr(0, gap);
      const long copies = std::strtol(count.c_str(), &end, 10);
      if (count.empty() || *end || copies < 1 || copies > 1000000 || gap == std::string::npos ||
          !Unescape(c.arg.substr(gap + 1), &bytes))
        return fail("expected tnc-repeat N TEXT");
    } else if (v == "key") {
      if (!KeyByName(RTrim(c.arg), &bytes)) return fail("unknown key '" + c.arg + "'");
    } else if (v == "run") {
      std::string a = Trim(c.arg);
      char* end = nullptr;
      double secs = std::strtod(a.c_str(), &end);
      if (a.empty() || *end != '\0' || secs < 0 || secs > 864000) return fail("expected run SECONDS");
      running = true;
    } else if (v == "dump") {
      std::string a = Trim(c.arg);
      bool ok = (a.rfind("file ", 0) == 0 && a.size() > 5) || a.rfind("vars ", 0) == 0 ||
                (a.rfind("wav ", 0) == 0 && a.size() > 4);
      for (const char* d : kDumps) ok = ok || a == d;
      if (!ok) return fail("unknown dump '" + a + "'");
    } else if (v == "snapshot") {
      if (Trim(c.arg).empty()) return fail("expected snapshot FILE.png");
    } else if (v == "trap") {
      if (Val(c.arg) <= 0) return fail("expected trap CODE");
    } else if (v == "click" || v == "double-click") {
      LineItems xy(c.arg);
      double x = xy.Number(), y = xy.Number();
      if (x < 0 || x >= Screen::kWidth || y < 0 || y >= 350) return fail("expected " + v + " X Y");
    } else if (v == "wheel") {
      if (Trim(c.arg) != "up" && Trim(c.arg) != "down") return fail("expected wheel up or wheel down");
    } else if (v == "close") {
    } else if (v == "cable") {
      if (Trim(c.arg) != "out" && Trim(c.arg) != "in") return fail("expected cable out or cable in");
    } else if (v == "signal") {
      const std::string sig = Trim(c.arg);
      if (sig != "TERM" && sig != "INT" && sig != "HUP") return fail("expected signal TERM, INT or HUP");
    } else if (v == "do") {
      std::string name = c.arg.substr(0, c.arg.find(' '));
      if (!IsScriptAction(name)) return fail("unknown action '" + name + "'");
      // an action works on the running station, which does not exist before start-up
      if (!running) return fail("do " + name + " before the first run: the station is not up yet");
    } else {
      return fail("unknown command '" + v + "'");
    }
    out->push_back(c);
  }
  return true;
}

ScenarioRunner::ScenarioRunner(HeadlessPlatform& pf, std::vector<ScriptCommand> commands,
                               std::ostream& out)
    : pf_(pf), cmds_(std::move(commands)), out_(out) {
  // Without the clock the pipe has no times to give, and "dump sent times" depends on them; only
  // the TNC pipe is stamped.
  tnc_->StampWrites(&pf_.clock());
}

void ScenarioRunner::Execute(const ScriptCommand& c) {
  const std::string& v = c.verb;
  std::string bytes;
  if (v == "clock") {
    int y, mo, d;
    double s;
    ParseClock(c.arg, y, mo, d, s);
    pf_.vclock().Set(y, mo, d, s);
  } else if (v == "tnc" || v == "tnc-raw") {
    Unescape(c.arg, &bytes);
    tnc_->Feed(v == "tnc" ? bytes + "\r" : bytes);
  } else if (v == "tnc-repeat") {
    const size_t sp = c.arg.find(' ');
    const long n = std::strtol(c.arg.c_str(), nullptr, 10);
    Unescape(c.arg.substr(sp + 1), &bytes);
    for (long i = 1; i <= n; ++i) {
      std::string line = bytes;
      for (size_t p; (p = line.find("{n}")) != std::string::npos;) line.replace(p, 3, std::to_string(i));
      tnc_->Feed(line + "\r");
    }
  } else if (v == "inst" || v == "inst-raw") {
    Unescape(c.arg, &bytes);
    inst_->Feed(v == "inst" ? bytes + "\r" : bytes);
  } else if (v == "key") {
    KeyByName(RTrim(c.arg), &bytes);
    pf_.PushKey(bytes);
  } else if (v == "type") {
    Unescape(c.arg, &bytes);
    for (char ch : bytes) pf_.PushKey(std::string(1, ch));
    pf_.PushKey("\r");
  } else if (v == "click" || v == "double-click") {
    LineItems in(c.arg);
    Pointer p;
    p.kind = v == "click" ? Pointer::Click : Pointer::DoubleClick;
    p.x = static_cast<int>(in.Number());
    p.y = static_cast<int>(in.Number());
    pf_.PushPointer(p);
  } else if (v == "wheel") {
    Pointer p;
    p.kind = Trim(c.arg) == "up" ? Pointer::WheelUp : Pointer::WheelDown;
    pf_.PushPointer(p);
  } else if (v == "close") {
    pf_.RequestClose();
  } else if (v == "cable") {
    tnc_->Unplug(Trim(c.arg) == "out");
  } else if (v == "signal") {
    const std::string n = Trim(c.arg);
    NoteStopSignal(n == "TERM" ? SIGTERM : n == "INT" ? SIGINT : SIGHUP);
  } else if (v == "dump") {
    Dump(Trim(c.arg));
  } else if (v == "trap") {
    // a platform fault of that code, as if an operation had failed
    Trap(*st_, static_cast<int>(Val(c.arg)), "scripted");
  } else if (v == "do") {
    size_t sp = c.arg.find(' ');
    std::string name = c.arg.substr(0, sp), arg = sp == std::string::npos ? "" : c.arg.substr(sp + 1);
    std::string error;
    if (!RunScriptAction(*st_, name, arg, &error))
      std::fprintf(stderr, "script:%d: %s\n", c.line, error.c_str());
  } else if (v == "snapshot") {
    std::string path = Trim(c.arg);
    if (!pf_.Snapshot(path)) std::fprintf(stderr, "script:%d: cannot write %s\n", c.line, path.c_str());
  }
}

void ScenarioRunner::Dump(const std::string& what) {
  Station& st = *st_;
  auto& t = st.t;
  out_ << "== " << what << "\n";
  auto row = [&](int i, const std::string& text) { out_ << i << "|" << RTrim(text) << "\n"; };
  if (what == "plist") {
    for (int i = 0; i <= t.PCount; ++i) row(i, t.PList[static_cast<size_t>(i)]);
  } else if (what == "latest") {
    for (int i = 0; i <= t.LCount; ++i) row(i, t.LatestList[static_cast<size_t>(i)]);
  } else if (what == "lheader") {
    for (int i = 1; i <= t.LCount; ++i) row(i, t.LHeader[static_cast<size_t>(i)]);
  } else if (what == "all") {
    for (int i = 1; i <= t.AllCount && i < kAllSize; ++i) row(i, t.AllList[static_cast<size_t>(i)]);
  } else if (what == "heard") {
    for (int s = 1; s <= t.HourSlots; ++s) {
      const auto& r = t.HeardCount[static_cast<size_t>(s)];
      std::string text = "hour " + Two(r[0]) + ":";
      for (int li = 1; li <= t.LCount; ++li) text += " " + std::to_string(r[static_cast<size_t>(li)]);
      row(s, text);
    }
  } else if (what == "msgin") {
    for (int i = 1; i <= t.MsgInCount && i < kMsgInSize; ++i) row(i, t.MsgInList[static_cast<size_t>(i)]);
  } else if (what == "msgout") {
    for (int i = 1; i <= t.MsgOutCount && i < kMsgOutSize; ++i)
      row(i, t.MsgOutList[static_cast<size_t>(i)]);
  } else if (what == "traffic") {
    for (int i = 1; i <= 23; ++i) {
      const auto& l = t.TrafficList[static_cast<size_t>(i)];
      if (!RTrim(l).empty()) row(i, l);
    }
  } else if (what == "tracks") {
    for (int i = 1; i <= st.files.TrackCount && i < kTrackSize; ++i)
      row(i, st.files.TrackStore[static_cast<size_t>(i)]);
  } else if (what == "objects") {
    // the transmit schedule of each P-list entry and its mark
    for (int i = 0; i <= t.PCount && i <= kMaxP; ++i) {
      const size_t u = static_cast<size_t>(i);
      row(i, "period=" + Trim(NumText(t.ObjPeriod[u])) + " next=" + Trim(NumText(t.ObjNextTime[u])) +
                 " flag=" + Trim(NumText(t.PFlag[u])));
    }
  } else if (what == "screen") {
    for (int r = 1; r <= Screen::kRows; ++r) out_ << r << "|" << Cp437ToUtf8(RTrim(st.scr().RowText(r))) << "\n";
  } else if (what == "sent times") {
    std::vector<std::pair<size_t, double>> stamps;
    std::vector<double> ends;
    const std::string bytes = tnc_->TakeSent(&stamps);
    int i = 0;
    char when[32];
    for (const auto& l : SentLines(bytes, &stamps, &ends)) {
      std::snprintf(when, sizeof when, "%.2f", ends[static_cast<size_t>(i)]);
      row(++i, std::string(when) + "|" + l);
    }
  } else if (what == "sent" || what == "inst-sent") {
    auto& pipe = what == "sent" ? tnc_ : inst_;
    int i = 0;
    for (const auto& l : SentLines(pipe->TakeSent())) row(++i, l);
  } else if (what == "link") {
    SerialPort* p = st.tncPort.Raw();
    out_ << (p ? p->LinkStatus() : "(no link)") << "\n";
    // the lines dropped whole, by reason
    const LineDrops d = TncLineDrops(st);
    out_ << "dropped overflow=" << d.overflow << " too-long=" << d.tooLong << " cut=" << d.cut << "\n";
  } else if (what == "tones") {
    int i = 0;
    for (const auto& tone : pf_.TakeTones())
      out_ << ++i << "|" << Trim(NumText(tone.frequency)) << " " << Trim(NumText(tone.ticks)) << "\n";
  } else if (what == "vars" || what.rfind("vars ", 0) == 0) {
    // "vars NAME ..." prints just those, in the order asked
    std::istringstream names(what.substr(4));
    std::vector<std::string> want;
    for (std::string n; names >> n;) want.push_back(n);
    auto all = StationVars(st);
    if (want.empty()) {
      for (const auto& [k, v] : all) out_ << k << "=" << v << "\n";
    }
    for (const auto& n : want) {
      bool found = false;
      for (const auto& [k, v] : all) {
        if (k == n) {
          out_ << k << "=" << v << "\n";
          found = true;
        }
      }
      if (!found) out_ << n << " is not a known value\n";
    }
  } else if (what == "process") {
    // what the process holds, for the endurance runs (not for expected files:
    // the figures differ from machine to machine)
    const ProcessFigures f = ReadProcessFigures();
    out_ << "rss_kb=" << f.rssKb << "\npeak_kb=" << f.peakKb << "\nfds=" << f.openFds << "\n";
  } else if (what == "widths") {
    // the record lengths found in each table: one length each when all is well
    auto widths = [&](const char* name, auto& table, int first, int last) {
      std::set<size_t> seen;
      for (int i = first; i <= last; ++i) seen.insert(table[static_cast<size_t>(i)].size());
      std::string text = name;
      for (size_t w : seen) text += " " + std::to_string(w);
      out_ << text << "\n";
    };
    widths("plist", t.PList, 0, t.PCount);
    widths("latest", t.LatestList, 0, t.LCount);
    widths("lheader", t.LHeader, 1, t.LCount);
    widths("all", t.AllList, 1, std::min(t.AllCount, kAllSize - 1));
    widths("msgin", t.MsgInList, 1, std::min(t.MsgInCount, kMsgInSize - 1));
    widths("msgout", t.MsgOutList, 1, std::min(t.MsgOutCount, kMsgOutSize - 1));
  } else if (what.rfind("wav ", 0) == 0) {
    // the tones since the last take, as a sound file in the data directory
    std::string name = Trim(what.substr(4));
    auto tones = pf_.TakeTones();
    double ticks = 0;
    for (const auto& tone : tones) ticks += tone.ticks;
    int error = 0;
    if (st.pf.files().WriteAtomic(name, ToneWav(tones), &error, false)) {
      out_ << "1|" << name << " " << tones.size() << " tones " << Trim(NumText(ticks)) << " ticks\n";
    } else {
      out_ << "(cannot write " << name << ", error " << error << ")\n";
    }
  } else if (what.rfind("file ", 0) == 0) {
    std::string name = Trim(what.substr(5));
    auto lines = st.pf.files().ReadLines(name);
    if (!lines) {
      out_ << "(no such file)\n";
    } else {
      int i = 0;
      for (const auto& l : *lines) out_ << ++i << "|" << Cp437ToUtf8(RTrim(l)) << "\n";
    }
  }
  out_.flush();
}

void ScenarioRunner::OnDeadline() {
  while (next_ < cmds_.size()) {
    // next_ moves on before the command is executed. A command that waits can bring this function
    // in again, and the inner call must start with the following line, not repeat this one.
    const auto& c = cmds_[next_++];
    if (c.verb == "run") {
      if (!programRunning_) continue;
      // Counted from the present moment: at clock 100, "run 30" sets the deadline to 130. The
      // return then lets the station work until that time.
      pf_.SetDeadline(pf_.clock().Now() + std::strtod(c.arg.c_str(), nullptr));
      return;
    }
    Execute(c);
    // A command that waited (a menu, a pause) ran the lines after it during
    // its wait; when one of them was a run, the script goes on after it.
    if (pf_.Deadline() > pf_.clock().Now()) return;
  }
  // The end of the script ends the program: the exception passes up through RunStation to Run,
  // which takes 0 as the exit code.
  throw ProgramExit{0};
}

int ScenarioRunner::Run(Station& st) {
  // Must come first, because Execute and Dump reach the station through st_, also for lines before
  // start-up.
  st_ = &st;
  // Lines before the first run take effect before start-up.
  while (next_ < cmds_.size() && cmds_[next_].verb != "run") Execute(cmds_[next_++]);
  // A script without a "run" does not start the station at all.
  if (next_ >= cmds_.size()) return 0;
  programRunning_ = true;
  // The first "run" is used up here, so the first call of OnDeadline begins with the line after
  // it.
  pf_.SetDeadline(pf_.clock().Now() + std::strtod(cmds_[next_++].arg.c_str(), nullptr));
  pf_.SetHook([this] { OnDeadline(); });
  int code = 0;
  try {
    RunStation(st);
  } catch (const ProgramExit& e) {
    // Whatever ended the program, its code is kept and returned only after the remaining lines are
    // done; a diagnostic stop gives 3.
    code = e.code;
  }
  // The program has ended (quit, fatal stop or the end of the script): what
  // the script still asks for is printed against the final state.
  programRunning_ = false;
  // The hook is removed so that a command below cannot bring OnDeadline in again and end the
  // script with a ProgramExit nobody catches here.
  pf_.SetHook(nullptr);
  while (next_ < cmds_.size()) {
    const auto& c = cmds_[next_++];
    // A "run" is passed over, as there is no longer a program to give the time to; dumps and the
    // other commands still work on st.
    if (c.verb != "run") Execute(c);
  }
  return code;
}

}  // namespace trov

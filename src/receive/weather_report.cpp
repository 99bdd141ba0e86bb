#include "receive/weather_report.h"

#include <algorithm>
#include <cstdio>

#include "core/basic.h"
#include "core/station.h"
#include "receive/report.h"

namespace trov {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A field of dots or blanks: the station has no reading for it.
bool NoReading(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) { return c == '.' || c == ' '; });
}

// The value of a field of width n at the start of s: its digits (a
// temperature may start with "-"), or "" for no reading. False when the
// bytes are neither.
bool FieldValue(std::string_view s, size_t n, bool sign, std::string* out) {
  if (s.size() < n) return false;
  const std::string_view v = s.substr(0, n);
  if (NoReading(v)) {
    out->clear();
    return true;
  }
  for (size_t k = 0; k < n; ++k) {
    if (!(Digit(v[k]) || (sign && k == 0 && v[k] == '-' && n > 1))) return false;
  }
  out->assign(v);
  return true;
}

struct FieldKind {
  char letter;
  size_t width;
  std::string WxReading::*value;
};
constexpr FieldKind kFields[] = {
    {'c', 3, &WxReading::dir},      {'s', 3, &WxReading::speed},       {'g', 3, &WxReading::gust},
    {'t', 3, &WxReading::temp},     {'r', 3, &WxReading::rainHour},    {'p', 3, &WxReading::rainDay},
    {'P', 3, &WxReading::rainMidnight}, {'h', 2, &WxReading::humidity}, {'b', 5, &WxReading::pressure},
    {'L', 3, &WxReading::luminosity},   {'l', 3, &WxReading::luminosity},
};

// One letter field at the start of s into r; its length, 0 when none.
size_t ReadField(std::string_view s, bool windGiven, WxReading* r) {
  if (s.empty()) return 0;
  for (const FieldKind& f : kFields) {
    if (f.letter != s[0]) continue;
    if (windGiven && f.letter == 'c') return 0;
    std::string v;
    if (!FieldValue(s.substr(1), f.width, f.letter == 't', &v)) return 0;
    // after "ddd/sss" an "s" is the snowfall, which the group has no place for
    if (windGiven && f.letter == 's') return 1 + f.width;
    // "l" is luminosity of 1000 and more
    if (f.letter == 'l' && !v.empty()) v = std::to_string(1000 + std::stoi(v));
    r->*f.value = v;
    return 1 + f.width;
  }
  return 0;
}

int Number(const std::string& v) { return v.empty() ? 0 : std::stoi(v); }

// Hundredths of an inch as the two digits of tenths the group keeps.
std::string Tenths(const std::string& v) { return Two(std::min(Number(v) / 10, 99)); }

std::string Three(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

std::string Or3(const std::string& v) { return v.empty() ? "..." : v; }
}  // namespace

size_t ReadWxFields(std::string_view s, WxReading* r) {
  size_t p = 0;
  bool windGiven = false;
  std::string dir, speed;
  if (s.size() >= 7 && s[3] == '/' && FieldValue(s, 3, false, &dir) && FieldValue(s.substr(4), 3, false, &speed)) {
    r->dir = dir;
    r->speed = speed;
    r->any = windGiven = true;
    p = 7;
    // one separator may stand between the wind and the fields
    if (p < s.size() && (s[p] == ' ' || s[p] == '/')) {
      WxReading probe;
      if (ReadField(s.substr(p + 1), true, &probe) > 0) ++p;
    }
  }
  while (size_t n = ReadField(s.substr(p), windGiven, r)) {
    r->any = true;
    p += n;
  }
  return p;
}

std::string WxGroup(const WxReading& r, size_t width) {
  std::string g = "_" + Or3(r.dir) + "/" + Or3(r.speed) + "/T" + Or3(r.temp);
  auto add = [&](bool read, const std::string& group) {
    if (read && g.size() + group.size() <= width) g += group;
  };
  // the readout shows the rain of the last hour when it comes first
  add(!r.rainHour.empty(), "/R" + Tenths(r.rainHour));
  add(!r.rainDay.empty(), "/P" + Tenths(r.rainDay));
  add(!r.pressure.empty(), "/B" + Right(r.pressure, 3));
  add(!r.gust.empty(), "/G" + r.gust);
  add(!r.humidity.empty(), "/H" + Three(Number(r.humidity) == 0 ? 100 : Number(r.humidity)));
  add(!r.rainMidnight.empty(), "/M" + Tenths(r.rainMidnight));
  add(!r.luminosity.empty(), "/L" + Three(Number(r.luminosity)));
  return g;
}

namespace {
bool AllDigits(std::string_view v) { return !v.empty() && std::all_of(v.begin(), v.end(), Digit); }

int Value(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// A temperature as the group holds it ("077", "-05" from the station, " -5"
// typed) as the field is sent: 3 digits, or "-" and 2 digits. "" when it is
// no number.
std::string SignedField(std::string_view v) {
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  const bool minus = !v.empty() && v.front() == '-';
  if (minus) v.remove_prefix(1);
  if (!AllDigits(v)) return "";
  const int n = Value(v);
  if (!minus || n == 0) return Three(n);
  return n <= 99 ? "-" + Two(n) : "";
}

// Width of the digits of group letter c; 0 when c starts no group.
size_t GroupWidth(char c) {
  switch (c) {
    case 'R': case 'P': case 'M': return 2;
    case 'B': case 'G': case 'H': case 'D': case 'L': return 3;
    default: return 0;
  }
}
}  // namespace

WxGroupReading ReadWxGroup(std::string_view text) {
  WxGroupReading g;
  if (text.size() < 13 || text[0] != '_' || text[4] != '/' || text.substr(8, 2) != "/T") return g;
  g.ok = true;
  WxReading& r = g.r;
  const std::string_view dir = text.substr(1, 3), speed = text.substr(5, 3);
  // "360" is north; a direction past it is none
  if (AllDigits(dir) && Value(dir) <= 360) r.dir = dir;
  if (AllDigits(speed)) r.speed = speed;
  r.temp = SignedField(text.substr(10, 3));
  size_t p = 13;
  while (p + 1 < text.size() && text[p] == '/') {
    const char letter = text[p + 1];
    size_t width = GroupWidth(letter);
    if (width == 0 || p + 2 + width > text.size()) break;
    // luminosity of 1000 and more has a fourth digit
    if (letter == 'L' && p + 5 < text.size() && Digit(text[p + 5])) width = 4;
    const std::string_view v = text.substr(p + 2, width), group = text.substr(p, 2 + width);
    // a group that is not digits is where the comment starts
    if (letter == 'D' ? SignedField(v).empty() : !AllDigits(v)) break;
    const int n = Value(v);
    switch (letter) {
      // the group keeps rain in tenths of an inch, the fields hundredths
      case 'R': r.rainHour = Three(n * 10); break;
      case 'P': r.rainDay = Three(n * 10); break;
      case 'M': r.rainMidnight = Three(n * 10); break;
      // The group keeps the last 3 digits of the pressure in tenths of a
      // millibar, so it is known to within 100 mb: it is taken as lying
      // between 950.0 and 1049.9 mb, right for all but the deepest storms.
      case 'B': r.pressure = Right("0" + std::to_string(n >= 500 ? 9000 + n : 10000 + n), 5); break;
      case 'G': r.gust = std::string(v); break;
      // 100 % is sent as "00"; no humidity reads 0 or more than 100
      case 'H':
        if (n >= 1 && n <= 100) {
          r.humidity = n == 100 ? "00" : Two(n);
        } else {
          g.rest += group;
        }
        break;
      case 'L':
        if (n <= 1999) {
          r.luminosity = std::string(v);
        } else {
          g.rest += group;
        }
        break;
      default: g.rest += group;  // the dew point has no field
    }
    p += 2 + width;
  }
  g.rest += RTrim(text.substr(p));
  return g;
}

bool NormaliseWxRecord(std::string& rec) {
  if (At(rec, 44) != '_' || Cols(rec, 52, 53) == "/T") return false;  // not weather, or already a group
  // an object keeps the station that reported it at columns 76-80
  const bool reporter = At(rec, 76) == '<' && At(rec, 80) == '>';
  WxReading r;
  ReadWxFields(MidView(rec, 45, reporter ? 31 : kGroupWidth - 1), &r);
  if (!r.any) return false;
  std::string out = Left(rec, 43) + WxGroup(r, reporter ? kGroupWidth - 5 : kGroupWidth);
  if (reporter) out = PadCut(out, 75) + Cols(rec, 76, 80);
  PadCutTo(rec, out, kPRecLen);
  return true;
}

WxReport DecodeWxReport(std::string_view info) {
  WxReport w;
  if (info.size() < 9 || info[0] != '_') return w;
  const std::string_view time = info.substr(1, 8);
  if (!std::all_of(time.begin(), time.end(), Digit)) return w;
  WxReading r;
  ReadWxFields(info.substr(9), &r);
  if (!r.any) return w;
  w.ok = true;
  w.group = WxGroup(r, kGroupWidth);
  auto two = [&](size_t k) { return (time[k] - '0') * 10 + (time[k + 1] - '0'); };
  const int month = two(0), day = two(2), hour = two(4), minute = two(6);
  if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59)
    w.stamp = std::string(time.substr(2, 6));
  return w;
}

void StoreWxReport(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const std::string_view line = rx.RxLine;
  const size_t from = static_cast<size_t>(rx.InfoPos);
  const WxReport w = DecodeWxReport(from < line.size() ? line.substr(from) : std::string_view());
  if (!w.ok) return;
  const int i = FindP(t, rx.FromKey);
  if (i <= 0 || At(t.PList[static_cast<size_t>(i)], 44) != '_') return;
  const std::string& old = t.PList[static_cast<size_t>(i)];
  // the position stays; the report's time when it has one
  const std::string when = w.stamp.empty() ? Cols(old, 18, 24) : "@" + w.stamp;
  PadCutTo(t.NewRec, std::string(rx.FromKey) + st.core.TimeStampSp + when + Cols(old, 25, 43) + w.group, kPRecLen);
  // the whole field is the text, so the station's entry takes it as it came
  rx.CommentPrefix.clear();
  rx.CommentStart = 1;
  StoreReport(st);
  BlankTo(t.NewRec, kPRecLen);
}

}  // namespace trov

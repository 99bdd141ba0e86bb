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

#include "receive/forms.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace trov {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
int D(char c) { return c - '0'; }

// The report is refused (all the decoders fill one record in place, which
// is returned once: it is not copied on the way out).
void Refuse(Decoded& d, const char* label, const char* why) {
  d.kind = FormKind::kRefused;
  d.label = label;
  d.why = why;
}

// A plain latitude or longitude: the digit places in the order they may be
// blanked from the end, the point and the hemisphere letters.
struct PlainField {
  size_t width, point, degreeDigits;
  std::array<size_t, 7> places;  // digit places, most significant first
  size_t placeCount;
  char plus, minus;
  int maxDegrees;
  const char* blankWhy;
  const char* minutesWhy;
  const char* degreesWhy;
  const char* hemisphereWhy;
};

constexpr PlainField kLat = {8, 4, 2, {0, 1, 2, 3, 5, 6, 0}, 6, 'N', 'S', 90,
                             "latitude: a blank out of place", "latitude: minutes of 60 or more",
                             "latitude: degrees above 90", "latitude: hemisphere not N or S"};
constexpr PlainField kLon = {9, 5, 3, {0, 1, 2, 3, 4, 6, 7}, 7, 'E', 'W', 180,
                             "longitude: a blank out of place", "longitude: minutes of 60 or more",
                             "longitude: degrees above 180", "longitude: hemisphere not E or W"};

bool Digits2(const char* p) {
  return static_cast<unsigned>(p[0] - '0') <= 9 && static_cast<unsigned>(p[1] - '0') <= 9;
}

const char* CheckPlain(const PlainField& f, std::string_view s, char* out) {
  if (s.size() < f.width) return f.blankWhy;
  // the usual case first: every digit there, the point and a good hemisphere
  const char* p = s.data();
  const size_t m = f.degreeDigits;
  if (Digits2(p) && Digits2(p + m - 2) && Digits2(p + m) && p[f.point] == '.' && Digits2(p + f.point + 1) &&
      (p[f.width - 1] == f.plus || p[f.width - 1] == f.minus)) {
    std::memcpy(out, p, f.width);
    const int degrees = m == 2 ? D(p[0]) * 10 + D(p[1]) : D(p[0]) * 100 + D(p[1]) * 10 + D(p[2]);
    const int minutes = D(p[m]) * 10 + D(p[m + 1]);
    if (minutes >= 60) return f.minutesWhy;
    if (degrees > f.maxDegrees ||
        (degrees == f.maxDegrees && (minutes || p[f.point + 1] != '0' || p[f.point + 2] != '0')))
      return f.degreesWhy;
    return nullptr;
  }
  const char h = s[f.width - 1];
  if (h != f.plus && h != f.minus) return f.hemisphereWhy;
  if (s[f.point] != '.') return f.blankWhy;
  // nearly every position has all its digits: looked at in one go
  unsigned notDigit = 0;
  for (size_t k = 0; k < f.placeCount; ++k) notDigit |= static_cast<unsigned>(s[f.places[k]] - '0') > 9 ? 1u : 0u;
  if (notDigit) {
    // blanks may only stand for the last digits, and never for whole degrees
    bool blanked = false;
    for (size_t k = 0; k < f.placeCount; ++k) {
      const char c = s[f.places[k]];
      if (c == ' ') {
        if (k < f.degreeDigits) return f.blankWhy;
        blanked = true;
      } else if (!Digit(c) || blanked) {
        return f.blankWhy;
      }
    }
    for (size_t k = 0; k < f.width; ++k) out[k] = s[k] == ' ' ? '0' : s[k];
  } else {
    std::memcpy(out, s.data(), f.width);
  }
  int degrees = 0;
  for (size_t k = 0; k < f.degreeDigits; ++k) degrees = degrees * 10 + D(out[k]);
  const int minutes = D(out[m]) * 10 + D(out[m + 1]);
  const int hundredths = D(out[f.point + 1]) * 10 + D(out[f.point + 2]);
  if (minutes >= 60) return f.minutesWhy;
  if (degrees > f.maxDegrees || (degrees == f.maxDegrees && (minutes || hundredths))) return f.degreesWhy;
  return nullptr;
}

// Degrees (north or west positive) as the record's texts, to the nearest
// hundredth of a minute.
void WriteDegrees(double v, size_t degreeDigits, char plus, char minus, char* out) {
  const char h = v >= 0 ? plus : minus;
  long total = std::lround(std::fabs(v) * 6000);
  const long degrees = total / 6000, rest = total % 6000;
  long digits[3] = {degrees / 100 % 10, degrees / 10 % 10, degrees % 10};
  size_t n = 0;
  for (size_t k = 3 - degreeDigits; k < 3; ++k) out[n++] = static_cast<char>('0' + digits[k]);
  out[n++] = static_cast<char>('0' + rest / 1000);
  out[n++] = static_cast<char>('0' + rest / 100 % 10);
  out[n++] = '.';
  out[n++] = static_cast<char>('0' + rest / 10 % 10);
  out[n++] = static_cast<char>('0' + rest % 10);
  out[n] = h;
}

bool PlainTable(char c) { return c == '/' || c == '\\' || Digit(c) || Upper(c); }
bool CompressedTable(char c) { return c == '/' || c == '\\' || Upper(c) || (c >= 'a' && c <= 'j'); }
bool Base91(char c) { return c >= '!' && c <= '{'; }
int B91(char c) { return c - 33; }

// A position at the start of s, plain (19 bytes) or compressed (13 bytes).
// kNone when s holds neither layout; used is the number of bytes read.
void ReadPlace(std::string_view s, size_t* used, Decoded& d) {
  *used = 0;
  if (s.size() >= 19 && s[4] == '.' && s[14] == '.' && PlainTable(s[8])) {
    if (const char* why = CheckLatitude(s.substr(0, 8), d.lat)) return Refuse(d, "Lat?", why);
    if (const char* why = CheckLongitude(s.substr(9, 9), d.lon)) return Refuse(d, "Lon?", why);
    d.table = s[8];
    d.symbol = s[18];
    d.kind = FormKind::kPosition;
    *used = 19;
    return;
  }
  if (s.size() < 13 || !CompressedTable(s[0])) return;
  for (size_t k = 1; k <= 8; ++k)
    if (!Base91(s[k])) return;
  auto number = [&](size_t at) {
    return ((B91(s[at]) * 91 + B91(s[at + 1])) * 91 + B91(s[at + 2])) * 91.0 + B91(s[at + 3]);
  };
  const double lat = 90 - number(1) / 380926;
  const double east = -180 + number(5) / 190463;
  if (lat < -90 || lat > 90) return Refuse(d, "Lat?", "latitude: degrees above 90");
  if (east < -180 || east > 180) return Refuse(d, "Lon?", "longitude: degrees above 180");
  WriteDegrees(lat, 2, 'N', 'S', d.lat);
  WriteDegrees(-east, 3, 'W', 'E', d.lon);
  d.table = (s[0] >= 'a' && s[0] <= 'j') ? static_cast<char>('0' + (s[0] - 'a')) : s[0];
  d.symbol = s[9];
  const char c = s[10], sp = s[11], t = s[12];
  if (c != ' ' && Base91(sp) && t >= '!' && t <= '|') {
    if (((t - 33) & 0x18) == 0x10) {
      if (Base91(c)) d.altitudeFt = std::pow(1.002, B91(c) * 91 + B91(sp));
    } else if (c >= '!' && c <= 'z') {
      d.course = B91(c) * 4;
      if (d.course == 0) d.course = 360;  // due north; 0 would read as unknown
      d.speed = static_cast<int>(std::lround(std::pow(1.08, B91(sp)) - 1));
      d.hasCourse = d.course <= 360 && d.speed <= 999;
    } else if (c == '{') {
      d.rangeMi = 2 * std::pow(1.08, B91(sp));
    }
  }
  d.kind = FormKind::kPosition;
  *used = 13;
}

// "ddd/sss" exactly, with a course of at most 360.
bool CourseSpeedExtension(std::string_view s, int* course, int* speed) {
  if (s.size() < 7 || s[3] != '/') return false;
  for (size_t k : {0, 1, 2, 4, 5, 6})
    if (!Digit(s[k])) return false;
  *course = D(s[0]) * 100 + D(s[1]) * 10 + D(s[2]);
  *speed = D(s[4]) * 100 + D(s[5]) * 10 + D(s[6]);
  return *course <= 360;
}

// After a plain position: the course and speed when they stand there, then
// the comment (its one separating blank dropped).
void ReadExtension(std::string_view rest, Decoded* d) {
  d->latestComment = rest;
  int course, speed;
  if (!d->hasCourse && CourseSpeedExtension(rest, &course, &speed)) {
    d->hasCourse = true;
    d->course = course;
    d->speed = speed;
    rest.remove_prefix(7);
    d->blankAfterCourse = !rest.empty() && rest[0] == ' ';
    if (d->blankAfterCourse) rest.remove_prefix(1);
  }
  d->comment = rest;
}

// Minutes from the start of the month.
int MonthMinutes(int day, int hour, int minute) { return ((day - 1) * 24 + hour) * 60 + minute; }

// The UTC moment of the local time now, as minutes of its month, and that
// month's length.
int UtcNow(const HeardTime& now, int* monthDays) {
  int m = MonthMinutes(now.day, now.hour, now.minute) - static_cast<int>(std::lround(now.utcOffset * 60));
  *monthDays = now.daysInMonth;
  if (m < 0) {
    m += now.daysInPrevMonth * 1440;
    *monthDays = now.daysInPrevMonth;
  } else if (m >= now.daysInMonth * 1440) {
    m -= now.daysInMonth * 1440;
  }
  return m;
}

// True when a stamp (minutes of the month) lies more than an hour ahead of now.
bool Future(int stamp, int nowMinutes, int monthDays) {
  int ahead = stamp - nowMinutes;
  if (ahead < -15 * 1440) ahead += monthDays * 1440;  // early next month
  return ahead > 60 && ahead <= 15 * 1440;
}

void PutTwo(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 10 % 10);
  p[1] = static_cast<char>('0' + v % 10);
}

enum class TimeKind { kNone, kUtc, kLocal };

// A 7-byte report time: "DDHHMMz", "DDHHMM/" or "HHMMSSh". The stamp goes to
// out as DDHHMM (UTC or local as the kind says); kNone for a time that cannot
// be read or lies more than an hour ahead, which counts as no time at all.
// A local time is kept as it was written, as the station's own era did.
TimeKind ReadTime(std::string_view t, const HeardTime& now, char out[6], bool* layout) {
  *layout = t.size() >= 7 && (t[6] == 'z' || t[6] == '/' || t[6] == 'h');
  if (!*layout) return TimeKind::kNone;
  bool digits = true;
  for (size_t k = 0; k < 6; ++k) digits = digits && Digit(t[k]);
  const int a = digits ? D(t[0]) * 10 + D(t[1]) : 0, b = digits ? D(t[2]) * 10 + D(t[3]) : 0,
            c = digits ? D(t[4]) * 10 + D(t[5]) : 0;
  if (t[6] == '/') {
    std::memcpy(out, t.data(), 6);
    if (digits && a >= 1 && a <= 31 && b < 24 && c < 60 &&
        Future(MonthMinutes(a, b, c), MonthMinutes(now.day, now.hour, now.minute), now.daysInMonth))
      return TimeKind::kNone;
    return TimeKind::kLocal;
  }
  int monthDays;
  const int utc = UtcNow(now, &monthDays);
  int day = a, hour = b, minute = c;
  if (t[6] == 'h') {
    if (!digits || a > 23 || b > 59 || c > 59) return TimeKind::kNone;
    day = utc / 1440 + 1;  // today's date
    hour = a;
    minute = b;
  } else if (!digits || a < 1 || a > 31 || b > 23 || c > 59) {
    return TimeKind::kNone;
  }
  if (Future(MonthMinutes(day, hour, minute), utc, monthDays)) return TimeKind::kNone;
  PutTwo(out, day);
  PutTwo(out + 2, hour);
  PutTwo(out + 4, minute);
  return TimeKind::kUtc;
}

// A UTC stamp as the station's local time (objects keep no UTC mark).
void UtcToLocal(char stamp[6], const HeardTime& now) {
  int m = MonthMinutes(D(stamp[0]) * 10 + D(stamp[1]), D(stamp[2]) * 10 + D(stamp[3]),
                       D(stamp[4]) * 10 + D(stamp[5])) +
          static_cast<int>(std::lround(now.utcOffset * 60));
  if (m < 0) m += now.daysInPrevMonth * 1440;
  if (m >= now.daysInMonth * 1440 && now.day < 15) m -= now.daysInMonth * 1440;
  PutTwo(stamp, m / 1440 + 1);
  PutTwo(stamp + 2, m / 60 % 24);
  PutTwo(stamp + 4, m % 60);
}

// The position from column `at` of the field, with its extension and comment.
void PlaceAndComment(std::string_view info, size_t at, Decoded& d) {
  size_t used = 0;
  ReadPlace(at <= info.size() ? info.substr(at) : std::string_view(), &used, d);
  if (d.kind != FormKind::kPosition) return;
  const std::string_view rest = info.substr(at + used);
  if (used == 13) {
    d.comment = d.latestComment = rest;  // compressed: course and speed are inside
  } else {
    ReadExtension(rest, &d);
  }
}

// The name of an object or item holds no control byte.
bool PrintableName(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

// Object or item after its name and state byte: the position and the rest.
void NamedReport(Decoded& d, std::string_view info, std::string_view name, bool killed, char stamp[6], bool timed,
                 size_t at) {
  if (!PrintableName(name)) return Refuse(d, "Nam?", "object: the name holds a control byte");
  PlaceAndComment(info, at, d);
  if (d.kind == FormKind::kNone) return Refuse(d, "Pos?", "object: no position after the name");
  if (d.kind != FormKind::kPosition) return;
  d.kind = FormKind::kObject;
  d.name = name;
  d.killed = killed;
  d.type = killed ? '-' : '*';
  if (timed) std::memcpy(d.entered, stamp, 6);
}

constexpr const char* kMessageCodes[8] = {"Emergency", "Priority",  "Special",    "Committed",
                                          "Returning", "In Service", "En Route", "Off Duty"};
// (a custom code always has one bit set: the letter that made it custom)
constexpr const char* kCustomCodes[8] = {"Custom-7", "Custom-6", "Custom-5", "Custom-4",
                                         "Custom-3", "Custom-2", "Custom-1", "Custom-0"};

// A destination character: its digit (-1 for a blank), its flag, and whether
// the flag is a custom message bit.
bool DestChar(char c, int* digit, bool* flag, bool* custom) {
  *custom = false;
  if (Digit(c)) {
    *digit = D(c);
    *flag = false;
  } else if (c >= 'A' && c <= 'J') {
    *digit = c - 'A';
    *flag = *custom = true;
  } else if (c == 'K') {
    *digit = -1;
    *flag = *custom = true;
  } else if (c == 'L') {
    *digit = -1;
    *flag = false;
  } else if (c >= 'P' && c <= 'Y') {
    *digit = c - 'P';
    *flag = true;
  } else if (c == 'Z') {
    *digit = -1;
    *flag = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

const char* CheckLatitude(std::string_view s, char out[8]) { return CheckPlain(kLat, s, out); }
const char* CheckLongitude(std::string_view s, char out[9]) { return CheckPlain(kLon, s, out); }

bool SoftwareIdentifier(std::string_view dest) {
  if (dest.size() < 2 || dest.size() > 6 || dest[0] != 'A' || dest[1] != 'P') return false;
  for (size_t k = 2; k < dest.size(); ++k)
    if (!Digit(dest[k]) && !Upper(dest[k])) return false;
  return true;
}

bool CarriesPosition(std::string_view dest, std::string_view info) {
  if (dest.size() != 6 || info.empty()) return false;
  const char first = info[0];
  if (first != '`' && first != '\'' && first != 0x1C && first != 0x1D) return false;
  for (char c : dest)
    if (!(Digit(c) || (c >= 'A' && c <= 'L') || (c >= 'P' && c <= 'Z'))) return false;
  return true;
}

Decoded DecodeUntimedPosition(const PacketView& p, const HeardTime&) {
  // the LATEST text is everything after the symbol, as the station's own era kept it
  Decoded d;
  PlaceAndComment(p.info, 1, d);
  return d;
}

Decoded DecodeTimedPosition(const PacketView& p, const HeardTime& now) {
  const std::string_view info = p.info;
  char stamp[6];
  bool layout = false;
  const TimeKind kind = ReadTime(info.size() > 1 ? info.substr(1) : std::string_view(), now, stamp, &layout);
  Decoded d;
  if (!layout) return d;
  PlaceAndComment(info, 8, d);
  if (d.kind != FormKind::kPosition) return d;
  if (kind == TimeKind::kUtc) {
    d.type = 'z';
    std::memcpy(d.entered, stamp, 6);
  } else if (kind == TimeKind::kLocal) {
    d.type = info[0];  // "/" and "@" keep their letter, as they always have
    std::memcpy(d.entered, stamp, 6);
  }
  return d;
}

Decoded DecodeObjectReport(const PacketView& p, const HeardTime& now) {
  const std::string_view info = p.info;
  Decoded d;
  if (info.size() < 18 || (info[10] != '*' && info[10] != '_')) return d;
  char stamp[6];
  bool layout = false;
  const TimeKind kind = ReadTime(info.substr(11), now, stamp, &layout);
  if (!layout) {
    Refuse(d, "Tim?", "object: no time after the name");
    return d;
  }
  if (kind == TimeKind::kUtc) UtcToLocal(stamp, now);
  NamedReport(d, info, info.substr(1, 9), info[10] == '_', stamp, kind != TimeKind::kNone, 18);
  return d;
}

Decoded DecodeItemReport(const PacketView& p, const HeardTime&) {
  const std::string_view info = p.info;
  const size_t end = info.find_first_of("!_", 1);
  Decoded d;
  // a form of its own: a bad name is refused rather than read the old way,
  // which would put the reporter at the item's place
  if (end == std::string_view::npos || end < 4 || end > 10) {
    Refuse(d, "Nam?", "item: no name of 3 to 9 bytes before \"!\" or \"_\"");
    return d;
  }
  char none[6];
  NamedReport(d, info, info.substr(1, end - 1), info[end] == '_', none, false, end + 1);
  return d;
}

Decoded DecodeDestPosition(const PacketView& p, const HeardTime&) {
  const std::string_view dest = p.dest, info = p.info;
  Decoded d;
  if (!CarriesPosition(dest, info)) return d;
  if (info.size() < 9) {
    Refuse(d, "Pos?", "position in the destination: the field is short");
    return d;
  }
  int digits[6];
  bool flags[6], custom[6];
  for (size_t k = 0; k < 6; ++k) DestChar(dest[k], &digits[k], &flags[k], &custom[k]);
  if (custom[3] || custom[4] || custom[5]) {
    Refuse(d, "Dst?", "position in the destination: a message letter out of place");
    return d;
  }
  char lat[8] = {' ', ' ', ' ', ' ', '.', ' ', ' ', flags[3] ? 'N' : 'S'};
  const size_t places[6] = {0, 1, 2, 3, 5, 6};
  for (size_t k = 0; k < 6; ++k)
    if (digits[k] >= 0) lat[places[k]] = static_cast<char>('0' + digits[k]);
  if (const char* why = CheckLatitude(std::string_view(lat, 8), d.lat)) {
    Refuse(d, "Lat?", why);
    return d;
  }
  for (size_t k = 1; k <= 6; ++k) {
    if (static_cast<unsigned char>(info[k]) < 28) {
      Refuse(d, "Lon?", "position in the destination: a byte below 28");
      return d;
    }
  }
  int degrees = static_cast<unsigned char>(info[1]) - 28 + (flags[4] ? 100 : 0);
  if (degrees >= 180 && degrees <= 189) degrees -= 80;
  else if (degrees >= 190 && degrees <= 199) degrees -= 190;
  int minutes = static_cast<unsigned char>(info[2]) - 28;
  if (minutes >= 60) minutes -= 60;
  const int hundredths = static_cast<unsigned char>(info[3]) - 28;
  if (degrees > 179) {
    Refuse(d, "Lon?", "longitude: degrees above 180");
    return d;
  }
  if (minutes >= 60) {
    Refuse(d, "Lon?", "longitude: minutes of 60 or more");
    return d;
  }
  if (hundredths > 99) {
    Refuse(d, "Lon?", "longitude: hundredths above 99");
    return d;
  }
  char lon[9];
  lon[0] = static_cast<char>('0' + degrees / 100);
  PutTwo(lon + 1, degrees % 100);
  PutTwo(lon + 3, minutes);
  lon[5] = '.';
  PutTwo(lon + 6, hundredths);
  lon[8] = flags[5] ? 'W' : 'E';
  std::memcpy(d.lon, lon, 9);
  const int sp = static_cast<unsigned char>(info[4]) - 28, dc = static_cast<unsigned char>(info[5]) - 28,
            se = static_cast<unsigned char>(info[6]) - 28;
  int speed = sp * 10 + dc / 10;
  if (speed >= 800) speed -= 800;
  int course = (dc % 10) * 100 + se;
  if (course >= 400) course -= 400;
  if (course <= 360 && speed <= 999) {
    d.course = course;
    d.speed = speed;
    d.hasCourse = course != 0 || speed != 0;
  }
  d.symbol = info[7];
  d.table = info[8];
  if (!PlainTable(d.table)) {
    Refuse(d, "Sym?", "position in the destination: no symbol table");
    return d;
  }
  std::string_view rest = info.substr(9);
  if (!rest.empty() && (rest[0] == '>' || rest[0] == ']' || rest[0] == '`' || rest[0] == '\'')) rest.remove_prefix(1);
  if (rest.size() >= 4 && rest[3] == '}' && Base91(rest[0]) && Base91(rest[1]) && Base91(rest[2])) {
    const double metres = (B91(rest[0]) * 91.0 + B91(rest[1])) * 91 + B91(rest[2]) - 10000;
    d.altitudeFt = metres / 0.3048;
    rest.remove_prefix(4);
  }
  d.comment = d.latestComment = rest;
  const int bits = (flags[0] ? 4 : 0) | (flags[1] ? 2 : 0) | (flags[2] ? 1 : 0);
  const bool anyCustom = custom[0] || custom[1] || custom[2];
  d.message = anyCustom ? kCustomCodes[bits] : kMessageCodes[bits];
  d.emergency = !anyCustom && bits == 0;
  d.kind = FormKind::kPosition;
  return d;
}

Decoded DecodeStatusReport(const PacketView& p, const HeardTime&) {
  std::string_view text = p.info.substr(1);
  Decoded d;
  d.kind = FormKind::kStatus;
  if (text.size() >= 7 && text[6] == 'z') {
    bool digits = true;
    for (size_t k = 0; k < 6; ++k) digits = digits && Digit(text[k]);
    if (digits) {
      text.remove_prefix(7);
      d.text = text;
      return d;
    }
  }
  // a grid locator of 4 or 6 characters, then the symbol table and code
  auto field = [](char c) { return c >= 'A' && c <= 'R'; };
  auto sub = [](char c) { return (c >= 'A' && c <= 'X') || (c >= 'a' && c <= 'x'); };
  if (text.size() >= 6 && field(text[0]) && field(text[1]) && Digit(text[2]) && Digit(text[3])) {
    size_t n = 0;
    if (text.size() >= 8 && sub(text[4]) && sub(text[5]) && PlainTable(text[6])) n = 6;
    else if (PlainTable(text[4])) n = 4;
    if (n && (text.size() == n + 2 || text[n + 2] == ' ')) {
      d.grid = text.substr(0, n);
      d.table = text[n];
      d.symbol = text[n + 1];
      text.remove_prefix(n + 2);
      if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    }
  }
  d.text = text;
  return d;
}

Decoded DecodeThirdParty(const PacketView& p, const HeardTime&) {
  Decoded d;
  d.text = p.info.substr(1);
  const size_t gt = d.text.find('>'), colon = d.text.find(':');
  if (gt == std::string_view::npos || colon == std::string_view::npos || gt > colon) {
    Refuse(d, "3rd?", "third-party packet: no header inside");
  } else {
    d.kind = FormKind::kThirdParty;
  }
  return d;
}

FormDecoder FormFor(unsigned char first) {
  struct Entry {
    unsigned char first;
    FormDecoder decode;
  };
  // One line per form. Messages and weather reports hook in here too.
  static constexpr Entry kForms[] = {
      {'!', DecodeUntimedPosition},  {'=', DecodeUntimedPosition}, {'/', DecodeTimedPosition},
      {'@', DecodeTimedPosition},    {';', DecodeObjectReport},    {')', DecodeItemReport},
      {'`', DecodeDestPosition},     {'\'', DecodeDestPosition},   {0x1C, DecodeDestPosition},
      {0x1D, DecodeDestPosition},    {'>', DecodeStatusReport},    {'}', DecodeThirdParty},
  };
  static const auto table = [] {
    std::array<FormDecoder, 256> t{};
    for (const auto& e : kForms) t[e.first] = e.decode;
    return t;
  }();
  return table[first];
}

}  // namespace trov

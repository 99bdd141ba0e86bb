// Encoders for the position forms today's stations send, as the traffic
// generator writes them: plain with any table byte, compressed, and carried
// by the destination. Latitudes north positive, longitudes WEST positive (as
// everywhere in the station); speeds in knots, courses in degrees.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace gentraffic {

// "DDMM.mmN" + table + "DDDMM.mmW"; the hundredths rounded.
inline std::string PlainPos(double lat, double lonW, char table) {
  auto part = [](double v, int degDigits, char pos, char neg) {
    const char h = v < 0 ? neg : pos;
    const long hundredths = std::lround(std::fabs(v) * 6000);
    char b[32];
    std::snprintf(b, sizeof b, "%0*ld%02ld.%02ld%c", degDigits, hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100, h);
    return std::string(b);
  };
  return part(lat, 2, 'N', 'S') + table + part(lonW, 3, 'W', 'E');
}

// n base-91 digits of v, the most significant first.
inline std::string Base91(long v, int n) {
  std::string s(static_cast<size_t>(n), '!');
  for (int i = n - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = static_cast<char>(33 + v % 91);
    v /= 91;
  }
  return s;
}

// What the two bytes after a compressed position carry.
enum class Csx { None, CourseSpeed, Altitude, Range };

// The 13 bytes: table, latitude, longitude, symbol, then c, s and the
// compression type t. For CourseSpeed a and b are course and speed, for
// Altitude a is feet, for Range a is miles.
inline std::string CompressedPos(double lat, double lonW, char table, char symbol, Csx what = Csx::None,
                                 double a = 0, double b = 0) {
  // truncated, as receivers expect: a place is never moved up a step
  const long y = static_cast<long>(std::floor(380926.0 * (90 - lat)));
  const long x = static_cast<long>(std::floor(190463.0 * (180 - lonW)));
  std::string s = std::string(1, table) + Base91(y, 4) + Base91(x, 4) + symbol;
  switch (what) {
    case Csx::None:
      return s + "  !";  // no course, speed or altitude; t of a current fix
    case Csx::CourseSpeed: {
      const int c = static_cast<int>(std::lround(a / 4)) % 90;
      const int sp = static_cast<int>(std::lround(std::log(b + 1) / std::log(1.08)));
      return s + static_cast<char>(33 + c) + static_cast<char>(33 + sp) + "[";
    }
    case Csx::Altitude: {
      const long cs = std::lround(std::log(std::max(a, 1.0)) / std::log(1.002));
      return s + static_cast<char>(33 + cs / 91) + static_cast<char>(33 + cs % 91) + "S";
    }
    case Csx::Range: {
      const int sp = static_cast<int>(std::lround(std::log(a / 2) / std::log(1.08)));
      return s + "{" + static_cast<char>(33 + sp) + "!";
    }
  }
  return s;
}

// The message code of a destination-carried position: bits A, B, C
// ("111" Off Duty ... "000" Emergency), standard or custom.
struct MicECode {
  int bits = 7;
  bool custom = false;
};

// How the radio writes speed and course: as most trackers do (speed plus 800,
// course plus 400, so no control byte stands there), or raw, as older radios
// did (a control byte for slow speeds).
enum class MicEStyle { Offset, Raw };

// The destination (six characters) and the information field from its first
// byte: "`" current fix, the longitude, speed and course, symbol and table,
// then an altitude when given (metres, as "}"-terminated base 91, after the
// kind of radio unless that is '\0') and the comment. Only whole hundredths of a minute are carried.
struct MicE {
  std::string destination;
  std::string info;
};
inline MicE MicEncode(double lat, double lonW, int speedKn, int course, char symbol, char table,
                      MicECode code = {}, MicEStyle style = MicEStyle::Offset, int altitudeM = -100000,
                      const std::string& comment = "", char radio = '>') {
  const long latH = std::lround(std::fabs(lat) * 6000);
  const int digits[6] = {static_cast<int>(latH / 60000), static_cast<int>(latH / 6000 % 10),
                         static_cast<int>(latH / 100 % 60 / 10), static_cast<int>(latH / 100 % 10),
                         static_cast<int>(latH % 100 / 10), static_cast<int>(latH % 10)};
  const long lonH = std::lround(std::fabs(lonW) * 6000);
  const int deg = static_cast<int>(lonH / 6000), min = static_cast<int>(lonH / 100 % 60),
            hun = static_cast<int>(lonH % 100);
  const bool offset = deg < 10 || deg >= 100;
  const bool flags[6] = {(code.bits & 4) != 0, (code.bits & 2) != 0, (code.bits & 1) != 0, lat >= 0, offset,
                         lonW >= 0};
  MicE m;
  for (int i = 0; i < 6; ++i) {
    char ch = static_cast<char>('0' + digits[i]);
    if (flags[i]) ch = static_cast<char>((i < 3 && code.custom ? 'A' : 'P') + digits[i]);
    m.destination += ch;
  }
  int d = deg;
  if (deg < 10) {
    d = deg + 90;  // read back as 190-199
  } else if (deg >= 100 && deg < 110) {
    d = deg - 20;  // read back as 180-189
  } else if (deg >= 110) {
    d = deg - 100;
  }
  const int m2 = min < 10 ? min + 60 : min;
  int sp = speedKn / 10, dc = (speedKn % 10) * 10 + course / 100, se = course % 100;
  if (style == MicEStyle::Offset) {
    sp += 80;
    dc += 4;
  }
  m.info = std::string("`") + static_cast<char>(d + 28) + static_cast<char>(m2 + 28) +
           static_cast<char>(hun + 28) + static_cast<char>(sp + 28) + static_cast<char>(dc + 28) +
           static_cast<char>(se + 28) + symbol + table;
  if (altitudeM > -10000) {
    if (radio) m.info += radio;  // the kind of radio, when it says
    m.info += Base91(altitudeM + 10000, 3) + "}";
  }
  m.info += comment;
  return m;
}

}  // namespace gentraffic

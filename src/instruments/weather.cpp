// The compact weather record decoder shared by the own weather station and
// the 14-character reports heard from others.
#include <cstdio>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"

namespace trov {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

namespace {
std::string Digits3(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}
// The last two digits of a value, negative ones as their digits only.
std::string LastTwo(int n) {
  std::string s = std::to_string(n < 0 ? -n : n);
  if (s.size() < 2) s = "0" + s;
  return Right(s, 2);
}
}  // namespace

std::string DecodeWx(Station& st, const std::string& r, int rainMode) {
  auto h = [&](size_t col) { return HexDigit(At(r, col)); };
  int dir = static_cast<int>(Int(h(3) * 22.5));
  std::string dirText = dir == 0 ? "360" : Digits3(dir);
  int speed = h(4) * 16 + h(5);
  if (At(r, 2) == '#') speed = static_cast<int>(Int(speed / 1.6));
  int temp = h(6) * 16 + h(7) - 56;
  std::string tempText = temp < 0 ? "-" + Right("0" + std::to_string(-temp), 2) : Digits3(temp);
  int counter = ((h(12) * 16 + h(13)) * 16 + h(14)) * 16 + h(15);

  std::string rain;
  if (rainMode != 0 && rainMode != 99) {
    auto& ten = st.inst.RainTen;
    auto& hour = st.inst.RainHour;
    counter = static_cast<int>(Int(10.0 / rainMode * counter));
    int secs = static_cast<int>(st.Clock());
    int s = (secs / 60 % 60) / 10;
    int hr = secs / 3600 % 24;
    if (ten[7] == 9) {
      for (int i = 0; i <= 5; ++i) ten[static_cast<size_t>(i)] = counter;
      for (int i = 0; i <= 24; ++i) hour[static_cast<size_t>(i)] = counter;
      ten[7] = s;
      hour[26] = hr;
    }
    int lastHour = counter - ten[static_cast<size_t>(s)];
    int lastDay = counter - hour[static_cast<size_t>(hr)];
    rain = "/R" + LastTwo(lastHour);
    if (lastDay != 0) rain += "/P" + LastTwo(lastDay);
    if (ten[7] != s) {
      if (ten[7] >= 0 && ten[7] <= 5) ten[static_cast<size_t>(ten[7])] = counter;
      ten[7] = s;
    }
    if (hour[26] != hr) {
      if (hour[26] >= 0 && hour[26] <= 23) hour[static_cast<size_t>(hour[26])] = counter;
      hour[26] = hr;
    }
  }
  return "_" + dirText + "/" + Digits3(speed) + "/T" + tempText + rain + "/U-II(auto)        ";
}

}  // namespace trov

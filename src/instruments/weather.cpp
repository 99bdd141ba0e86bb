// The compact weather record decoder shared by the own weather station and
// the 14-character reports heard from others.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "map/plot.h"
#include "ui/prompts.h"

namespace trov {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

namespace {
// The record is put together in place: it is short and made for every
// weather report heard.
class WxText {
 public:
  void Add(std::string_view s) {
    const size_t k = s.size() < sizeof b_ - n_ ? s.size() : sizeof b_ - n_;
    MoveBytes(b_ + n_, s.data(), k);  // an empty text may have no storage at all
    n_ += k;
  }
  void Char(char c) {
    if (n_ < sizeof b_) b_[n_++] = c;
  }
  // three digits with leading zeros (as "%03d" gives them)
  void Digits3(int n) {
    if (n >= 0 && n <= 999) {
      Char(static_cast<char>('0' + n / 100));
      Char(static_cast<char>('0' + n / 10 % 10));
      Char(static_cast<char>('0' + n % 10));
      return;
    }
    char b[16];
    std::snprintf(b, sizeof b, "%03d", n);
    Add(b);
  }
  std::string Text() const { return std::string(b_, n_); }

 private:
  char b_[96];
  size_t n_ = 0;
};
// Rain totals in tenths as two digits: never below 0, at most 99.
int Capped(int n) { return n < 0 ? 0 : (n > 99 ? 99 : n); }
}  // namespace

std::string DecodeWx(Station& st, const std::string& r, int rainMode) {
  auto h = [&](size_t col) { return HexDigit(At(r, col)); };
  WxText out;
  out.Char('_');
  const int dir = static_cast<int>(Int(h(3) * 22.5));
  if (dir == 0) {
    out.Add("360");
  } else {
    out.Digits3(dir);
  }
  int speed = h(4) * 16 + h(5);
  if (At(r, 2) == '#') speed = static_cast<int>(Int(speed / 1.6));
  out.Char('/');
  out.Digits3(speed);
  out.Add("/T");
  const int temp = h(6) * 16 + h(7) - 56;
  if (temp < 0) {
    // a minus and the last two digits
    out.Add("-" + Right("0" + std::to_string(-temp), 2));
  } else {
    out.Digits3(temp);
  }
  int counter = ((h(12) * 16 + h(13)) * 16 + h(14)) * 16 + h(15);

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
    if (st.inst.RainLast >= 0 && counter < st.inst.RainLast) {
      // the counter went down (a reset or a wrap): carry on counting from the
      // new value, so the totals keep what fell before and show no false rain
      const int shift = st.inst.RainLast - counter;
      for (int i = 0; i <= 5; ++i) ten[static_cast<size_t>(i)] -= shift;
      for (int i = 0; i <= 24; ++i) hour[static_cast<size_t>(i)] -= shift;
    }
    st.inst.RainLast = counter;
    int lastHour = Capped(counter - ten[static_cast<size_t>(s)]);
    int lastDay = Capped(counter - hour[static_cast<size_t>(hr)]);
    out.Add("/R");
    out.Add(Two(lastHour));
    if (lastDay != 0) {
      out.Add("/P");
      out.Add(Two(lastDay));
    }
    if (ten[7] != s) {
      if (ten[7] >= 0 && ten[7] <= 5) ten[static_cast<size_t>(ten[7])] = counter;
      ten[7] = s;
    }
    if (hour[26] != hr) {
      if (hour[26] >= 0 && hour[26] <= 23) hour[static_cast<size_t>(hour[26])] = counter;
      hour[26] = hr;
    }
  }
  out.Add("/U-II(auto)        ");
  return out.Text();
}

}  // namespace trov

namespace trov {

std::vector<std::string> TakeInstPieces(Station& st, std::string_view separators) {
  std::string& carry = st.inst.InstCarry;
  carry += st.instPort.ReadAll();
  std::vector<std::string> pieces;
  size_t from = 0;
  while (true) {
    size_t e = carry.find_first_of(separators, from);
    if (e == std::string::npos) break;
    if (e > from) pieces.push_back(carry.substr(from, e - from));
    from = e + 1;
  }
  carry.erase(0, from);
  // a device that never ends its line is not allowed to fill the memory
  if (carry.size() > 128) carry.clear();
  return pieces;
}

void ReadWxStation(Station& st) {
  st.At(1, 17, "     Getting WX station data      ");
  const auto lines = TakeInstPieces(st, "\r\n");
  if (lines.empty()) return;
  const std::string& line = lines.back();  // the newest record counts
  if (line.size() == 14) {
    const std::string wx = DecodeWx(st, "\n" + line, static_cast<int>(st.cfg.RainGauge));
    ShowWxReadout(st, 0);
    std::string& own = st.t.PList[0];
    own = PadCut(Left(own, 43) + wx, kPRecLen);
    if (!st.cfg.GridMode) PutCols(own, 19, st.core.TimeStamp, kPRecLen);
  } else {
    // shown as it came (cut to the row), and otherwise ignored
    st.At(1, 17, PadCut(line, 64));
    st.Frame(132, 0, 402, st.RowHeight(), 13);
  }
}

void ShowWxReadout(Station& st, int index) {
  if (index < 0 || index > kMaxP) return;
  st.inst.WxShownIndex = index;
  const std::string& rec = st.t.PList[static_cast<size_t>(index)];
  const std::string e = Mid(PadCut(rec, kPRecLen), 44);
  auto p = [&](size_t a, size_t b) { return Cols(e, a, b); };
  const std::string deg(1, static_cast<char>(248));
  std::string s = " " + Cols(rec, 1, 9);
  if (p(2, 4) != "NWS") {
    s += p(2, 4) + ":" + p(7, 8) + " MPH " + p(11, 13) + deg + "F ";
    if (At(e, 15) == 'D') {
      s += "Dp " + p(16, 18) + deg;
    } else if (At(e, 15) == 'R') {
      s += p(16, 16) + "." + p(17, 17) + " in";
    } else {
      s += Blanks(7);
    }
    st.At(1, 17, PadCut(s, 40));  // as wide as a weather-service readout, which it may replace
  } else {
    st.At(1, 17, s);
    st.scr().WriteLine(p(9, 38));
  }
  st.Frame(132, 0, 402, st.RowHeight(), 9);
}

namespace {
// "/T" and three characters; one digit below zero is written " -5".
std::string SignedGroup(const std::string& prefix, const std::string& answer) {
  std::string g = prefix + Right("000" + answer, 3);
  if (At(g, 4) == '-') g[2] = ' ';
  return g;
}
}  // namespace

void EnterWxReport(Station& st) {
  auto& t = st.t;
  // each group has a fixed width: an answer that would not fit, or is not a
  // number, is asked again rather than cut to its last digits
  auto ask = [&](const std::string& question, long lo, long hi) {
    return AskWhole(st, question, lo, hi,
                    "A whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        " please; Enter alone leaves it out.");
  };
  std::string dir = "_" + Right("000" + ask("Enter Wind direction", 0, 360), 3);
  std::string speed = "/" + Right("000" + ask("Enter Wind speed", 0, 999), 3);
  std::string temp = SignedGroup("/T", ask("Enter Temperature", -99, 999));
  std::string a = ask("Enter DewPoint", -99, 999);
  std::string dew = a.empty() ? "" : SignedGroup("/D", a);
  a = ask("Enter Rainfall (10ths) in the last hour", 0, 99);
  std::string rain = a.empty() ? "" : "/R" + Right("00" + a, 2);
  a = ask("Barometric Pressure in tenths of Millibars (last 3 digits)", 0, 999);
  std::string baro = a.empty() ? "" : "/B" + Right("000" + a, 3);
  t.PIndex = 0;
  std::string& own = t.PList[0];
  PutCols(own, 11, st.core.TimeStamp, kPRecLen);
  PutCols(own, 18, st.core.OwnTimeTag, kPRecLen);
  own = PadCut(Left(own, 43) + dir + speed + temp, 56);
  own = PadCut(own + dew + baro + rain + "/WX rept                          ", kPRecLen);
  std::string other = Ask(st, "Enter any other WX conditions");
  // nothing more to say keeps the beacon text that stands
  if (!Trim(other).empty())
    t.LatestList[0] = PadCut(Left(t.LatestList[0], 10) + st.core.TimeStampSp + "@" + st.core.TimeStamp +
                                 "/" + other,
                             kLRecLen);
  ClearInputLine(st);
  // the new status text and weather go out at once, then decay again
  st.tx.BeaconPeriod = st.tx.PositPeriod = 15;
  st.tx.BeaconNextTime = st.tx.PositNextTime = st.Clock();
  ShowWxReadout(st, 0);
  if (st.ui.CurrentScreen == "MAP") PlotStation(st, 0);
}

}  // namespace trov

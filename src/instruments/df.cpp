// Direction finding: the Doppler units on the instrument port and the beam
// headings the operator types; both give the bearing group /BBB/NRQ.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "map/cursor.h"
#include "receive/report.h"
#include "tnc/tnc.h"
#include "ui/prompts.h"

namespace trov {

namespace {
constexpr double kDegPerRad = 57.3;

struct Sums {
  int n = 0;
  double s = 0, c = 0;
  void Add(double bearing) {
    const double a = 90 / kDegPerRad - bearing / kDegPerRad;
    s += std::sin(a);
    c += std::cos(a);
    n += 1;
  }
};

int Period(const Station& st) { return std::max(1, static_cast<int>(st.cfg.InstPeriod)); }

bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

// The Doppler Systems unit: bearings as numbers, one per field.
int DecodeDsi(Station& st, Sums& sum) {
  for (const std::string& field : TakeInstPieces(st, ",\r\n")) {
    if (field.find_first_of("0123456789") == std::string::npos) continue;  // no reading in it
    const double b = Val(field);
    if (b >= 361) continue;
    sum.Add(b);
  }
  return std::min(8, static_cast<int>(Int(sum.n * 4.0 / Period(st))));
}

// The home-built unit: one character per reading, in steps of 22.5 degrees.
int DecodeHbrew(Station& st, Sums& sum) {
  for (char ch : st.instPort.ReadAll()) {
    const int code = static_cast<unsigned char>(ch);
    int k;
    if (code >= 64 && code <= 79) {
      k = code - 64;
    } else if (code >= 96 && code <= 111) {
      k = 112 - code;
    } else {
      continue;
    }
    sum.Add(k * 22.5);
  }
  return std::min(8, static_cast<int>(Int(static_cast<double>(sum.n) / Period(st))));
}
}  // namespace

std::string BearingText(Station& st, int n, double sinSum, double cosSum, int hits) {
  if (n == 0) return "none";
  double b;
  if (cosSum == 0) {
    b = sinSum >= 0 ? 0 : 180;  // straight north or south
  } else {
    b = Int((cosSum > 0 ? 90 : 270) - std::atan(sinSum / cosSum) * kDegPerRad);
  }
  // on a vehicle the unit's bearing is relative to its course
  if (st.cfg.GpsMode) b += Val(Cols(st.t.PList[0], 45, 47));
  int bearing = static_cast<int>(b) % 360;
  if (bearing < 0) bearing += 360;
  // all readings alike give 8; the small allowance keeps rounding from making it 7
  double q = Int((sinSum * sinSum + cosSum * cosSum) / (static_cast<double>(n) * n) * 8 + 1e-9);
  q = std::min(8.0, q);
  return Right("000" + std::to_string(bearing), 3) + "/" + std::to_string(std::min(9, hits)).substr(0, 1) +
         "0" + std::to_string(static_cast<int>(q)).substr(0, 1);
}

void ReadDfUnit(Station& st) {
  const bool dsi = st.cfg.DfMode == 99;
  auto& port = st.instPort;
  while (port.Waiting() >= 254) {
    // cut back in whole readings: a DSI reading runs to its separator
    std::string cut = port.Read(80);
    if (dsi) {
      st.inst.InstCarry.clear();
      while (!cut.empty() && !IsSeparator(cut.back()) && port.Waiting() > 0) cut = port.Read(1);
    }
  }
  if (port.Waiting() < 8) PlainPause(st, 1);
  Sums sum;
  const int hits = dsi ? DecodeDsi(st, sum) : DecodeHbrew(st, sum);
  const std::string unit = dsi ? "/DSI" : "/HBREW";
  const std::string t = BearingText(st, sum.n, sum.s, sum.c, hits);
  if (t == "none") return;
  std::string& own = st.t.PList[0];
  PutCols(own, 44, "\\", kPRecLen);
  own = PadCut(Left(own, 51) + "/" + t + unit + " DF Brg/Qual", kPRecLen);
  st.At(1, 17, Blanks(34));
  st.At(1, 17, "");
  st.scr().WriteLine(" DF Bearing/Hits-Quality = " + t);
  st.Frame(132, 0, 402, st.RowHeight(), 13);
}

void EnterBeamHeading(Station& st, std::string& record) {
  auto& in = st.inst;
  std::string a = Trim(Ask(st, "Beam Heading (end with R if Relative)"));
  const bool relative = !a.empty() && (a.back() == 'R' || a.back() == 'r');
  if (relative) a.pop_back();
  double heading = Int(Val(a));
  if (relative) {
    heading += Val(Cols(record, 45, 47));
    if (heading > 360) heading -= 360;
  }
  if (heading < 0 || heading > 360) {
    st.At(23, 1, PadCut(" Beam heading " + a + " is not 0 to 360; no bearing written", 79));
    heading = 0;
  }
  const std::string h = Right("000" + std::to_string(static_cast<int>(heading)), 3);
  if (h == "000") {
    // no bearing: a temporary heading set before is not cancelled later either
    in.BeamActive = false;
    in.BeamSetTime = 0;
  } else {
    InputLine(st);
    st.scr().Write("Enter 1 to 8 Quality (8)? _");
    std::string q = WaitKey(st, kMenuTimeout);
    if (q.empty() || q == "\r") q = "8";
    const std::string nrq = q.size() == 1 && q[0] >= '1' && q[0] <= '8' ? "90" + q : "000";
    PutCols(record, 44, "\\", kPRecLen);
    record = PadCut(Left(PadCut(record, kPRecLen), 51) + "/" + h + "/" + nrq + "/DF Bearing & Quality",
                    kPRecLen);
    InputLine(st);
    st.scr().WriteLine("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _");
    if (Upper(WaitKey(st, kMenuTimeout)) == "P") {
      // a permanent heading also ends the count of a temporary one before it
      in.BeamActive = false;
      in.BeamSetTime = 0;
    } else {
      in.BeamActive = true;
      in.BeamSetTime = st.Clock();
    }
    st.tx.PositNextTime = st.Clock();
    st.tx.PositPeriod = 5;
    ClearInputLine(st);
  }
  if (st.cfg.WxMode) {
    // the own record carries either a weather text or a bearing, not both
    st.cfg.WxMode = false;
    st.pf.Beep();
    InputLine(st);
    st.scr().Write("Your WX reporting is NOW OFF.  You must ReSTART TROV to resume WX reporting...");
    st.pf.Beep();
  }
}

void BeamHeadingOwn(Station& st) {
  auto& t = st.t;
  t.PIndex = 0;
  const std::string& own = t.PList[0];
  t.NewRec = PadCut(Left(own, 10) + st.core.TimeStampSp + "+" + st.core.TimeStamp + Mid(own, 25), kPRecLen);
  EnterBeamHeading(st, t.NewRec);
  t.PIndex = 0;
  StoreReportFromMovementCheck(st);
  DrawCursor(st);
}

void BeamHeadingRecord(Station& st) { EnterBeamHeading(st, st.t.NewRec); }

void ExpireBeamHeading(Station& st) {
  auto& in = st.inst;
  if (!in.BeamActive || SecondsSince(st.Clock(), in.BeamSetTime) <= 10800) return;
  std::string& own = st.t.PList[0];
  // the text replaces the whole tail, so nothing of the old group is left behind it
  own = PadCut(Left(own, 44) + "Beam heading canceled after 3 hours", kPRecLen);
  in.BeamActive = false;
  in.BeamSetTime = 0;
}

}  // namespace trov

#include "map/plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/basic.h"
#include "core/station.h"
#include "map/geodesy.h"
#include "map/labels.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// Hours since the start of the month of the DDHHMM stamp at column col.
double StampHours(std::string_view text, size_t col) {
  return ColsVal(text, col, col + 1) * 24 + ColsVal(text, col + 2, col + 3) +
         ColsVal(text, col + 4, col + 5) / 60;
}

// Hours to now from a report type and the stamp at column col of text.
float AgeOf(Station& st, char type, std::string_view text, size_t col) {
  double now = StampHours(st.core.TimeStamp, 1);
  double then = StampHours(text, col);
  // Stamps of type z are moved by UtcOffset hours before they are compared with TimeStamp.
  if (type == 'z' || type == 'Z') then += st.cfg.UtcOffset;
  double age = now - then;
  // 744 is the hours of 31 days. With now at 010200 (26) and a stamp of 312300 (767), -741 becomes
  // 3 hours. A stamp up to 6 minutes ahead is not wrapped and just loses its sign below.
  if (age < -0.1) age += 744;  // stamped last month
  if (age < 0) age = -age;
  // A stamp that no month wrap explains counts as the oldest.
  if (age > 48 || !std::isfinite(age)) age = 48;
  return Sng(age);
}
}  // namespace

float ReportAge(Station& st, const std::string& typeAndStamp) {
  return AgeOf(st, At(typeAndStamp, 1), typeAndStamp, 2);
}

StationLook StationStyle(Station& st, const std::string& rec) {
  StationLook k;
  const char type = At(rec, 18);
  // Later assignments win, so their order is the priority: report type, then symbol '_', then
  // WIDE, then grey for records stored over 2 hours ago, and type '+' above them all.
  k.colour = 12;
  if (type == '@' || type == '!' || type == 'z') k.colour = 15;
  if (type == '*') k.colour = 13;
  if (type == '[') k.colour = st.tnc.AtFormat ? 7 : 15;
  if (type == '_') k.colour = 6;
  k.symbol = At(rec, 44);
  if (k.symbol == '_') k.colour = 9;
  if (type == '-') k.symbol = ' ';
  bool wide = true;
  for (size_t c = 0; c < 4; ++c)
    wide = wide && std::toupper(static_cast<unsigned char>(At(rec, 45 + c))) == "WIDE"[c];
  if (wide) k.colour = 10;
  k.receivedAge = AgeOf(st, '@', rec, 11);
  if (k.receivedAge > 2) k.colour = 7;
  if (type == '+') k.colour = 14;
  k.reportAge = AgeOf(st, type, rec, 19);
  return k;
}

CourseSpeed ReadCourseSpeed(const std::string& rec) {
  CourseSpeed c;
  const std::string cse = Cols(rec, 45, 47), spd = Cols(rec, 49, 51);
  c.course = cse.find('%') == std::string::npos ? Sng(ColsVal(rec, 45, 47)) : 0;
  c.speed = spd.find('%') == std::string::npos ? Sng(ColsVal(rec, 49, 51)) : 0;
  // Two zero values can mean a real 000 and 000 or no such fields at all. Only the literal digits
  // count as fields, and the comment then starts after them at column 53.
  c.commentStart = (c.course != 0 || c.speed != 0 || (cse == "000" && spd == "000")) ? 53 : 45;
  return c;
}

void PlotStation(Station& st, int i) {
  if (i < 0 || i > kMaxP + 1) return;
  const std::string& rec = st.t.PList[U(i)];
  const double mark = st.t.PFlag[U(i)];
  const auto& v = st.view;
  const auto& m = st.map;
  Screen& s = st.scr();

  const LatLon pos = RecordPosition(rec);
  if (pos.lat == 0 && pos.lon == 0) return;
  StationLook look = StationStyle(st, rec);
  const CourseSpeed cs = ReadCourseSpeed(rec);
  const std::string one(1, look.symbol);
  const bool shown = m.ShowAllSymbols || mark != 0 || one == m.SelectedSymbol ||
                     st.ui.CommandKey == "*" || (m.SelectedSymbol == "L" && look.colour != 7);
  if (!shown) return;

  float x = LonToX(v, pos.lon);
  float y = LatToY(v, pos.lat);
  const float x0 = x, y0 = y;
  if (st.cfg.DeadReckon && cs.course != 0 && cs.speed != 0 && look.symbol != '_') {
    // a report that carried no time is as old as its receipt
    const bool untimed = Cols(rec, 19, 24) == "******";
    float distance = cs.speed * (untimed ? look.receivedAge : look.reportAge);
    const Offset o = CourseOffset(v, cs.course, distance);
    s.Circle(x, y, 3, 15);
    x = LonToX(v, pos.lon - o.dLon);
    y = LatToY(v, pos.lat + o.dLat);
    s.Line(x0, y0, x, y, 7);
    look.colour = 11;
  }
  st.core.PlotX = x;
  st.core.PlotY = y;
  // a killed object is drawn as nothing, whatever its table
  PlaceSymbol(st, At(rec, 18) == '-' ? '/' : At(rec, 34), look.symbol, x, y, look.colour);

  if (m.ShowHeadings && cs.course != 0 && cs.speed >= 0 && look.symbol != ' ') {
    const double len = 9 * std::log(cs.speed + 2.0);
    const double a = (90 - cs.course) / 57.3;
    s.Line(x, y, x + std::cos(a) * len / v.ViewCos, y - std::sin(a) * len * v.YAspect, 15);
  }

  if (look.symbol == '\\') {
    const float bearing = Sng(ColsVal(rec, 53, 55));
    const double n = ColsVal(rec, 57, 59);
    if (bearing > 0 && n >= 1 && m.ShowHeadings) {
      // the last two digits of the NRQ number pick the dash pattern
      const double q = n - 100 * Int(n / 100);
      if (q == 8) {
        st.map.LastDfPattern = 0xFFFF;
      } else if (q < 8) {
        st.map.LastDfPattern = static_cast<int>(std::pow(4.0, q)) - 1;
      }
      float far = 4 * v.ViewRange;
      const Offset o = CourseOffset(v, bearing, far);
      st.core.PlotX1 = LonToX(v, pos.lon - o.dLon);
      st.core.PlotY1 = LatToY(v, pos.lat + o.dLat);
      s.Line(x, y, st.core.PlotX1, st.core.PlotY1, 14,
             static_cast<uint16_t>(st.map.LastDfPattern));
    }
  }

  if (m.ShowCalls) {
    // the own, the hooked and the tracked station are the ones the operator follows
    const bool wins =
        i == 0 || (st.lists.Hooked && Left(rec, 10) == st.lists.HookedKey) || i == st.t.TrackIndex;
    CallLabel(st, x, y, look.symbol, look.reportAge, mark, Cols(rec, 1, 9), wins);
  }
}

void CallLabel(Station& st, double x, double y, char symbol, float reportAge, double mark,
               const std::string& call, bool wins) {
  const double ya = st.view.YAspect;
  if (!(8 < x && x < 616 && 14 * ya < y && y < 349 * ya)) return;
  const float range = st.view.ViewRange;
  // grid-square reports stay unlabelled when zoomed in past their square
  if (static_cast<unsigned char>(symbol) == 220 && range < 128) return;
  if (symbol == '?' && range < 8) return;
  if (symbol == ' ') return;
  if (st.ui.CommandKey == "J" && reportAge > 2) return;
  if (st.ui.CommandKey == "*" && mark == 0) return;
  const int row = static_cast<int>(Cint(y / (14 * ya)));
  const int col = static_cast<int>(Cint(x / 8 + 3));
  const auto width = static_cast<size_t>(std::max(0.0, Cint((616 - x) / 8)));
  const std::string whole = RTrim(call);
  const std::string right = Left(whole, width);
  // right of the symbol (cut before the edge), else left of it, else a row
  // above or below on either side
  const int left = static_cast<int>(Cint(x / 8)) - static_cast<int>(whole.size());
  PlaceLabel(st,
             {{row, col, right},
              {row, left, whole},
              {row - 1, col, right},
              {row + 1, col, right},
              {row - 1, left, whole},
              {row + 1, left, whole}},
             StationLabelOwner(whole), wins);
}

void PlotAllStations(Station& st) {
  const int last = std::min(st.t.PCount, kMaxP + 1);
  for (int i = 0; i <= last; ++i) PlotStation(st, i);
}

void PlotHooked(Station& st) { PlotStation(st, st.t.PIndex); }

}  // namespace trov

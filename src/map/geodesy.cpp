/*
 * Converts between the position forms in use: degrees, screen pixels, fixed-column report text and
 * grid locators. Latitude is positive north and longitude positive west, a convention callers must
 * keep. The functions hold no state; the pixel and course conversions take scale and range from
 * the ViewState passed in, so that must be current. Grid reports come back as text through
 * FormatLatLon, in the same fixed layout as written positions.
 */
#include "map/geodesy.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/basic.h"
#include "map/map_state.h"

namespace trov {

float LonToX(const ViewState& v, float lon) {
  // Subtracting from ViewLon makes x grow eastward, with the view centre at pixel 320.
  return Sng((v.ViewLon - lon) * v.Zoom * v.LonScale + 320);
}

float LatToY(const ViewState& v, float lat) {
  return Sng((v.ViewLat - lat) * v.Zoom * v.YAspect + v.ScreenMidY);
}

LatLon RecordPosition(const std::string& rec) {
  LatLon p;
  // Degrees and minutes sit in fixed columns: 38 and 59.11 give 38.985. A letter other than S or E
  // leaves the value positive, north or west.
  double lat = ColsVal(rec, 26, 27) + ColsVal(rec, 28, 32) / 60;
  if (std::toupper(static_cast<unsigned char>(At(rec, 33))) == 'S') lat = -lat;
  double lon = ColsVal(rec, 35, 37) + ColsVal(rec, 38, 42) / 60;
  if (std::toupper(static_cast<unsigned char>(At(rec, 43))) == 'E') lon = -lon;
  p.lat = Sng(lat);
  p.lon = Sng(lon);
  return p;
}

namespace {
// Whole degrees with leading zeros, then minutes as MM.mm truncated. The
// value is single precision: what lies within one unit of its last place
// below a hundredth counts as that hundredth, so 12.3 minutes (kept as
// 12.29999...) still reads 12.30 at every longitude, as it was written.
std::string DegMin(float magnitudeF, int degDigits) {
  const long maxDeg = degDigits == 2 ? 99 : 999;
  // Infinity and NaN read as 0. Together with the cap below, this keeps the later casts to long in
  // range.
  float mag = std::isfinite(magnitudeF) ? magnitudeF : 0;
  if (mag > maxDeg + 1.0f) mag = maxDeg + 1.0f;  // off the scale: the largest text
  const double magnitude = mag;
  const double ulp = std::nextafter(mag, 2.0f * (maxDeg + 1)) - mag;
  double deg = Int(magnitude);
  double minutes = (magnitude - deg) * 60;
  // 6000 is the number of hundredths of a minute in a degree, which puts the one-unit allowance on
  // the same scale.
  long hundredths = static_cast<long>(std::floor(minutes * 100 + ulp * 6000));
  // A value the allowance lifts to 60 minutes is held at 59.99, with no carry into the degrees.
  if (hundredths >= 6000) hundredths = 5999;
  if (hundredths < 0) hundredths = 0;
  long d = static_cast<long>(deg);
  if (d < 0) d = 0;
  if (d > maxDeg) {
    d = maxDeg;
    hundredths = 5999;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld%02ld.%02ld", degDigits, d, hundredths / 100, hundredths % 100);
  return buf;
}
}  // namespace

LatLonText FormatLatLon(float lat, float lon) {
  LatLonText t;
  // The sign goes into the letter, so DegMin gets magnitudes. Zero reads as N and W.
  t.lat = DegMin(std::fabs(lat), 2) + (lat >= 0 ? "N" : "S");
  t.lon = DegMin(std::fabs(lon), 3) + (lon >= 0 ? "W" : "E");
  return t;
}

Offset CourseOffset(const ViewState& v, float course, float& distance) {
  // The cut is made in the caller's variable, so the caller sees the shortened distance.
  if (distance > 4 * v.ViewRange) distance = 4 * v.ViewRange;
  double a = (90.0 - course) / 57.3;
  Offset o;
  o.dLat = Sng(std::sin(a) * distance / 60);
  // Course 90 gives an angle of 0 and a positive dLon, so east is positive here, opposite to the
  // longitudes elsewhere. ViewCos must not be 0.
  o.dLon = Sng(std::cos(a) / (v.ViewCos * 60) * distance);
  return o;
}

GridReport GridReportToPosition(const std::string& info, int k, const std::string& call9) {
  GridReport r;
  auto asc = [&](int pos) { return static_cast<unsigned char>(At(info, static_cast<size_t>(pos))); };
  std::string c9 = PadCut(call9, 9);
  auto casc = [&](int i) { return static_cast<unsigned char>(c9[static_cast<size_t>(i - 1)]); };
  // k is the position of the opening mark. FM19 gives 1480 - 1400 - 2 = 78 west and 770 - 740 + 9
  // = 39 north, the south-west corner of the square.
  double lon = 1480.0 - 20.0 * asc(k + 1) - (2.0 * asc(k + 3) - 96);
  double lat = 10.0 * asc(k + 2) - 740 + (asc(k + 4) - 48);
  // The place of the closing bracket tells six characters from four; with neither, the result goes
  // back before ok is set.
  bool six = At(info, static_cast<size_t>(k + 7)) == ']';
  bool four = !six && At(info, static_cast<size_t>(k + 5)) == ']';
  if (six) {
    // Moves from the corner into the subsquare, then shifts by characters of the call, so
    // different calls in one square can land on different points.
    lon = lon - (5.0 * asc(k + 5) - 485) / 60 - 0.02 - (casc(3) + casc(9) - 110.0) / 1200;
    lat = lat + (asc(k + 6) - 97.0) * 2.5 / 60 + 0.01 + (casc(1) + casc(2) - 110.0) / 2400;
    r.comment = "?Grid SQ rept (not shown below 8 mi)";
  } else if (four) {
    lon = lon - 0.5 - (casc(9) + casc(3) - 96.0) / 32;
    lat = lat + (casc(1) + casc(2) - 110.0) / 96;
    r.comment = std::string(1, static_cast<char>(220)) + "Grid SQ rept (not shown below 128 mi)";
  } else {
    return r;
  }
  LatLonText t = FormatLatLon(Sng(lat), Sng(lon));
  r.position = "/" + t.lat + "/" + t.lon;
  if (six) {
    // Blanks the last digit of the minutes, which the locator cannot support; a four-character
    // report loses the point and both decimals. The indexes rely on FormatLatLon's fixed widths.
    r.position[7] = ' ';
    r.position[17] = ' ';
  } else {
    for (int i : {6, 7, 8, 16, 17, 18}) r.position[static_cast<size_t>(i - 1)] = ' ';
  }
  r.ok = true;
  return r;
}

std::string PositionToLocator(float latF, float lonF) {
  double lat = latF, lon = lonF;
  double e = 180 - lon;  // degrees east of the antimeridian
  // the same meridian however many turns away
  if (std::isfinite(e)) {
    // fmod keeps the sign of its input, so a negative remainder needs the extra turn.
    e = std::fmod(e, 360.0);
    if (e < 0) e += 360;
  }
  // Points off the earth (a cursor moved past a pole) take the nearest field.
  auto clampIdx = [](double v, int max) {
    if (!(v >= 0)) return 0;
    if (v >= max) return max;
    return static_cast<int>(std::floor(v));
  };
  double la = lat + 90;
  std::string s(6, ' ');
  // Latitude 39.5, longitude 77 gives e = 103 and la = 129.5, hence F and M; the remainders 3 and
  // 9.5 give 1 and 9, and what is left gives m and m: FM19mm. At the north pole the limits yield
  // R, 9 and x.
  int f1 = clampIdx(e / 20, 17);
  int f2 = clampIdx(la / 10, 17);
  s[0] = static_cast<char>('A' + f1);
  s[1] = static_cast<char>('A' + f2);
  double eIn = e - f1 * 20.0;
  double laIn = la - f2 * 10.0;
  int d1 = clampIdx(eIn / 2, 9);
  int d2 = clampIdx(laIn, 9);
  s[2] = static_cast<char>('0' + d1);
  s[3] = static_cast<char>('0' + d2);
  double eSq = eIn - d1 * 2.0;
  double laSq = laIn - d2;
  s[4] = static_cast<char>('a' + clampIdx(eSq * 60 / 5, 23));
  s[5] = static_cast<char>('a' + clampIdx(laSq * 60 / 2.5, 23));
  return s;
}

}  // namespace trov

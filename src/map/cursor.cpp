#include "map/cursor.h"

#include <cmath>
#include <cstdio>

#include "core/basic.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/geodesy.h"

namespace trov {

void DrawCursor(Station& st) {
  auto& v = st.view;
  Screen& s = st.scr();
  // The old circle is wiped at the stored pixels, so this must come before CursorX and CursorY are
  // replaced.
  s.Circle(v.CursorX, v.CursorY, 4, 0);
  v.CursorX = LonToX(v, v.CursorLon);
  v.CursorY = LatToY(v, v.CursorLat);
  s.Circle(v.CursorX, v.CursorY, 4, 14);
  auto t = FormatLatLon(v.CursorLat, v.CursorLon);
  v.CursorLatText = "/" + t.lat;
  v.CursorLonText = "/" + t.lon;
  v.CursorPosText = v.CursorLatText + v.CursorLonText;
  // Under key repeat only the circle moves; the box catches up when the keys stop.
  if (std::fabs(st.Clock() - st.ui.KeyTime) > 0.1) {
    st.At(1, 1, " Rng" + Right("  " + NumText(v.ViewRange), 4) + " Miles  ");
    st.At(2, 1, " Lat  " + Left(t.lat, 2) + " " + Right(t.lat, 6));
    st.At(3, 1, " Lon " + Left(t.lon, 3) + " " + Right(t.lon, 6));
    st.Frame(0, 0, 126, 3 * st.RowHeight(), 12);
    v.InfoBoxPending = false;
  } else {
    v.InfoBoxPending = true;
  }
}

void ShowRangeRings(Station& st) {
  auto& v = st.view;
  Screen& s = st.scr();
  // Redraw sets Zoom to 10000 / ViewRange, so the radii stay near 196 and 98 pixels whatever the
  // range.
  s.Circle(320, v.ScreenMidY, v.Zoom * v.ViewRange / 51, 7);
  s.Circle(320, v.ScreenMidY, v.Zoom * v.ViewRange / 102, 7);
  // Scaling by ViewCos puts both legs in degrees of latitude. Longitudes grow westward, so a
  // positive dx lies west of the centre.
  double dx = Sng((v.CursorLon - v.ViewLon) * v.ViewCos);
  double dy = Sng(v.CursorLat - v.ViewLat);
  double distance = Int(73 * std::sqrt(dx * dx + dy * dy));
  double bearing;
  // Due north and south are split off to avoid dividing by zero; a cursor on the centre reads 0.
  if (dx == 0) {
    bearing = dy >= 0 ? 0 : 180;
  } else {
    // With dx = 1 and dy = 1 the arctangent is 45 degrees, and 270 + 45 = 315, north-west.
    bearing = Int(std::atan(dy / dx) * 57.3) + (dx > 0 ? 270 : 90);
  }
  char b[16];
  std::snprintf(b, sizeof b, "%03d", static_cast<int>(bearing));
  st.At(4, 1, std::string(" B/R ") + b + NumText(distance) + " mi");
  st.Frame(0, 0, 126, 56 * v.YAspect, 9);
}

std::string PositionToLocator(Station& st) { return PositionToLocator(st.view.CursorLat, st.view.CursorLon); }

std::string DrawLocatorGrid(Station& st) {
  auto& v = st.view;
  Screen& s = st.scr();
  // Steps of locator fields (20 by 10 degrees) on wide views, of squares (2 by 1) otherwise.
  const double S = v.ViewRange >= 600 ? 10 : 1;
  const double lonOff = v.ViewLon - S * Int(v.ViewLon / S);
  const double latOff = v.ViewLat - S * Int(v.ViewLat / S);
  // Longitude lines belong on even multiples of S. At ViewLon 77.5 with S = 1, 38 differs from
  // 38.5, so e starts at 1 and the first pair falls on 76 and 78.
  double e = Int(v.ViewLon / (2 * S)) != Int(v.ViewLon / S) / 2 ? S : 0;
  const double bottom = 350 * v.YAspect;
  // The lines stop at the screen edge, and in any case once they have gone
  // round the earth (a view at a pole has no longitude scale left).
  double x1 = 0;
  while (x1 < 9999 && e <= 360) {
    x1 = (lonOff + e) * v.Zoom * v.LonScale + 320;
    double x2 = 320 + v.LonScale * v.Zoom * (lonOff - e);
    s.Line(x1, 0, x1, bottom, 1);
    s.Line(x2, 0, x2, bottom, 1);
    e += 2 * S;
  }
  double b = 0, y1 = 0;
  while (y1 < 9999 * v.YAspect && b <= 180) {
    y1 = v.YAspect * (latOff + b) * v.Zoom + v.ScreenMidY;
    double y2 = v.ScreenMidY + v.YAspect * v.Zoom * (latOff - b);
    s.Line(0, y1, 640, y1, 1);
    s.Line(0, y2, 640, y2, 1);
    b += S;
  }
  std::string loc = PositionToLocator(st);
  st.At(4, 1, " Grid-SQ " + loc);
  st.Frame(0, 0, 126, 56 * v.YAspect, 10);
  return loc;
}

void SetOwnGridReport(Station& st) {
  std::string& latest = st.t.LatestList[0];
  std::string& own = st.t.PList[0];
  if (st.cfg.GridMode) {
    const std::string prefix = st.tnc.AtFormat ? "@" : "[";
    const std::string field = prefix + DrawLocatorGrid(st) + "]";
    PutCols(latest, 18, field, kLRecLen);
    PutCols(own, 18, field, kPRecLen);
    // The field fills columns 18 to 25: prefix, six locator characters and bracket. What follows
    // is taken from column 45 of the own record, which leaves out the position columns between.
    latest = PadCut(Left(latest, 25) + Mid(own, 45), kLRecLen);
  } else {
    const std::string field = st.core.OwnTimeTag + "/";
    PutCols(latest, 18, field, kLRecLen);
    PutCols(own, 18, field, kPRecLen);
  }
}

void ShowQthPrompt(Station& st) {
  const float rh = st.RowHeight();
  st.At(3, 51, "Move cursor to your  QTH with");
  st.At(4, 51, "(shift)arrows, NumLok off and");
  st.At(5, 51, "(ctrl) PgDn.  Then press INS.");
  st.At(19, 65, "Use F1 for HELP");
  st.Frame(396, 2 * rh, 639, 5 * rh, 10);
  st.Frame(508, 18 * rh, 639, 19 * rh, 15);
}

// The boxes stood over the map: what they hid is drawn again.
void ClearQthPrompt(Station& st) { RepaintMap(st); }

}  // namespace trov

// Position arithmetic: the flat projection to pixels, the text forms of
// latitude and longitude, course offsets and grid-square locators.
// Longitudes are west positive; distances in miles of 60 to a degree.
#pragma once

#include <string>

namespace trov {

struct ViewState;

float LonToX(const ViewState& v, float lon);
float LatToY(const ViewState& v, float lat);

struct LatLon {
  float lat = 0;
  float lon = 0;
};
// Latitude and longitude of a P-list record (columns 26-33 and 35-43).
LatLon RecordPosition(const std::string& rec);

struct LatLonText {
  std::string lat;  // 8 characters DDMM.mmH
  std::string lon;  // 9 characters DDDMM.mmH
};
// Minutes are truncated to two decimals, not rounded.
LatLonText FormatLatLon(float lat, float lon);

struct Offset {
  float dLat = 0;
  float dLon = 0;
};
// Offsets for a course (degrees true) and a distance (miles, clamped in place
// to 4 x ViewRange). Subtract dLon from a west-positive longitude.
Offset CourseOffset(const ViewState& v, float course, float& distance);

struct GridReport {
  std::string position;  // "/" + latitude text + "/" + longitude text, decimals blanked
  std::string comment;
  bool ok = false;
};
// Decodes the "[" grid report at 1-based position k of the information field;
// call9 is the sender padded to 9 characters.
GridReport GridReportToPosition(const std::string& info, int k, const std::string& call9);

// Six-character Maidenhead locator of a position (west-positive longitude).
std::string PositionToLocator(float lat, float lon);

}  // namespace trov

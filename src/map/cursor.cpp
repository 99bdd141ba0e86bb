#include "map/cursor.h"

#include "core/station.h"
#include "map/geodesy.h"

namespace trov {

// Until the map screen is built the cursor only keeps its texts current.
void DrawCursor(Station& st) {
  auto& v = st.view;
  auto t = FormatLatLon(v.CursorLat, v.CursorLon);
  v.CursorLatText = "/" + t.lat;
  v.CursorLonText = "/" + t.lon;
  v.CursorPosText = v.CursorLatText + v.CursorLonText;
}

}  // namespace trov

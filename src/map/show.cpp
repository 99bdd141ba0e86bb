#include "core/basic.h"
#include "core/station.h"
#include "map/catalog.h"

namespace trov {

// The map slots and the drawing are not built yet: the view limits are kept
// and the cursor follows the view centre.
void ShowMap(Station& st) {
  st.map.MapFound = true;
  if (st.view.ViewRange < 0.125f) st.view.ViewRange = 0.125f;
  if (st.view.ViewRange > 8192) st.view.ViewRange = 8192;
  st.view.CursorLat = st.view.ViewLat;
  st.view.CursorLon = st.view.ViewLon;
}
void LoadMap(Station&) {}
void ShowBorders(Station&) {}
void FitAllStations(Station&) {}
void ShowDefaultMapNotice(Station& st) {
  if (!st.view.QthPending) return;
  st.At(23, 1, "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.TRV file **");
  st.scr().Write("** Non-US stations should use text editor to center this map on your country **");
  st.Frame(0, 22 * st.RowHeight(), 639, 24 * st.RowHeight() - 1, 14);
}

}  // namespace trov

#include "map/catalog.h"

#include <cmath>

#include "core/basic.h"
#include "core/items.h"
#include "core/station.h"
#include "tnc/tnc.h"

namespace trov {

void ReadMapList(Station& st) {
  auto& m = st.map;
  int error = 0;
  auto lines = st.pf.files().ReadLines(m.MapListName, &error);
  if (!lines) {
    st.scr().Clear();
    st.At(1, 1, "Can't run without " + m.MapListName + " file!");
    throw ProgramExit{1};
  }
  // Lines 1-3: the default view, each a leading number; line 4 unused.
  auto num = [&](size_t i) { return i < lines->size() ? Sng(LineItems((*lines)[i]).Number()) : 0.0f; };
  st.view.ViewLat = num(0);
  st.view.ViewLon = num(1);
  float startRange = num(2);
  m.SavedView[1] = {st.view.ViewLat, st.view.ViewLon, startRange};
  size_t ln = 4;
  while (ln < lines->size() && (*lines)[ln] != "* BEGIN *") ++ln;
  ++ln;
  double r = startRange > 0 ? startRange : 1;
  st.view.ViewRange = Sng(std::pow(2.0, Int(std::log(r) / std::log(2.0))));
  st.view.CursorLat = st.view.ViewLat;
  st.view.CursorLon = st.view.ViewLon;
  int i = 1;
  for (; i <= kCatalogRead && ln < lines->size(); ++ln) {
    LineItems in((*lines)[ln]);
    std::string name = in.Item();
    float lat = Sng(in.Number());
    float lon = Sng(in.Number());
    float range = Sng(in.Number());
    size_t u = static_cast<size_t>(i);
    m.MapName[u] = PadCut(name, 12);
    m.MapLat[u] = lat;
    m.MapLon[u] = lon;
    m.MapRange[u] = range;
    // a name beginning with "*" is commented out: the next entry overwrites it
    if (!name.empty() && name[0] != '*') {
      m.MapCount = i;
      ++i;
    }
  }
  if (i >= 98) {
    st.scr().Clear();
    st.At(12, 25, "Too many MAPS in MAPLIST.map file");
    st.At(14, 16, "Remove mapnames for maps you dont need from the file.");
    PlainPause(st, 4);
  }
}

void ChooseMap(Station& st) {
  auto& m = st.map;
  auto& v = st.view;
  m.CurrentMap = 1;
  st.ui.CurrentScreen = "MAP";
  v.ViewCos = Sng(std::cos(v.ViewLat / 57.296));
  for (int i = 1; i <= m.MapCount; ++i) {
    size_t u = static_cast<size_t>(i);
    if (std::fabs(v.ViewLon - m.MapLon[u]) * 60 * v.ViewCos + v.ViewRange < m.MapRange[u] &&
        std::fabs(v.ViewLat - m.MapLat[u]) * 60 + v.ViewRange < m.MapRange[u]) {
      m.AltMap = m.CurrentMap;
      m.CurrentMap = i;
    }
  }
  ShowMap(st);
}

void SaveView(Station& st, int k) {
  if (k < 0 || k > 10) return;
  st.map.SavedView[static_cast<size_t>(k)] = {st.view.ViewLat, st.view.ViewLon, st.view.ViewRange};
}

void RecallView(Station& st, int k) {
  if (k < 0 || k > 10) return;
  const auto& s = st.map.SavedView[static_cast<size_t>(k)];
  if (s.lat == 0) return;
  st.view.ViewLat = s.lat;
  st.view.ViewLon = s.lon;
  st.view.ViewRange = s.range;
  ChooseMap(st);
}

void RememberHomeView(Station& st) {
  st.map.HomeView = {st.view.ViewLat, st.view.ViewLon, st.view.ViewRange};
}

void RecallHomeView(Station& st) {
  st.view.ViewLat = st.map.HomeView.lat;
  st.view.ViewLon = st.map.HomeView.lon;
  st.view.ViewRange = st.map.HomeView.range;
  ChooseMap(st);
}

}  // namespace trov

// One full redraw of the map screen into the framebuffer: the largest map of
// the committed set, resident in its slot, with 80 stations plotted (every
// kind of symbol, moving stations, DF lines and call labels).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/basic.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/geodesy.h"
#include "map/plot.h"
#include "platform/headless.h"

namespace trov {
namespace {

namespace fs = std::filesystem;

struct Bench {
  fs::path dir;
  HeadlessPlatform pf;
  Station st;
  Bench()
      : dir(fs::temp_directory_path() / ("trov-bench-" + std::to_string(::getpid()))),
        pf((fs::create_directories(dir), dir.string())),
        st(pf, Options{}) {
    fs::copy(fs::path(TROV_SOURCE_DIR) / "data" / "maps", dir, fs::copy_options::recursive);
    pf.vclock().Set(2026, 12, 23, 10 * 3600);
    st.RenewTimeTexts();
    st.ui.CurrentScreen = "MAP";
    ReadMapList(st);
  }
  ~Bench() { fs::remove_all(dir); }
};

// Loads every catalog map and keeps the one with the most vector records.
int LargestMap(Bench& b) {
  int best = 1, most = -1;
  for (int i = 1; i <= b.st.map.MapCount; ++i) {
    b.st.map.CurrentMap = i;
    b.st.map.NextSlot = 0;
    for (auto& s : b.st.map.Slots) s.SlotName.clear();
    LoadMap(b.st);
    if (b.st.map.Slots[0].SlotPoints > most) {
      most = b.st.map.Slots[0].SlotPoints;
      best = i;
    }
  }
  return best;
}

void FillStations(Station& st, float lat0, float lon0, float range) {
  const std::string symbols = "/>-_#\\k'YO5CjhrQ(:$\"";
  const char types[] = {'@', 'z', '!', '*', '+', '/'};
  for (int i = 0; i < 80; ++i) {
    // spread over the view on a loose spiral
    const double a = i * 2.4, r = range * (0.1 + 0.8 * (i % 20) / 20.0);
    const float lat = Sng(lat0 + r * std::sin(a) / 60);
    const float lon = Sng(lon0 + r * std::cos(a) / 60);
    const LatLonText pos = FormatLatLon(lat, lon);
    const char sym = symbols[static_cast<size_t>(i) % symbols.size()];
    std::string rest = i % 3 == 0 ? "045/020 moving along" : "a comment of some length";
    if (sym == '\\') rest = "000/000/" + std::to_string(100 + i) + "/90" + std::to_string(i % 9);
    const std::string call = "W" + std::to_string(i) + "XYZ";
    std::string rec = PadCut(call, 10) + "230955 " + std::string(1, types[i % 6]) +
                      (i % 4 == 0 ? "230900" : "230955") + "/" + pos.lat + "/" + pos.lon +
                      std::string(1, sym) + rest;
    st.t.PList[static_cast<size_t>(i)] = PadCut(rec, 80);
  }
  st.t.PCount = 79;
}

void BM_FullRedraw(benchmark::State& state) {
  Bench b;
  auto& st = b.st;
  const int map = LargestMap(b);
  // a view inside the largest map at which its vectors are drawn
  st.view.ViewLat = st.map.MapLat[static_cast<size_t>(map)];
  st.view.ViewLon = st.map.MapLon[static_cast<size_t>(map)];
  st.view.ViewRange = std::max(st.map.MapRange[static_cast<size_t>(map)] / 2, 0.125f);
  for (auto& s : st.map.Slots) s.SlotName.clear();
  st.map.NextSlot = 0;
  ChooseMap(st);  // loads it
  st.map.CurrentMap = map;
  ShowMap(st);
  FillStations(st, st.view.ViewLat, st.view.ViewLon, st.view.ViewRange);
  const MapSlot& slot = st.map.Slots[static_cast<size_t>(st.map.ShownSlot)];
  for (auto _ : state) {
    Redraw(st);
    PlotAllStations(st);
    benchmark::DoNotOptimize(st.scr().Pixels().data());
  }
  // TROV_BENCH_PNG=FILE keeps the picture drawn, to look at
  if (const char* png = std::getenv("TROV_BENCH_PNG")) st.scr().WritePng(png);
  state.SetLabel(RTrim(st.map.MapName[static_cast<size_t>(map)]) + ", " +
                 std::to_string(slot.SlotPoints) + " vector records, 80 stations");
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trov

// Arbitrary bytes as one of the files the station reads from its data
// directory: the configuration, the map catalog, a map file or the CAP grid.
// The first byte picks the file; the rest is its content. Each is read and
// then used the way start-up and the map screen use it, and afterwards every
// record must keep its width and every count must lie inside its table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/basic.h"
#include "core/config.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "platform/headless.h"
#include "receive/weather_report.h"
#include "transmit/forms.h"

using namespace trov;

namespace {

struct World {
  std::string dir;
  HeadlessPlatform* pf;
  World() {
    char tmpl[] = "/tmp/trov-fuzz-files-XXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/MAPS");
    pf = new HeadlessPlatform(dir);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// A small catalog whose only map is FUZZ.MAP, centred on the view.
const char* kCatalog =
    "38.98\n76.48\n64\n0\n* BEGIN *\nFUZZ.MAP 38.98 76.48 2000\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  if (size == 0) return 0;
  const int which = data[0] % 4;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // a bad configuration is set aside as CFIG504.TRV.bad: gone again for the next input
  for (const char* f : {"CFIG504.TRV", "CFIG504.TRV.bad", "MAPLIST.TRV", "MAPS/FUZZ.MAP", "CAPGRID.dat"})
    std::filesystem::remove(w.dir + "/" + f);
  w.Write("MAPLIST.TRV", which == 1 ? bytes : kCatalog);
  if (which == 0) w.Write("CFIG504.TRV", bytes);
  if (which == 2) w.Write("MAPS/FUZZ.MAP", bytes);
  if (which == 3) w.Write("CAPGRID.dat", bytes);

  Station st(*w.pf, Options{});
  w.pf->vclock().Set(2026, 12, 23, 12 * 3600);
  try {
    st.t.Blank();
    SetStartupDefaults(st);
    st.RenewTimeTexts();
    ReadMapList(st);
    if (which == 0) ReadConfig(st);
    ChooseMap(st);
    if (which == 3) ShowCapGrid(st);
  } catch (const ProgramExit&) {
  } catch (const FatalError&) {
  }
  w.pf->TakeTones();

  const auto& m = st.map;
  Check(m.MapCount >= 0 && m.MapCount < kCatalogSize, "MapCount");
  Check(m.CurrentMap >= 0 && m.CurrentMap <= m.MapCount + 1, "CurrentMap");
  for (const auto& s : m.Slots) {
    Check(s.SlotPoints >= 0 && s.SlotPoints <= kMaxVectors, "SlotPoints");
    Check(s.SlotLabels >= 0 && s.SlotLabels <= kMaxLabels, "SlotLabels");
  }
  for (const auto& r : st.t.PList) Check(r.size() == kPRecLen, "P-list record width");
  if (which == 0) {
    // the own record as it goes on the air: its weather, read back the way
    // another station reads today's fields, gives the readings it holds
    const std::string_view wx = MidView(st.t.PList[0], 44);
    const WxGroupReading held = ReadWxGroup(wx);
    const std::string sent = TodayWeather(wx);
    if (held.ok) {
      WxReading heard;
      ReadWxFields(std::string_view(sent).substr(1), &heard);
      Check(WxGroup(heard, 256) == WxGroup(held.r, 256), "own weather heard as it is held");
    } else {
      Check(sent == wx, "a text that is no weather group goes out as it stands");
    }
  }
  Check(st.cfg.InstPeriod == st.cfg.InstPeriod, "InstPeriod is a number");
  return 0;
}

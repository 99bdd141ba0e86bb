// STREETS.GPS: the positions of the P-list for a street-map program.
#include <algorithm>
#include <string>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "instruments/instruments.h"

namespace trov {

namespace {
// An item followed by a comma in a PRINT: padded to the next 14-column zone.
void Zone(std::string& line, const std::string& item) {
  line += item;
  line.resize((line.size() + 13) / 14 * 14, ' ');
}
}  // namespace

void WriteStreetsFile(Station& st) {
  st.At(1, 18, " *** outputing STREETS.GPS *** ");
  const auto& t = st.t;
  std::string content;
  const int last = std::min(t.PCount, 49);
  for (int i = 0; i <= last; ++i) {
    const std::string& r = t.PList[static_cast<size_t>(i)];
    float lat = Sng(Val(Cols(r, 26, 27)) + Val(Cols(r, 28, 32)) / 60);
    if (At(r, 33) == 'S') lat = -lat;
    float lon = Sng(Val(Cols(r, 35, 37)) + Val(Cols(r, 38, 42)) / 60);
    if (At(r, 43) == 'E') lon = -lon;  // west positive
    if (lat == 0 || lon == 0) continue;
    std::string line;
    Zone(line, NumPrint(lat));
    Zone(line, NumPrint(lon));
    line += " Type" + std::string(1, At(r, 44)) + " " + Cols(r, 1, 8) + "\r\n";
    content += line;
  }
  // written whole under a temporary name, then renamed over the old file, so
  // the street-map program never finds it half written or missing
  if (!TrapWriteFile(st, "TEMP.POS", content, false)) return;
  if (!st.pf.files().Rename("TEMP.POS", "STREETS.GPS")) {
    st.core.ScratchFileName = "STREETS.GPS";
    Trap(st, err::kBadFileName, "STREETS.GPS");
  }
}

}  // namespace trov

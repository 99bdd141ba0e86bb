// Arbitrary bytes as a backup file (Load or Append, on empty or filled
// tables) or as a weather-service positions or data file, read through the
// file layer the station uses. Afterwards every record must still have its
// width and every count must lie inside its table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "files/backup.h"
#include "files/nws.h"
#include "platform/headless.h"

using namespace trov;

namespace {

struct World {
  std::string dir;
  HeadlessPlatform* pf;
  Station* st;
  World() {
    char tmpl[] = "/tmp/trov-fuzz-files-XXXXXX";
    dir = mkdtemp(tmpl);
    pf = new HeadlessPlatform(dir);
    st = new Station(*pf, Options{});
  }
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Puts n stations in slots 1 to n of both lists; slot 0 is left alone because it holds the own
// record. The message counts are set without writing texts: n = 31 gives 31 % 11 = 9 outgoing and
// 31 % 23 = 8 received.
void Fill(Station& st, int n) {
  for (int i = 1; i <= n; ++i) {
    st.t.PList[static_cast<size_t>(i)] =
        PadCut("W3F" + std::to_string(i) + "      231200 @231200/3858.80N/07628.80W_NWS", kPRecLen);
    st.t.LatestList[static_cast<size_t>(i)] = PadCut("W3F" + std::to_string(i), kLRecLen);
  }
  st.t.PCount = st.t.LCount = n;
  st.t.MsgOutCount = n % 11;
  st.t.MsgInCount = n % 23;
}

}  // namespace

// The world is built once and kept for the life of the process, so whatever one input leaves in
// the tables or the view must be reset here before the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  Station& st = *w.st;
  auto& t = st.t;
  if (size == 0) return 0;
  const uint8_t sw = data[0];
  t.Blank();
  // The view is centred on the own record's position: 3858.80N is 38 + 58.80 / 60 = 38.98 degrees,
  // and 07628.80W is 76.48, west counted as positive. ViewCos is close to the cosine of that
  // latitude, so the two change together.
  st.view.ViewLat = st.view.CursorLat = 38.98f;
  st.view.ViewLon = st.view.CursorLon = 76.48f;
  st.view.ViewRange = 64;
  st.view.ViewCos = 0.7775f;
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  const std::string own = t.PList[0];
  // Bit 2 asks for filled tables and bits 3 to 7 give the number of stations, 0 to 31. It has to
  // follow Blank.
  if (sw & 4) Fill(st, (sw >> 3) % 80);

  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The low two bits pick the reader: 0 and 1 take the bytes as a backup, 2 and 3 as
  // weather-service lines.
  const char* name = (sw & 3) < 2 ? "BAKS\\FUZZ.BK" : "NWSDATA.TXT";
  if ((sw & 3) < 2) w.pf->files().MakeDir("BAKS");
  Check(w.pf->files().WriteAtomic(name, bytes, nullptr, false), "write the input");
  auto lines = w.pf->files().ReadLines(name);
  // Must hold before the switch, which dereferences lines.
  Check(lines.has_value(), "read the input back");
  switch (sw & 3) {
    case 0: ApplyBackup(st, *lines, false); break;
    case 1: ApplyBackup(st, *lines, true); break;
    case 2: TakeNwsSites(st, *lines); break;
    default: TakeNwsData(st, *lines); break;
  }

  // Strictly below the size, because records sit in slots 1 to PCount and the count is itself the
  // last index used.
  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  Check(t.AllCount >= 0 && t.AllCount < kAllSize, "AllCount");
  Check(t.HourSlots >= 0 && t.HourSlots < kHourSlotRows, "HourSlots");
  Check(t.MsgInCount >= 0 && t.MsgInCount < kMsgInSize, "MsgInCount");
  Check(t.MsgOutCount >= 0 && t.MsgOutCount < kMsgOutSize, "MsgOutCount");
  Check(t.TrafficNext >= 0 && t.TrafficNext <= 23, "TrafficNext");
  Check(st.view.ViewRange > 0, "view range");
  // No input file may replace slot 0, whichever reader took it.
  Check(t.PList[0] == own, "own record untouched");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  for (const auto& r : t.AllList) Check(r.size() == kLRecLen, "ALL entry width");
  for (const auto& r : t.TrafficList) Check(r.size() == kPRecLen, "traffic line width");
  // Messages are not padded to a fixed width, so only an upper limit is checked.
  for (const auto& r : t.MsgInList) Check(r.size() <= kLRecLen, "received message length");
  for (const auto& r : t.MsgOutList) Check(r.size() <= kLRecLen, "outgoing message length");
  return 0;
}

// Arbitrary bytes on the instrument port through every NMEA, SATNAV, weather
// and DF path, and the same bytes as sentences on a shared TNC port and
// inside packets. The first byte picks the instrument and its options.
// Afterwards every record must still have its width, the own bearing group
// must be a bearing, and the station's clock must be a time of day.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "instruments/instruments.h"
#include "fuzz_support.h"
#include "platform/headless.h"
#include "receive/intake.h"

using namespace trov;

using fuzz::Check;
using fuzz::World;

namespace {
bool Digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  Station& st = *w.st;
  auto& t = st.t;
  if (size < 2) return 0;
  const uint8_t kind = data[0] % 6;
  const uint8_t opt = data[1];
  t.Blank();
  st.files.TrackCount = 0;
  st.inst = InstState{};
  st.core.PendingFixTime = 0;
  st.tnc.TncRxBuffer.clear();
  w.inst->Read(1 << 20);
  // near midnight now and then, so the elapsed times wrap
  w.pf->vclock().Set(2026, (opt & 1) ? 2 : 12, (opt & 1) ? 28 : 31, (opt & 2) ? 86398 : 12 * 3600);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL-7  231200 z231200/3858.80N/07628.80W'300/020 own", kPRecLen);
  st.core.MyCall = "N0CALL-7";
  t.HourSlots = 1;
  st.cfg = Settings{};
  st.cfg.UtcOffset = (opt & 4) ? -5 : 5.5f;
  st.cfg.InfoGga = opt & 8;
  st.cfg.TimesyncPending = opt & 16;
  st.cfg.GridMode = opt & 32;
  st.cfg.RainGauge = (opt & 64) ? 100 : 10;
  st.cfg.InstPeriod = (opt & 128) ? 1 : 30;
  st.cfg.TncPresent = true;
  st.ui.CurrentScreen = "OTHR";

  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  for (size_t off = 0; off < bytes.size(); off += 1024) {
    const std::string piece = bytes.substr(off, 1024);
    switch (kind) {
      case 0:  // a GPS on the instrument port
        st.cfg.GpsMode = true;
        w.inst->Feed(piece);
        ReadNmeaBurst(st);
        break;
      case 1: {  // a SATNAV navigator, one line at a time
        size_t p = 0;
        while (p <= piece.size()) {
          size_t e = piece.find('\r', p);
          SatnavLine(st, piece.substr(p, e == std::string::npos ? std::string::npos : e - p));
          if (e == std::string::npos) break;
          p = e + 1;
        }
        break;
      }
      case 2:  // a weather station
        st.cfg.WxMode = true;
        w.inst->Feed(piece);
        ReadWxStation(st);
        break;
      case 3:  // the Doppler Systems unit
      case 4:  // the home-built DF unit
        st.cfg.DfMode = kind == 3 ? 99 : -1;
        st.cfg.GpsMode = opt & 8;
        w.inst->Feed(piece);
        ReadDfUnit(st);
        if (At(t.PList[0], 44) == '\\') {
          const std::string b = Cols(t.PList[0], 53, 55);
          Check(Digits(b) && Val(b) < 360, "bearing 000-359");
        }
        break;
      default: {  // the same lines from a GPS sharing the TNC port, and inside packets
        st.cfg.SpmMode = true;
        size_t p = 0;
        while (p < piece.size()) {
          size_t e = piece.find('\r', p);
          std::string line = piece.substr(p, e == std::string::npos ? std::string::npos : e - p);
          HandleTncLine(st, line);
          HandleTncLine(st, "W3ABC-7>GPS,WIDE1-1:" + line);
          if (e == std::string::npos) break;
          p = e + 1;
        }
        break;
      }
    }
    if (st.core.PendingFixTime != 0) StorePendingFix(st);
  }
  st.pf.TakeTones();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  Check(t.NewRec.size() == kPRecLen, "NewRec width");
  Check(st.inst.InstCarry.size() <= 128, "unfinished readings bounded");
  const double now = st.Clock();
  Check(now >= 0 && now < 86400, "time of day");
  if (kind == 2 && At(t.PList[0], 44) == '_') {
    // rain groups are two digits at most: the totals stop at 99
    const std::string own = t.PList[0];
    const size_t r = own.find("/R", 56);
    if (r != std::string::npos) Check(Digits(own.substr(r + 2, 2)), "rain digits");
  }
  return 0;
}

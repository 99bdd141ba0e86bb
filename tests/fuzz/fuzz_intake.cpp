// Arbitrary bytes from the radio through the line intake and every decoder
// into the tables. The first byte picks the switches the station runs with;
// the rest arrives on the TNC port. Afterwards every record must still have
// its width and every count must lie inside its table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "fuzz_support.h"
#include "platform/headless.h"
#include "receive/intake.h"
#include "tnc/tnc.h"

using namespace trov;

using fuzz::Check;
using fuzz::World;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  Station& st = *w.st;
  auto& t = st.t;
  if (size == 0) return 0;
  const uint8_t sw = data[0];
  t.Blank();
  st.files.TrackCount = 0;
  w.pf->vclock().Set(2026, 12, 23, 12 * 3600 + (sw & 1) * 43000);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  st.core.MyCall = "N0CALL";
  t.HourSlots = 1;
  t.HeardCount[1][0] = 12;
  st.cfg.TncIsAEA = sw & 2;
  st.cfg.OtherPktsBeaconsOnly = !(sw & 4);
  st.cfg.FilterOn = sw & 8;
  st.cfg.SpmMode = sw & 16;
  st.cfg.GridMode = sw & 32;
  st.cfg.CwOn = sw & 64;
  st.ui.CurrentScreen = (sw & 128) ? "VIEW" : "LSL";
  t.AlarmIndex = 1;
  st.tnc.TncRxBuffer.clear();

  // The bytes arrive in pieces no larger than the port buffer.
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t off = 0; off < bytes.size(); off += 1024) {
    w.tnc->Feed(std::string_view(bytes).substr(off, 1024));
    ProcessTncInput(st);
  }
  // and a partial line is taken when the reader times out
  if (!st.tnc.TncRxBuffer.empty()) HandleTncLine(st, ReadTncLine(st, 1));
  st.pf.TakeTones();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  Check(t.AllCount >= 0 && t.AllCount < kAllSize, "AllCount");
  Check(st.files.TrackCount >= 0 && st.files.TrackCount < kTrackSize, "TrackCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  for (const auto& r : t.LHeader) Check(r.size() == kHeaderLen, "header width");
  for (const auto& r : t.AllList) Check(r.size() == kLRecLen, "ALL entry width");
  Check(t.NewRec.size() == kPRecLen, "NewRec width");
  for (const auto& r : st.files.TrackStore) Check(r.empty() || r.size() == kPRecLen, "track width");
  Check(st.tnc.TncRxBuffer.size() <= 8192, "reader buffer bounded");
  return 0;
}

// Arbitrary bytes from the TNC while the transmitter talks to it: whatever
// the TNC prints in place of its replies (packets, prompts, noise) must not
// hold the cycle up for long, must reach the intake when it is a packet, and
// must leave every record its width. The first byte picks the switches.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "fuzz_support.h"
#include "tnc/tnc.h"
#include "transmit/transmit.h"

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
  w.pf->vclock().Set(2026, 12, 23, 12 * 3600);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  t.LatestList[0] = PadCut("N0CALL    231200 z231200/TROV 5.04 on line.", kLRecLen);
  st.core.MyCall = "N0CALL";
  t.HourSlots = 1;
  t.HeardCount[1][0] = 12;
  st.cfg.TncPresent = true;
  st.cfg.XmtOn = sw & 1;
  st.tnc.AtFormat = sw & 2;
  st.cfg.GridMode = sw & 4;
  st.tx.NetconOn = sw & 8;
  st.cfg.OtherPktsBeaconsOnly = !(sw & 16);
  st.ui.CommandKey = (sw & 32) ? "X" : "";
  st.ui.CurrentScreen = (sw & 64) ? "VIEW" : "LSL";
  st.cfg.OldForms = sw & 128;
  st.tnc.TncRxBuffer.clear();
  st.tnc.HeldLines.clear();
  w.tnc->TakeSent();
  const double now = st.Clock();
  st.tx.BeaconNextTime = st.tx.PositNextTime = now - 1;
  st.tx.LastSentPosit.clear();

  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  w.tnc->Feed(std::string_view(bytes).substr(0, 2048));
  TransmitCycle(st);
  st.pf.TakeTones();

  Check(st.tnc.HeldLines.empty(), "held packets handed to the intake");
  Check(st.Clock() - now < 60, "a cycle ends within a minute whatever the TNC prints");
  Check(t.PList[0].size() == kPRecLen, "own record width");
  Check(t.LatestList[0].size() == kLRecLen, "own beacon width");
  Check(t.PCount >= 0 && t.PCount <= kMaxP, "P count");
  Check(t.LCount >= 0 && t.LCount <= kMaxL, "L count");
  for (int i = 0; i <= t.PCount; ++i) Check(t.PList[static_cast<size_t>(i)].size() == kPRecLen, "P width");
  for (int i = 0; i <= t.LCount; ++i) Check(t.LatestList[static_cast<size_t>(i)].size() == kLRecLen, "L width");
  // every converse line the cycle wrote is plain text
  const std::string sent = w.tnc->TakeSent();
  size_t conv = sent.find("conv\r");
  if (conv != std::string::npos) {
    for (size_t i = conv + 5; i < sent.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(sent[i]);
      Check(c == '\r' || (c >= 32 && c != 127), "no control character in converse mode");
    }
  }
  return 0;
}

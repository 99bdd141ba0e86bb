// Arbitrary bytes from the radio through the line intake and every decoder
// into the tables. The first byte picks the switches the station runs with;
// the rest arrives on the TNC port. A line that starts with a byte 1-5 starts
// with a header that reaches the messages, queries and DGPS forwarding
// instead. Afterwards every record must still have its width and every count
// must lie inside its table.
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

namespace {

// Line starts that lead past the header checks to the message and query code.
const char* const kStarts[] = {"W3ABC>TROV:N0CALL   :", "W3ABC>TROV:K3XYZ    :", "W3ABC>TROV:?",
                               "N3DGP>DGPS:", "W3ABC>TROV:N0CALL   :ack"};

std::string Expand(const std::string& bytes) {
  std::string out;
  bool lineStart = true;
  for (char c : bytes) {
    if (lineStart && c >= 1 && c <= 5) {
      out += kStarts[c - 1];
    } else {
      out += c;
    }
    lineStart = c == '\r';
  }
  return out;
}

}  // namespace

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
  st.cfg.GpsMode = st.cfg.DgpsOn = sw & 1;
  st.core.PendingAck.clear();
  st.ui.MsgShown = false;
  st.rx.MsgSeq = 0;
  // three own messages waiting, so acknowledgements have something to mark
  t.MsgOutCount = 3;
  t.MsgOutList[1] = "W3ABC    :first{1";
  t.MsgOutList[2] = "K3XYZ    :second{2";
  t.MsgOutList[3] = "W3ABC    :third{3";

  // The bytes arrive in pieces no larger than the port buffer.
  std::string bytes = Expand(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  for (size_t off = 0; off < bytes.size(); off += 1024) {
    w.tnc->Feed(std::string_view(bytes).substr(off, 1024));
    ProcessTncInput(st);
  }
  // and a partial line is taken when the reader times out
  if (!st.tnc.TncRxBuffer.empty()) HandleTncLine(st, ReadTncLine(st, 1));
  st.pf.TakeTones();
  w.tnc->TakeSent();
  w.inst->TakeSent();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  Check(t.AllCount >= 0 && t.AllCount < kAllSize, "AllCount");
  Check(st.files.TrackCount >= 0 && st.files.TrackCount < kTrackSize, "TrackCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  for (const auto& r : t.LHeader) Check(r.size() == kHeaderLen, "header width");
  for (const auto& r : t.AllList) Check(r.size() == kLRecLen, "ALL entry width");
  Check(t.NewRec.size() == kPRecLen, "NewRec width");
  Check(t.MsgInCount >= 0 && t.MsgOutCount >= 0 && t.MsgInCount + t.MsgOutCount <= 22,
        "message counts");
  Check(t.MsgOutCount <= 3, "no outgoing message made by the channel");
  for (int i = 1; i <= t.MsgInCount; ++i) Check(t.MsgInList[static_cast<size_t>(i)].size() <= 76, "message width");
  Check(t.TrafficNext >= 0 && t.TrafficNext <= 23, "TrafficNext");
  for (const auto& r : t.TrafficList) Check(r.size() == kPRecLen, "traffic width");
  // ":" + the call in 9 + ":ack" + an identifier of up to 5 (today's form)
  Check(st.core.PendingAck.size() <= 19, "pending acknowledgement");
  for (const auto& r : st.files.TrackStore) Check(r.empty() || r.size() == kPRecLen, "track width");
  Check(st.tnc.TncRxBuffer.size() <= 8192, "reader buffer bounded");
  return 0;
}

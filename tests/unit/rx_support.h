// A station ready to hear the channel: own record N0CALL, the TNC on a pipe,
// the clock at 23 December 10:00 (TimeStamp 231000).
#pragma once

#include <string>

#include "core/basic.h"
#include "receive/intake.h"
#include "support.h"

namespace trov::testing {

struct RxStation : TestStation {
  RxStation() {
    st.t.PList[0] = PadCut("N0CALL    231000 z231000/3858.80N/07628.80W-own station", kPRecLen);
    st.t.LatestList[0] = PadCut("N0CALL    231000 z231000/TROV 5.04 on line.", kLRecLen);
    st.core.MyCall = "N0CALL";
    st.cfg.TncPresent = true;
    st.t.HourSlots = 1;
    st.t.HeardCount[1][0] = 10;
    st.ui.CurrentScreen = "OTHR";
    st.tncPort.Open("COM1:", 9600, 2048);
  }
  // One monitored line straight into the intake.
  void Hear(const std::string& line) { HandleTncLine(st, line); }
  const std::string& Label() const { return st.rx.RxLabel; }
  // The trimmed P-list / LATEST entry of a call, "" when there is none.
  std::string P(const std::string& call) {
    int i = FindP(st.t, StationKey(call));
    return i < 0 ? "" : RTrim(st.t.PList[static_cast<size_t>(i)]);
  }
  std::string L(const std::string& call) {
    int i = FindL(st.t, StationKey(call));
    return i < 0 ? "" : RTrim(st.t.LatestList[static_cast<size_t>(i)]);
  }
  void At(int hh, int mm) {
    pf.vclock().Set(2026, 12, 23, hh * 3600 + mm * 60);
    st.RenewTimeTexts();
  }
};

}  // namespace trov::testing

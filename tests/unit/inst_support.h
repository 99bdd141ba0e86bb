// A station with an instrument on its second port, ready to take fixes.
#pragma once

#include <cstdio>
#include <string>

#include "core/basic.h"
#include "instruments/instruments.h"
#include "rx_support.h"

namespace trov::testing {

// "$" + body + "*hh" + CR LF, with the checksum of the body.
inline std::string Nmea(const std::string& body) {
  int sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// A sentence the way old receivers send it: no checksum.
inline std::string Bare(const std::string& body) { return "$" + body + "\r\n"; }

// What a receiver sends between fixes; ignored, it only keeps the port busy.
inline std::string Filler() { return Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"); }

struct InstStation : RxStation {
  InstStation() {
    st.cfg.InstPortName = "COM2:";
    st.cfg.InstPeriod = 30;
    st.instPort.Open("COM2:", 4800, 1024);
  }
  std::string Own() const { return RTrim(st.t.PList[0]); }
  // One burst on the instrument port, then the main loop's store of a fix left pending.
  void Burst(const std::string& text) {
    st.cfg.GpsMode = true;
    inst->Feed(text);
    ReadNmeaBurst(st);
    if (st.core.PendingFixTime != 0) StorePendingFix(st);
    inst->Read(4096);  // what the burst left is not for the next case
  }
  void SetOwnSymbol(char c) { st.t.PList[0][43] = c; }
  void Date(int y, int mo, int d, int hh, int mm, int ss = 0) {
    pf.vclock().Set(y, mo, d, hh * 3600 + mm * 60 + ss);
    st.RenewTimeTexts();
  }
};

}  // namespace trov::testing

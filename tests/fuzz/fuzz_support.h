// What the fuzzers share: one station on the headless platform in a fresh
// directory, its two ports on pipes, and the check that aborts on a broken
// invariant.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/basic.h"
#include "core/station.h"
#include "platform/headless.h"
#include "receive/intake.h"
#include "tnc/tnc.h"

namespace trov::fuzz {

struct World {
  std::string dir;
  HeadlessPlatform* pf;
  Station* st;
  std::shared_ptr<PipePort> tnc = std::make_shared<PipePort>(2048);
  std::shared_ptr<PipePort> inst = std::make_shared<PipePort>(1024);
  World() {
    char tmpl[] = "/tmp/trov-fuzz-XXXXXX";
    dir = mkdtemp(tmpl);
    pf = new HeadlessPlatform(dir);
    st = new Station(*pf, Options{});
    auto t = tnc;
    auto i = inst;
    st->tncPort.Configure(pf, [t](const std::string&, int, size_t, std::string*) { return t; }, nullptr);
    st->instPort.Configure(pf, [i](const std::string&, int, size_t, std::string*) { return i; }, nullptr);
    st->tncPort.Open("COM1:", 9600, 2048);
    st->instPort.Open("COM2:", 4800, 1024);
  }
};

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// One input through a link that plays a TNC (KISS, a network feed) into the
// station: fresh tables at noon on the 23rd with the own record, the receive
// switches from SW (bit 2: all packets, not beacons only; bit 3: the filter;
// bit 7: the view screen), then BYTES on the link's WIRE in 512-byte pieces,
// each read by the intake. With CONVERSE the station's lines go out as
// packets meanwhile; with ECHO the first bytes of each piece go back out as
// such a line. Returns what went out on the wire; the tables must keep
// their shape.
inline std::string ThroughALink(Station& st, PipePort& wire, uint8_t sw, std::string_view bytes, bool converse,
                                bool echo) {
  auto& t = st.t;
  t.Blank();
  st.files.TrackCount = 0;
  static_cast<HeadlessPlatform&>(st.pf).vclock().Set(2026, 12, 23, 12 * 3600);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  st.core.MyCall = "N0CALL";
  t.HourSlots = 1;
  st.cfg.OtherPktsBeaconsOnly = !(sw & 4);
  st.cfg.FilterOn = sw & 8;
  st.ui.CurrentScreen = (sw & 128) ? "VIEW" : "LSL";
  st.tnc.TncRxBuffer.clear();
  if (converse) SendTnc(st, "conv");
  for (size_t off = 0; off < bytes.size(); off += 512) {
    wire.Feed(bytes.substr(off, 512));
    ProcessTncInput(st);
    if (echo) SendTnc(st, std::string(bytes.substr(off, 40)));
  }
  if (!st.tnc.TncRxBuffer.empty()) HandleTncLine(st, ReadTncLine(st, 1));
  st.pf.TakeTones();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  Check(st.tnc.TncRxBuffer.size() <= 8192, "reader buffer bounded");
  return wire.TakeSent();
}

}  // namespace trov::fuzz

// Arbitrary bytes on a KISS port: through the frame decoder and the AX.25
// decoder into monitor lines, and on into the line intake and the tables.
// Every frame that decodes must encode again to a frame that decodes the
// same; every monitor line must be one line; the tables keep their shape.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "platform/headless.h"
#include "receive/intake.h"
#include "tnc/ax25.h"
#include "tnc/kiss.h"
#include "tnc/kiss_port.h"
#include "tnc/tnc.h"

using namespace trov;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct World {
  std::string dir;
  HeadlessPlatform* pf;
  Station* st;
  PipePort* wire = nullptr;  // the KISS side of the link
  World() {
    char tmpl[] = "/tmp/trov-fuzz-XXXXXX";
    dir = mkdtemp(tmpl);
    pf = new HeadlessPlatform(dir);
    st = new Station(*pf, Options{});
    st->tncPort.Configure(
        pf,
        [this](const std::string&, int, size_t buf, std::string*) -> std::shared_ptr<SerialPort> {
          auto t = std::make_unique<PipePort>(1 << 16);
          wire = t.get();
          return std::make_shared<KissPort>(std::move(t), LinkTnc("fuzz"), buf, pf->clock());
        },
        nullptr);
    st->tncPort.Open("COM1:", 9600, 2048);
  }
};

// The codecs on their own: a round trip of every frame that decodes.
void RoundTrips(std::string_view bytes) {
  KissDecoder d(400);
  std::vector<KissFrame> frames;
  d.Feed(bytes, &frames);
  for (const auto& k : frames) {
    UiFrame f;
    if (DecodeUiFrame(k.data, &f) != Ax25Result::kOk) continue;
    std::string again;
    Check(EncodeUiFrame(f, &again), "a decoded frame encodes");
    UiFrame g;
    Check(DecodeUiFrame(again, &g) == Ax25Result::kOk, "an encoded frame decodes");
    Check(g.source == f.source && g.dest == f.dest && g.digis == f.digis && g.info == f.info && g.pid == f.pid,
          "round trip");
    std::string line = MonitorLine(f);
    Check(line.find_first_of("\r\n") == std::string::npos, "one monitor line");
    // and framing it gives back exactly the frame
    std::vector<KissFrame> back;
    KissDecoder d2(400);
    d2.Feed(KissEncode(k.data), &back);
    Check(back.size() == 1 && back[0].data == k.data && back[0].command == 0, "KISS round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  if (size == 0) return 0;
  Station& st = *w.st;
  auto& t = st.t;
  const uint8_t sw = data[0];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  RoundTrips(bytes);

  t.Blank();
  st.files.TrackCount = 0;
  w.pf->vclock().Set(2026, 12, 23, 12 * 3600);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  st.core.MyCall = "N0CALL";
  t.HourSlots = 1;
  st.cfg.OtherPktsBeaconsOnly = !(sw & 4);
  st.cfg.FilterOn = sw & 8;
  st.ui.CurrentScreen = (sw & 128) ? "VIEW" : "LSL";
  st.tnc.TncRxBuffer.clear();
  if (sw & 1) SendTnc(st, "conv");  // the station's own lines go out as frames meanwhile
  for (size_t off = 0; off < bytes.size(); off += 512) {
    w.wire->Feed(std::string_view(bytes).substr(off, 512));
    ProcessTncInput(st);
    if (sw & 2) SendTnc(st, std::string(bytes, off, 40));
  }
  if (!st.tnc.TncRxBuffer.empty()) HandleTncLine(st, ReadTncLine(st, 1));
  w.wire->TakeSent();
  st.pf.TakeTones();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  Check(st.tnc.TncRxBuffer.size() <= 8192, "reader buffer bounded");
  return 0;
}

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
#include "fuzz_support.h"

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
  const uint8_t sw = data[0];
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  RoundTrips(bytes);

  // the station's own lines go out as frames meanwhile
  fuzz::ThroughALink(st, *w.wire, sw, bytes, sw & 1, sw & 2);
  return 0;
}

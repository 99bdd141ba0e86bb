// Arbitrary bytes as line levels into the HDLC receiver (without mending,
// mending one level and two, with the bytes' low bits as sureness), and as frames through the
// stuffing and back: every frame the receiver gives passes its check, and
// every frame stuffed, flagged and sent as levels comes back whole.
#include <cstdint>
#include <string>
#include <vector>

#include "tnc/ax25.h"
#include "tnc/hdlc.h"
#include "fuzz_support.h"

using namespace trov;
using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // the bytes as levels, one bit each
  for (int mend : {0, 1, 2}) {
    const bool repair = mend > 0;
    HdlcReceiver rx(repair, 3);
    rx.SetMendTwo(mend == 2);
    std::vector<HdlcFrame> out;
    for (size_t i = 0; i < size * 8; ++i)
      rx.Level((data[i / 8] >> (i % 8)) & 1, &out, static_cast<float>(data[(i * 7) % size] & 0x0F));
    for (const auto& f : out) {
      Check(f.bytes.size() + 2 >= 3, "frame as long as the least");
      Check(repair || !f.repaired, "mended only when asked");
      Check(mend == 2 || !f.mendedTwo, "two levels mended only when asked");
      UiFrame u;
      if (DecodeUiFrame(f.bytes, &u) == Ax25Result::kOk)
        Check(MonitorLine(u).find_first_of("\r\n") == std::string::npos, "one monitor line");
    }
  }
  // the bytes as a frame: stuffed, between flags, as levels, and back
  if (size >= 1 && size <= 330) {
    std::vector<uint8_t> bits;
    AppendFlags(2, &bits);
    AppendStuffedFrame(bytes, &bits);
    AppendFlags(1, &bits);
    uint8_t level = data[0] & 1;
    NrziEncode(&bits, &level);
    HdlcReceiver rx(true, 1, 400);
    std::vector<HdlcFrame> out;
    for (uint8_t b : bits) rx.Level(b, &out);
    Check(out.size() == 1 && out[0].bytes == bytes && !out[0].repaired, "a frame comes back whole");
    std::vector<uint8_t> plain;
    AppendStuffedFrame(bytes, &plain);
    std::string back;
    Check(UnstuffFrame(plain, &back) && back == bytes, "unstuffs");
  }
  return 0;
}

// Arbitrary bytes from the network. The first byte picks the link: a feed
// server's stream (monitor lines, its comments, noise) through the feed port
// into the line intake and the tables, with the station's own lines going
// back to the server; or gpsd's stream (reports and sentences) through the
// filter that passes only NMEA. Afterwards the tables keep their shape, every
// line to the server is one line, and every sentence passed on is one whole
// NMEA line within the buffer.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/basic.h"
#include "fuzz_support.h"
#include "platform/gpsd_port.h"
#include "receive/intake.h"
#include "tnc/feed_port.h"
#include "tnc/tnc.h"

using namespace trov;
using fuzz::Check;

namespace {

constexpr size_t kGpsdBuffer = 1024;

struct Links : fuzz::World {
  PipePort* server = nullptr;  // the feed server's side of the connection
  explicit Links(bool tx) {
    st->tncPort.Configure(
        pf,
        [this, tx](const std::string&, int, size_t buf, std::string*) -> std::shared_ptr<SerialPort> {
          auto t = std::make_unique<PipePort>(1 << 16);
          server = t.get();
          return std::make_shared<FeedPort>(std::move(t), LinkTnc("fuzz"), buf, pf->clock(),
                                            "user {CALL} pass -1", tx);
        },
        nullptr);
    st->tncPort.Open("COM1:", 9600, 2048);
  }
};

// Each line the server got ends in CR LF and holds no other line break.
void OneLineEach(const std::string& sent) {
  size_t at = 0;
  while (at < sent.size()) {
    const size_t end = sent.find("\r\n", at);
    Check(end != std::string::npos, "a line to the server ends in CR LF");
    Check(sent.substr(at, end - at).find_first_of("\r\n") == std::string::npos, "one line to the server");
    at = end + 2;
  }
}

void Feed(Links& w, uint8_t sw, std::string_view bytes) {
  Station& st = *w.st;
  auto& t = st.t;
  t.Blank();
  st.files.TrackCount = 0;
  w.pf->vclock().Set(2026, 12, 23, 12 * 3600);
  st.RenewTimeTexts();
  t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  st.core.MyCall = "N0CALL";
  t.HourSlots = 1;
  st.cfg.OtherPktsBeaconsOnly = !(sw & 4);
  st.cfg.FilterOn = sw & 8;
  st.tnc.TncRxBuffer.clear();
  SendTnc(st, "MYCALL N0CALL");
  if (sw & 2) SendTnc(st, "conv");  // the station's own lines go to the server meanwhile
  for (size_t off = 0; off < bytes.size(); off += 512) {
    w.server->Feed(bytes.substr(off, 512));
    ProcessTncInput(st);
    // a heard line sent on as the station's own (an object, a reply)
    if (sw & 2) SendTnc(st, std::string(bytes.substr(off, 60)));
  }
  if (!st.tnc.TncRxBuffer.empty()) HandleTncLine(st, ReadTncLine(st, 1));
  OneLineEach(w.server->TakeSent());
  st.pf.TakeTones();

  Check(t.PCount >= 0 && t.PCount < kMaxP, "PCount");
  Check(t.LCount >= 0 && t.LCount < kMaxL, "LCount");
  for (const auto& r : t.PList) Check(r.size() == kPRecLen, "P-list record width");
  for (const auto& r : t.LatestList) Check(r.size() == kLRecLen, "LATEST entry width");
  Check(st.tnc.TncRxBuffer.size() <= 8192, "reader buffer bounded");
}

void Gpsd(std::string_view bytes) {
  auto link = std::make_unique<PipePort>(1 << 16);
  PipePort* gpsd = link.get();
  auto port = GpsdStream(std::move(link), kGpsdBuffer);
  std::string out;
  for (size_t off = 0; off < bytes.size(); off += 300) {
    gpsd->Feed(bytes.substr(off, 300));
    Check(port->Pump(), "the stream goes on");
    Check(port->Waiting() >= 0 && static_cast<size_t>(port->Waiting()) <= kGpsdBuffer, "within the buffer");
    out += port->Read(port->Waiting());
  }
  Check(port->Write("$GPGGA,1*00\r\n"), "writes are taken");
  Check(gpsd->TakeSent().empty(), "nothing written reaches gpsd");
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find("\r\n", at);
    Check(end != std::string::npos, "a sentence ends in CR LF");
    const std::string line = out.substr(at, end - at);
    Check(!line.empty() && (line[0] == '$' || line[0] == '!'), "only NMEA sentences");
    Check(line.find_first_of("\r\n") == std::string::npos, "one sentence a line");
    at = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Links receiveOnly(false), withTx(true);
  if (size == 0) return 0;
  const uint8_t sw = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (sw & 1) {
    Gpsd(bytes);
  } else {
    Feed(sw & 16 ? withTx : receiveOnly, sw, bytes);
  }
  return 0;
}

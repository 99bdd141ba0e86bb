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

#include "fuzz_support.h"
#include "platform/gpsd_port.h"
#include "tnc/feed_port.h"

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
  SendTnc(*w.st, "MYCALL N0CALL");  // the login waits for the call
  // with converse on, heard lines sent on as the station's own (an object, a reply)
  OneLineEach(fuzz::ThroughALink(*w.st, *w.server, sw, bytes, sw & 2, sw & 2));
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

#include "tnc/kiss_port.h"

#include <cstdlib>

#include "tnc/ax25.h"

namespace trov {

namespace {
// A frame longer than AX.25 allows (ten addresses, control, PID, 256 bytes)
// is cut off by the decoder and dropped.
constexpr size_t kMaxKissFrame = 2 + 7 * (2 + kMaxDigis) + kMaxInfo;
// Binary frames with their escapes wait in the transport's own buffer.
constexpr size_t kTransportBuffer = 16384;

// The monitor line of a frame with its information field as it came: the
// positions some radios put there hold control bytes, "\" and bytes above
// 127, and the decoders need every one. Only a return, line feed or Ctrl-Z,
// which would end the line or a file holding it, is shown as "^M" / "^J" / "^Z".
std::string HeardLine(const UiFrame& f) {
  UiFrame header = f;
  header.info.clear();
  std::string_view info = f.info;
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);
  return MonitorLine(header) + ShowLineBreaks(info);
}
}  // namespace

KissPort::KissPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
                   Clock& clock)
    : TextTncPort(std::move(transport), std::move(tnc), bufferSize, clock), decoder_(kMaxKissFrame) {}

long FrameLink::Dropped() const {
  long n = 0;
  for (const auto& [why, count] : dropped_) n += count;
  return n;
}

std::string FrameLink::Status(long extraDropped, const std::string& extraText) const {
  std::string s = " shown=" + std::to_string(shown_) + " dropped=" + std::to_string(Dropped() + extraDropped) +
                  extraText;
  for (const auto& [why, count] : dropped_) s += " " + why + "=" + std::to_string(count);
  return s;
}

bool FrameLink::Heard(std::string_view frame, std::string* line) {
  UiFrame f;
  Ax25Result r = DecodeUiFrame(frame, &f);
  if (r != Ax25Result::kOk) {
    std::string why = Ax25ResultText(r);
    for (auto& c : why)
      if (c == ' ') c = '-';
    ++dropped_[why];
    return false;
  }
  ++shown_;
  *line = HeardLine(f);
  return true;
}

bool FrameLink::ToSend(const Transmission& t, std::string* frame) {
  UiFrame f;
  std::string dest;
  std::vector<std::string> path = SplitUnproto(t.unproto, &dest);
  bool ok = ParseAx25Call(t.from, &f.source) && ParseAx25Call(dest, &f.dest);
  for (const auto& p : path) {
    Ax25Address a;
    ok = ok && ParseAx25Call(p, &a);
    f.digis.push_back(a);
  }
  f.info = t.text;
  if (!ok || !EncodeUiFrame(f, frame)) {
    ++dropped_["unsendable"];
    return false;
  }
  return true;
}

std::string KissPort::LinkStatus() const {
  return "kiss" + frames_.Status(decoder_.BadFrames(),
                                 decoder_.BadFrames() ? " bad-kiss=" + std::to_string(decoder_.BadFrames()) : "");
}

void KissPort::FromTransport(std::string_view bytes) {
  std::vector<KissFrame> frames;
  decoder_.Feed(bytes, &frames);
  for (const auto& k : frames) {
    if (k.command != 0) {  // another port, or a setting echoed back
      frames_.Drop("not-data");
      continue;
    }
    std::string line;
    if (frames_.Heard(k.data, &line)) Hear(line);
  }
}

void KissPort::Transmit(const Transmission& t) {
  std::string frame;
  if (frames_.ToSend(t, &frame)) SendRaw(KissEncode(frame));
}

std::unique_ptr<SerialPort> OpenKissPort(const std::string& target, int baud, size_t bufferSize,
                                         Clock& clock, std::string* error) {
  std::string transportSpec;
  if (target.rfind("kiss-tcp:", 0) == 0) {
    transportSpec = "tcp:" + target.substr(9);
  } else {
    std::string dev = target.substr(5);
    if (size_t comma = dev.find(','); comma != std::string::npos) {
      std::string b = dev.substr(comma + 1);
      char* end = nullptr;
      long v = std::strtol(b.c_str(), &end, 10);
      if (b.empty() || *end || v <= 0) {
        if (error) *error = target + ": expected kiss:DEVICE[,baud]";
        return nullptr;
      }
      baud = static_cast<int>(v);
      dev.resize(comma);
    }
    transportSpec = dev;
  }
  if (transportSpec.empty() || transportSpec == "tcp:") {
    if (error) *error = target + ": no device";
    return nullptr;
  }
  auto transport = OpenTransport(transportSpec, baud, kTransportBuffer, error);
  if (!transport) return nullptr;
  return std::make_unique<KissPort>(std::move(transport), LinkTnc(target), bufferSize, clock);
}

}  // namespace trov

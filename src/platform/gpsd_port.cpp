#include "platform/gpsd_port.h"

#include <algorithm>
#include <string_view>

namespace trov {

namespace {
constexpr int kGpsdPort = 2947;
// gpsd's reports (JSON) can be long; anything longer than this is not a line
// gpsd would send, and is dropped.
constexpr size_t kMaxLine = 8192;
constexpr const char* kWatch = "?WATCH={\"enable\":true,\"nmea\":true};\n";

class GpsdPort : public SerialPort {
 public:
  GpsdPort(std::unique_ptr<SerialPort> link, size_t capacity) : link_(std::move(link)), cap_(capacity) {}

  bool Pump() override {
    return DrainTransport(*link_, [this](std::string_view in) {
      for (char c : in) {
        // a bare CR ends a line too: what follows it is never passed on as part
        // of a sentence the station would read as two
        if (c == '\n' || c == '\r') {
          if (!overlong_) Line(partial_);
          partial_.clear();
          overlong_ = false;
        } else if (partial_.size() < kMaxLine) {
          partial_ += c;
        } else {
          overlong_ = true;
        }
      }
    });
  }
  int Waiting() override { return static_cast<int>(rx_.size() - head_); }
  std::string Read(int n) override {
    // taken from the front by moving an offset: the station reads a character at a time
    const size_t k = n > 0 ? std::min(static_cast<size_t>(n), rx_.size() - head_) : 0;
    std::string out = rx_.substr(head_, k);
    head_ += k;
    if (head_ == rx_.size()) {
      rx_.clear();
      head_ = 0;
    }
    return out;
  }
  // gpsd takes commands on this socket, not corrections: what the station
  // would forward to a receiver (DGPS packets heard on the air) stays here.
  bool Write(std::string_view) override { return true; }
  int PollFd() const override { return link_->PollFd(); }
  std::string FailReason() const override { return link_->FailReason(); }
  bool Ready() const override { return link_->Ready(); }

 private:
  void Line(std::string line) {
    // NMEA sentences only; gpsd's JSON reports are not for the station
    if (line.empty() || (line[0] != '$' && line[0] != '!')) return;
    line += "\r\n";
    if (line.size() > cap_) return;
    // The oldest whole sentences make room: the station reads a fix every
    // few seconds and wants the newest, never half a sentence.
    while (rx_.size() - head_ + line.size() > cap_) {
      size_t nl = rx_.find('\n', head_);
      head_ = nl == std::string::npos ? rx_.size() : nl + 1;
    }
    if (head_ > 0 && head_ >= rx_.size() - head_) {
      rx_.erase(0, head_);
      head_ = 0;
    }
    rx_ += line;
  }

  std::unique_ptr<SerialPort> link_;
  size_t cap_;
  std::string rx_;
  size_t head_ = 0;  // rx_ is unread from here on
  std::string partial_;
  bool overlong_ = false;
};
}  // namespace

std::string GpsdAddress(const std::string& hostPort) {
  std::string host = hostPort, port = std::to_string(kGpsdPort);
  const size_t colon = hostPort.rfind(':');
  if (colon != std::string::npos) {
    host = hostPort.substr(0, colon);
    if (colon + 1 < hostPort.size()) port = hostPort.substr(colon + 1);
  }
  if (host.empty()) host = "localhost";
  return host + ":" + port;
}

std::unique_ptr<SerialPort> OpenGpsdPort(const std::string& hostPort, size_t bufferSize, Clock&,
                                         std::string* error) {
  const std::string address = GpsdAddress(hostPort);
  std::string why;
  auto link = OpenTransport("tcp:" + address, 0, 16384, &why);
  if (!link || !link->Write(kWatch)) {
    if (error) {
      const size_t colon = why.find(": ");
      *error = "gpsd:" + address + (colon == std::string::npos ? ": cannot connect" : why.substr(colon));
    }
    return nullptr;
  }
  return GpsdStream(std::move(link), bufferSize);
}

std::unique_ptr<SerialPort> GpsdStream(std::unique_ptr<SerialPort> link, size_t bufferSize) {
  return std::make_unique<GpsdPort>(std::move(link), bufferSize);
}

}  // namespace trov

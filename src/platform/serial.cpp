#include "platform/serial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/platform.h"
#include "platform/gpsd_port.h"
#include "platform/port_kinds.h"
#include "platform/simtnc.h"
#include "tnc/feed_port.h"
#include "tnc/kiss_port.h"

namespace trov {

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
constexpr std::string_view kLineEnds = "\r\n";
// A stream that never ends a line (a unit that sends one character per
// reading) is let in again after this much of it was skipped.
constexpr size_t kMaxSkip = 1 << 16;
}  // namespace

bool RxBuffer::Append(std::string_view s) {
  bool whole = true;
  while (!s.empty()) {
    if (skipping_) {
      const size_t e = s.find_first_of(kLineEnds);
      if (e == std::string_view::npos) {
        skipped_ += s.size();
        if (skipped_ > kMaxSkip) skipping_ = lineOpen_ = false;
        return false;
      }
      // with the line feed of a CR LF pair, which ends no line of its own
      const size_t next = s.find_first_not_of(kLineEnds, e);
      s.remove_prefix(next == std::string_view::npos ? s.size() : next);
      skipping_ = lineOpen_ = false;
      continue;
    }
    const size_t room = cap_ - static_cast<size_t>(Size());
    if (s.size() <= room) {
      Store(s);
      lineOpen_ = !IsLineEnd(s.back());
      break;
    }
    whole = false;
    // the whole lines that fit are kept
    const size_t e = s.substr(0, room).find_last_of(kLineEnds);
    if (e != std::string_view::npos) {
      Store(s.substr(0, e + 1));
      s.remove_prefix(e + 1);
      lineOpen_ = false;
    }
    if (!lineOpen_) {
      // line ends between lines carry no line
      const size_t k = s.find_first_not_of(kLineEnds);
      if (k == std::string_view::npos) break;
      s.remove_prefix(k);
    } else {
      DropOpenLine();
    }
    ++drops_.overflow;
    skipping_ = true;
    skipped_ = 0;
  }
  return whole;
}

void RxBuffer::DropOpenLine() {
  const size_t e = data_.find_last_of(kLineEnds);
  if (e == std::string::npos || e < start_) {
    // it began before what is held: the reader has its first part
    data_.resize(start_);
    cut_ = true;
  } else {
    data_.resize(e + 1);
  }
  lineOpen_ = false;
}

void RxBuffer::Store(std::string_view s) {
  if (start_ > 0 && start_ >= data_.size() - start_) {
    data_.erase(0, start_);
    start_ = 0;
  }
  data_.append(s.data(), s.size());
}

std::string RxBuffer::Take(int n) {
  std::string out;
  TakeInto(out, n);
  return out;
}

void RxBuffer::TakeInto(std::string& out, int n) {
  const size_t held = data_.size() - start_;
  size_t k = n > 0 ? std::min(static_cast<size_t>(n), held) : 0;
  out.append(data_, start_, k);
  start_ += k;
  if (start_ == data_.size()) {
    data_.clear();
    start_ = 0;
  }
}

bool DrainTransport(SerialPort& transport, const std::function<void(std::string_view)>& take) {
  // bounded, so a link that sends faster than it is decoded cannot hold the station here
  for (int round = 0; round < 256; ++round) {
    const bool alive = transport.Pump();
    const int n = transport.Waiting();
    if (n > 0) take(transport.Read(n));
    if (!alive) return false;
    if (n <= 0) break;
  }
  return true;
}

bool PipePort::Write(std::string_view text) {
  if (unplugged_) return false;
  sent_ += text;
  if (stampClock_) stamps_.emplace_back(sent_.size(), stampClock_->Seconds());
  return true;
}

namespace {

// One address a TCP connection may go to.
struct Address {
  sockaddr_storage addr;
  socklen_t len;
  int family;
};

// A port on a file descriptor: a serial device or a TCP connection. A TCP
// connection may still be on its way when the port is made: the station
// goes on, writes wait for it, and Pump tells when it failed.
class FdPort : public SerialPort {
 public:
  // How long a connection may take before it counts as failed.
  static constexpr double kConnectSeconds = 10;

  // DROPLINES: the station reads the port, and what does not fit its buffer
  // is dropped in whole lines; otherwise it is a transport that an adapter
  // empties, and what does not fit waits in the device.
  FdPort(int fd, size_t cap, bool tty, bool dropLines) : fd_(fd), rx_(cap), tty_(tty), dropLines_(dropLines) {}
  ~FdPort() override {
    if (fd_ >= 0) close(fd_);
  }
  bool Pump() override {
    if (fd_ < 0 || failed_) return false;  // a failure stands until the port is opened anew
    if (connecting_ && !Connected()) return !failed_;
    // Everything the device has is taken off it now: a kernel buffer that
    // fills drops parts of lines, the receive buffer only whole ones.
    char buf[16384];
    for (size_t total = 0; total < kMaxPump;) {
      size_t want = sizeof buf;
      if (!dropLines_) {
        const size_t room = rx_.Capacity() - static_cast<size_t>(rx_.Size());
        if (room == 0) return true;
        want = std::min(want, room);
      }
      ssize_t n = read(fd_, buf, want);
      if (n > 0) {
        if (!rx_.Append(std::string_view(buf, static_cast<size_t>(n)))) overflow_ = true;
        total += static_cast<size_t>(n);
        continue;
      }
      if (n == 0) {
        // a closed TCP peer is a failure; a tty may just have nothing, unless
        // it was hung up (a USB adapter pulled out reads as an endless end)
        if (!tty_) return Failed("closed by the other end");
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
          return Failed("hung up");
        return true;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      return Failed(std::strerror(errno));
    }
    return true;
  }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  void ReadInto(std::string& out, int n) override { rx_.TakeInto(out, n); }
  bool Write(std::string_view text) override {
    if (connecting_ && !Connected()) {
      if (failed_) return false;
      // held until the connection stands; a link that never comes fails in Pump
      if (pending_.size() + text.size() <= kMaxPending) pending_ += text;
      return true;
    }
    size_t off = 0;
    int spins = 0;
    while (off < text.size()) {
      ssize_t w = write(fd_, text.data() + off, text.size() - off);
      if (w > 0) {
        off += static_cast<size_t>(w);
        continue;
      }
      if (w < 0 && (errno == EAGAIN || errno == EINTR) && ++spins < 200) {
        usleep(5000);  // the device drains at line speed
        continue;
      }
      return Failed(w < 0 ? std::strerror(errno) : "write failed");
    }
    if (tty_) tcdrain(fd_);
    return true;
  }
  void SetModemControl(int bits) override {
    modem_ = bits;
    if (!tty_) return;
    int set = 0, clear = 0;
    (bits & kDtr ? set : clear) |= TIOCM_DTR;
    (bits & kRts ? set : clear) |= TIOCM_RTS;
    if (set) ioctl(fd_, TIOCMBIS, &set);
    if (clear) ioctl(fd_, TIOCMBIC, &clear);
  }
  int ModemControl() const override {
    if (!tty_) return modem_;
    int st = 0;
    if (ioctl(fd_, TIOCMGET, &st) != 0) return modem_;
    return (st & TIOCM_DTR ? kDtr : 0) | (st & TIOCM_RTS ? kRts : 0);
  }
  int PollFd() const override { return fd_; }
  std::string FailReason() const override { return reason_; }
  bool Ready() const override { return !connecting_; }
  LineDrops Drops() const override { return rx_.Drops(); }
  bool TakeCut() override { return rx_.TakeCut(); }

  // Starts a connection to the first of ADDRESSES that takes one or is on its
  // way to one; a later address is tried when an earlier one fails. False
  // (with the reason) when none could even start.
  bool Connect(std::vector<Address> addresses, std::string* why) {
    next_ = std::move(addresses);
    at_ = 0;
    if (StartNext()) return true;
    *why = reason_;
    return false;
  }

 private:
  static constexpr size_t kMaxPending = 64 * 1024;
  // The most one pump reads, so a link faster than the station still lets it go on.
  static constexpr size_t kMaxPump = 4 << 20;

  bool StartNext() {
    while (at_ < next_.size()) {
      const Address& a = next_[at_++];
      if (fd_ >= 0) close(fd_);
      fd_ = socket(a.family, SOCK_STREAM, 0);
      if (fd_ < 0) {
        reason_ = std::strerror(errno);
        continue;
      }
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
      int one = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      since_ = std::chrono::steady_clock::now();
      if (connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.len) == 0) {
        connecting_ = false;
        return true;
      }
      if (errno == EINPROGRESS) {
        connecting_ = true;
        return true;
      }
      reason_ = std::strerror(errno);
    }
    return false;
  }
  // A connection on its way failed: the next address, or the port fails.
  void ConnectFailed(const std::string& why) {
    reason_ = why;
    if (!StartNext()) failed_ = true;
  }

  bool Failed(std::string why) {
    failed_ = true;
    reason_ = std::move(why);
    return false;
  }
  // True once a connection on its way stands; on the way to a failure it
  // notes the reason.
  bool Connected() {
    if (failed_) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) != 1) {
      double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - since_).count();
      if (waited > kConnectSeconds) ConnectFailed("no answer");
      return false;
    }
    int soerr = 0;
    socklen_t len = sizeof soerr;
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0) soerr = errno;
    if (soerr != 0) {
      ConnectFailed(std::strerror(soerr));
      return false;
    }
    connecting_ = false;
    std::string held;
    held.swap(pending_);
    return held.empty() || Write(held);
  }

  int fd_;
  RxBuffer rx_;
  bool tty_;
  bool dropLines_;
  bool connecting_ = false;
  bool failed_ = false;
  std::chrono::steady_clock::time_point since_{};
  std::vector<Address> next_;
  size_t at_ = 0;
  std::string pending_;
  std::string reason_;
};

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

std::unique_ptr<SerialPort> OpenTty(const std::string& path, int baud, size_t cap, bool dropLines,
                                    std::string* error) {
  // a rate the line cannot run at is the operator's to mend, not ours to guess
  const speed_t sp = SpeedOf(baud);
  if (sp == 0) {
    if (error) *error = path + ": baud rate " + std::to_string(baud) + " cannot be set (300 to 115200)";
    return nullptr;
  }
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  termios tio{};
  if (tcgetattr(fd, &tio) == 0) {
    cfmakeraw(&tio);
    // 8 data bits, no parity, one stop bit, no flow control, modem lines ignored
    tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    cfsetispeed(&tio, sp);
    cfsetospeed(&tio, sp);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
  }
  return std::make_unique<FdPort>(fd, cap, true, dropLines);
}

std::unique_ptr<SerialPort> OpenTcp(const std::string& hostPort, size_t cap, bool dropLines,
                                    std::string* error) {
  size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) {
    if (error) *error = "tcp:" + hostPort + ": expected tcp:HOST:PORT";
    return nullptr;
  }
  std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res) {
    if (error) *error = "tcp:" + hostPort + ": unknown host";
    return nullptr;
  }
  std::vector<Address> addresses;
  for (addrinfo* a = res; a; a = a->ai_next) {
    Address one{};
    std::memcpy(&one.addr, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof one.addr));
    one.len = a->ai_addrlen;
    one.family = a->ai_family;
    addresses.push_back(one);
  }
  freeaddrinfo(res);
  auto link = std::make_unique<FdPort>(-1, cap, false, dropLines);
  std::string why;
  if (!link->Connect(std::move(addresses), &why)) {
    if (error) *error = "tcp:" + hostPort + ": " + why;
    return nullptr;
  }
  return link;
}

}  // namespace

bool SerialBaudSupported(int baud) { return SpeedOf(baud) != 0; }

std::unique_ptr<SerialPort> OpenSerialSpec(const std::string& target, int baud, size_t bufferSize,
                                           Clock& clock, std::string* error) {
  if (const PortKind* kind = FindPortKind(target)) return kind->open(target, baud, bufferSize, clock, error);
  if (target.rfind("kiss:", 0) == 0 || target.rfind("kiss-tcp:", 0) == 0)
    return OpenKissPort(target, baud, bufferSize, clock, error);
  if (target.rfind("tcp:", 0) == 0 && target.find(',') != std::string::npos)
    return OpenFeedPort(target, bufferSize, clock, error);
  if (target.rfind("tcp:", 0) == 0) return OpenTcp(target.substr(4), bufferSize, true, error);
  if (target.rfind("sim:", 0) == 0) return MakeSimTncPort(target.substr(4), bufferSize, clock, error);
  if (target.rfind("gpsd:", 0) == 0) return OpenGpsdPort(target.substr(5), bufferSize, clock, error);
  return OpenTty(target, baud, bufferSize, true, error);
}

std::unique_ptr<SerialPort> OpenTransport(const std::string& target, int baud, size_t bufferSize,
                                          std::string* error) {
  if (target.rfind("tcp:", 0) == 0) return OpenTcp(target.substr(4), bufferSize, false, error);
  return OpenTty(target, baud, bufferSize, false, error);
}

}  // namespace trov

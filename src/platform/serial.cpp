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
#include <cstring>

#include "platform/platform.h"
#include "platform/gpsd_port.h"
#include "platform/simtnc.h"
#include "tnc/feed_port.h"
#include "tnc/kiss_port.h"

namespace trov {

bool RxBuffer::Append(std::string_view s) {
  size_t room = cap_ > data_.size() ? cap_ - data_.size() : 0;
  size_t n = std::min(room, s.size());
  data_.insert(data_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  return n == s.size();
}

std::string RxBuffer::Take(int n) {
  size_t k = n > 0 ? std::min(static_cast<size_t>(n), data_.size()) : 0;
  auto end = data_.begin() + static_cast<std::ptrdiff_t>(k);
  std::string out(k, '\0');
  std::copy(data_.begin(), end, out.begin());  // block by block, not byte by byte
  data_.erase(data_.begin(), end);
  return out;
}

bool PipePort::Write(std::string_view text) {
  sent_ += text;
  if (stampClock_) stamps_.emplace_back(sent_.size(), stampClock_->Seconds());
  return true;
}

namespace {

// A port on a file descriptor: a serial device or a TCP connection.
class FdPort : public SerialPort {
 public:
  FdPort(int fd, size_t cap, bool tty) : fd_(fd), rx_(cap), tty_(tty) {}
  ~FdPort() override {
    if (fd_ >= 0) close(fd_);
  }
  bool Pump() override {
    if (fd_ < 0) return false;
    char buf[512];
    while (true) {
      size_t room = rx_.Capacity() - static_cast<size_t>(rx_.Size());
      if (room == 0) {
        // the buffer is full: more waiting in the device means an overflow
        int avail = 0;
        if (ioctl(fd_, FIONREAD, &avail) == 0 && avail > 0) {
          overflow_ = true;
          ssize_t drop = read(fd_, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(avail)));
          (void)drop;
        }
        return true;
      }
      ssize_t n = read(fd_, buf, std::min(sizeof buf, room));
      if (n > 0) {
        rx_.Append(std::string_view(buf, static_cast<size_t>(n)));
        continue;
      }
      if (n == 0) return tty_;  // a closed TCP peer is a failure; a tty just has nothing
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      return false;
    }
  }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  bool Write(std::string_view text) override {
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
      return false;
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

 private:
  int fd_;
  RxBuffer rx_;
  bool tty_;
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

std::unique_ptr<SerialPort> OpenTty(const std::string& path, int baud, size_t cap, std::string* error) {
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
    speed_t sp = SpeedOf(baud);
    if (sp == 0) sp = B9600;
    cfsetispeed(&tio, sp);
    cfsetospeed(&tio, sp);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
  }
  return std::make_unique<FdPort>(fd, cap, true);
}

std::unique_ptr<SerialPort> OpenTcp(const std::string& hostPort, size_t cap, std::string* error) {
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
  int fd = -1;
  for (addrinfo* a = res; a; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    // connect without blocking the station for more than a moment
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int rc = connect(fd, a->ai_addr, a->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soerr = 0;
      socklen_t len = sizeof soerr;
      if (poll(&p, 1, 2000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 &&
          soerr == 0) {
        rc = 0;
      } else {
        errno = soerr ? soerr : ETIMEDOUT;
      }
    }
    if (rc == 0) break;
    int saved = errno;
    close(fd);
    fd = -1;
    errno = saved;
  }
  freeaddrinfo(res);
  if (fd < 0) {
    if (error) *error = "tcp:" + hostPort + ": " + std::strerror(errno);
    return nullptr;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return std::make_unique<FdPort>(fd, cap, false);
}

}  // namespace

std::unique_ptr<SerialPort> OpenSerialSpec(const std::string& target, int baud, size_t bufferSize,
                                           Clock& clock, std::string* error) {
  if (target.rfind("kiss:", 0) == 0 || target.rfind("kiss-tcp:", 0) == 0)
    return OpenKissPort(target, baud, bufferSize, clock, error);
  if (target.rfind("tcp:", 0) == 0 && target.find(',') != std::string::npos)
    return OpenFeedPort(target, bufferSize, clock, error);
  if (target.rfind("tcp:", 0) == 0) return OpenTcp(target.substr(4), bufferSize, error);
  if (target.rfind("sim:", 0) == 0) return MakeSimTncPort(target.substr(4), bufferSize, clock, error);
  if (target.rfind("gpsd:", 0) == 0) return OpenGpsdPort(target.substr(5), bufferSize, clock, error);
  return OpenTty(target, baud, bufferSize, error);
}

}  // namespace trov

// The TNC's cable pulled in the middle of traffic and put back: a serial
// device (a pseudo-terminal reached by a fixed path, as /dev/ttyUSB0 is)
// whose far end goes away, and a TCP TNC whose server stops and starts
// again. The station says so on row 1 and once on stderr, goes on taking
// keys, opens the port again within 5 s of its return and reads on.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/port_link.h"
#include "link_support.h"

namespace trov {
namespace {

using namespace testing;

// What the TNC's side of the cable can do.
class FarEnd {
 public:
  virtual ~FarEnd() = default;
  virtual std::string Target() const = 0;  // what the station's COM1: opens
  virtual void Plug() = 0;
  virtual void Pull() = 0;
  // Takes what the station wrote (dropped), accepts a connection; each tick.
  virtual void Service() = 0;
  // Puts a monitor line on the cable; false while there is no station to hear it.
  virtual bool Send(const std::string& line) = 0;

 protected:
  static void Discard(int fd) {
    char buf[512];
    while (fd >= 0 && read(fd, buf, sizeof buf) > 0) {
    }
  }
  static bool WriteAll(int fd, const std::string& s) {
    return fd >= 0 && write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
  }
};

// A pseudo-terminal; the station opens it by a symbolic link that goes with it.
class PtyEnd : public FarEnd {
 public:
  explicit PtyEnd(std::string link) : link_(std::move(link)) {}
  ~PtyEnd() override { Pull(); }
  std::string Target() const override { return link_; }
  void Plug() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    ASSERT_EQ(symlink(ptsname(master_), link_.c_str()), 0);
  }
  void Pull() override {
    if (master_ >= 0) close(master_);
    master_ = -1;
    unlink(link_.c_str());
  }
  void Service() override { Discard(master_); }
  bool Send(const std::string& line) override { return WriteAll(master_, line + "\r"); }

 private:
  std::string link_;
  int master_ = -1;
};

// A TCP server on a loopback port that stays the same across restarts.
class TcpEnd : public FarEnd {
 public:
  TcpEnd() { Plug(); }
  ~TcpEnd() override { Pull(); }
  std::string Target() const override { return "tcp:127.0.0.1:" + std::to_string(port_); }
  void Plug() override { listener_ = ListenLoopback(&port_, SOCK_NONBLOCK); }
  void Pull() override {
    for (int* fd : {&peer_, &listener_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
  void Service() override {
    if (peer_ < 0 && listener_ >= 0) {
      peer_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
      // each line goes at once: the station's clock runs far faster than the delayed ack
      int one = 1;
      if (peer_ >= 0) setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    Discard(peer_);
  }
  bool Send(const std::string& line) override { return WriteAll(peer_, line + "\r"); }

 private:
  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

// The headless station whose clock runs a timeline at each tick.
class TimelinePlatform : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::function<void(double)> onTick;
  void Wait(double maxSeconds) override {
    HeadlessPlatform::Wait(maxSeconds);
    if (!start_) start_ = clock().Now();
    if (onTick) onTick(clock().Now() - start_);
  }

 private:
  double start_ = 0;
};

std::string RowOne(const std::string& out, size_t from) {
  const size_t at = out.find("\n1|", from);
  return at == std::string::npos ? "" : out.substr(at + 3, out.find('\n', at + 1) - at - 3);
}

class PulledCable : public ::testing::TestWithParam<bool> {};

TEST_P(PulledCable, TheStationSaysSoGoesOnAndReadsAgainWhenItIsBack) {
  TempDir d;
  DefaultFixture(d);
  std::unique_ptr<FarEnd> end;
  if (GetParam()) {
    end = std::make_unique<TcpEnd>();
  } else {
    end = std::make_unique<PtyEnd>(d.path() + "/ttyTNC");
    end->Plug();
  }
  TimelinePlatform pf(d.path());
  Station* station = nullptr;
  constexpr double kPulled = 20, kBack = 40, kEnd = 60;
  int sent = 0;
  std::vector<std::string> before, whileGone, after;
  double reopened = -1;
  double next = 4;
  int phase = 0;  // 0 plugged in, 1 pulled, 2 back
  pf.onTick = [&](double t) {
    if (phase == 0 && t >= kPulled) {
      // a server's last line comes with its end: it was sent, so it is read
      // (a terminal device drops what it held when it is hung up)
      if (GetParam()) {
        EXPECT_TRUE(end->Send("K1CZZ>TROV:!3858.99N/07628.80W-last before the pull"));
      }
      end->Pull();
      phase = 1;
    }
    if (phase == 1 && t >= kBack) {
      end->Plug();
      phase = 2;
    }
    if (station && reopened < 0 && phase == 2 && !station->tncPort.Down()) reopened = t - kBack;
    end->Service();
    if (t < next || t >= kEnd) return;
    next += 1;
    char line[96];
    std::snprintf(line, sizeof line, "K1C%02d>TROV:!3858.%02dN/07628.80W-cable test", sent, sent);
    const std::string call = std::string(line).substr(0, 5);
    ++sent;
    // a line is on the cable only while the far end is there
    const bool on = end->Send(line);
    if (phase == 0) {
      EXPECT_TRUE(on) << call;
      before.push_back(call);
    } else if (phase == 2) {
      if (on) after.push_back(call);
    } else {
      whileGone.push_back(call);
    }
    // what is on the cable is on the station's side before the tick ends
    SerialPort* p = station ? station->tncPort.Raw() : nullptr;
    if (on && p) AwaitBytes(p->PollFd(), 0, 1);
  };
  PortOpener opener = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    return OpenSerialSpec(end->Target(), baud, buf, pf.clock(), e);
  };
  const std::string script =
      "clock 2026-12-23 12:00:00\n"
      "run 30\n"
      "dump screen\n"
      "key PgDn\n"  // the station takes keys while the port is gone
      "run 5\n"
      "dump screen\n"
      "run 30\n"
      "dump screen\n"
      "dump plist\n";
  ::testing::internal::CaptureStderr();
  std::unique_ptr<Station> st;
  const std::string out = RunWithPort(pf, script, opener, &st, [&](ScenarioRunner&, Station& s) { station = &s; });
  const std::string err = ::testing::internal::GetCapturedStderr();

  // row 1: the notice where the transmit times stand, kept while the port is
  // gone; a key still works; the times are back once the port is
  const std::string gone = RowOne(out, 0);
  EXPECT_NE(gone.find("I/O-glitch-COM1:"), std::string::npos) << gone;
  const size_t second = out.find("== screen", out.find("== screen") + 1);
  const std::string afterKey = RowOne(out, second);
  EXPECT_NE(afterKey.find("I/O-glitch-COM1:"), std::string::npos) << afterKey;
  EXPECT_NE(RowOne(out, 0).substr(0, 12), afterKey.substr(0, 12)) << "the range key was not taken";
  const std::string back = RowOne(out, out.find("== screen", second + 1));
  EXPECT_NE(back.find("ToGo:"), std::string::npos) << back;

  // once on stderr each way, not at every retry
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t p = 0; (p = err.find(what, p)) != std::string::npos; ++p) ++n;
    return n;
  };
  EXPECT_EQ(count("trov: port fault: COM1:"), 1) << err;
  EXPECT_EQ(count("trov: port back: COM1:"), 1) << err;

  // opened again within 5 s of the return; every line before the pull and
  // after the return was read, none of those sent while it was gone
  EXPECT_GE(reopened, 0);
  EXPECT_LE(reopened, 5.0);
  const std::string plist = out.substr(out.find("== plist"));
  ASSERT_FALSE(before.empty());
  ASSERT_GE(after.size(), 10u);
  for (const auto& c : before) EXPECT_NE(plist.find(c), std::string::npos) << c << " before the pull";
  if (GetParam()) {
    EXPECT_NE(plist.find("K1CZZ"), std::string::npos) << "the line that came with the end";
  }
  for (const auto& c : after) EXPECT_NE(plist.find(c), std::string::npos) << c << " after the return";
  for (const auto& c : whileGone) EXPECT_EQ(plist.find(c), std::string::npos) << c << " while gone";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PulledCable, ::testing::Values(false, true),
                         [](const auto& kind) { return kind.param ? "TcpServerRestarts" : "SerialDeviceGoes"; });

}  // namespace
}  // namespace trov

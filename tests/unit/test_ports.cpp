#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/basic.h"
#include "core/errortrap.h"
#include "platform/serial.h"
#include "rx_support.h"
#include "support.h"
#include "tnc/tnc.h"

namespace trov {
namespace {

using testing::TestStation;

// A TCP link the other end refuses is a failed connection, whether the
// station was reading or writing when it learned so, not a failed write.
TEST(PortLink, ARefusedConnectionIsSaidToBeOne) {
  // bound but not listening: every connection to it is refused
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string target = "tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  for (bool writing : {false, true}) {
    SCOPED_TRACE(writing ? "writing" : "reading");
    TestStation s;
    std::vector<std::string> said;
    s.st.tncPort.Configure(
        &s.pf,
        [&](const std::string&, int baud, size_t cap, std::string* e) -> std::shared_ptr<SerialPort> {
          return OpenSerialSpec(target, baud, cap, s.pf.clock(), e);
        },
        [&](int code, const std::string& detail) {
          if (code == 57) said.push_back(detail);
        });
    ASSERT_TRUE(s.st.tncPort.Open("COM1:", 9600, 1024));
    s.st.tncPort.Write("MYCALL N0CALL\r");  // held until the connection stands
    for (int i = 0; i < 1000 && said.empty(); ++i) {
      if (writing) {
        s.st.tncPort.Write("x");
      } else {
        s.st.tncPort.Waiting();
      }
      if (said.empty()) usleep(2000);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "COM1: connect failed: Connection refused");
  }
  close(fd);
}

TEST(PortLink, AFailedPortIsReportedAndOpenedAgainLater) {
  TestStation s;
  int attempts = 0;
  std::vector<int> faults;
  auto pipe = std::make_shared<PipePort>(16);
  s.st.tncPort.Configure(
      &s.pf,
      [&](const std::string&, int, size_t, std::string* e) -> std::shared_ptr<SerialPort> {
        if (++attempts < 3) {
          *e = "unplugged";
          return nullptr;
        }
        return pipe;
      },
      [&](int code, const std::string&) { faults.push_back(code); });
  EXPECT_FALSE(s.st.tncPort.Open("COM1:", 9600, 16));
  s.st.tncPort.Write("lost\r");  // dropped, not blocking
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);
  EXPECT_EQ(attempts, 1);  // not retried before its time: every 2 s
  s.pf.vclock().Advance(1.9);
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);
  EXPECT_EQ(attempts, 1);
  s.pf.vclock().Advance(0.2);
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);
  EXPECT_EQ(attempts, 2);
  s.pf.vclock().Advance(2.1);
  pipe->Feed("hello\r");
  EXPECT_EQ(s.st.tncPort.Waiting(), 6);
  EXPECT_EQ(attempts, 3);
  // the outage is said once, and so is the port's return
  EXPECT_EQ(faults, (std::vector<int>{57, PortLink::kBackCode}));
  // a line the buffer has no room for is an overflow, reported once, and the port goes on
  pipe->Feed("0123456789abcdefXYZ\rok\r");
  EXPECT_EQ(s.st.tncPort.Waiting(), 9);
  EXPECT_EQ(faults.back(), 69);
  EXPECT_EQ(s.st.tncPort.Waiting(), 9);
  EXPECT_EQ(std::count(faults.begin(), faults.end(), 69), 1);
  EXPECT_EQ(s.st.tncPort.Read(9), "hello\rok\r");
  EXPECT_EQ(s.st.tncPort.Drops().overflow, 1u);
}

// A link that fails in the middle of a line and comes back: the broken line
// is dropped whole and counted, wherever its first part was, and the first
// line of the new connection is read as it came.
TEST(PortLink, ALineBrokenOffByAFailedLinkIsDroppedWhole) {
  struct FlakyPipe : PipePort {
    bool up = true;
    bool Pump() override { return up; }
  };
  struct Case {
    const char* what;
    std::string before;  // read by the reader before the failure
    std::string unread;  // still in the port when it fails
  } cases[] = {
      {"its first part with the reader", "K1AAA>TROV:first\rW9CUT>TROV:!4903.5", ""},
      {"its first part in the port", "K1AAA>TROV:first\r", "W9CUT>TROV:!4903.5"},
      {"its first part in both", "K1AAA>TROV:first\rW9CUT>TR", "OV:!4903.5"},
  };
  for (const auto& c : cases) {
    testing::RxStation s;
    auto first = std::make_shared<FlakyPipe>();
    auto second = std::make_shared<FlakyPipe>();
    int opened = 0;
    s.st.tncPort.Configure(
        &s.pf,
        [&](const std::string&, int, size_t, std::string*) -> std::shared_ptr<SerialPort> {
          return ++opened == 1 ? first : second;
        },
        nullptr);
    ASSERT_TRUE(s.st.tncPort.Open("COM1:", 9600, 2048));
    first->Feed(c.before);
    EXPECT_EQ(ReadTncLine(s.st, 1), "K1AAA>TROV:first") << c.what;
    first->Feed(c.unread);
    first->up = false;
    s.st.tncPort.Waiting();  // the failure is seen
    s.pf.vclock().Advance(2.1);  // the port is tried again every 2 s
    second->Feed("K2NEW>TROV:!3900.00N/07700.00W-on the new link\r");
    EXPECT_EQ(ReadTncLine(s.st, 1), "K2NEW>TROV:!3900.00N/07700.00W-on the new link") << c.what;
    EXPECT_EQ(TncLineDrops(s.st), (LineDrops{0, 0, 1})) << c.what;
  }
}

TEST(ErrorTrap, OverflowIsShownUnlessTheGpsModeIsOn) {
  TestStation s;
  EXPECT_EQ(Trap(s.st, 69), TrapAction::Retry);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " Comm-buffer-overflow");
  s.st.scr().Clear();
  s.st.cfg.GpsMode = true;
  Trap(s.st, 69);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), "");
  EXPECT_TRUE(s.pf.TakeTones().empty());  // serial faults make no sound
  s.st.core.ScratchFileName = "MAPS\\X.MAP";
  EXPECT_EQ(Trap(s.st, 52), TrapAction::Continue);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), "MAPS\\X.MAP-Bad#");
  EXPECT_EQ(s.pf.TakeTones().size(), 2u);
  s.st.cfg.BeepsOff = true;
  EXPECT_EQ(Trap(s.st, 62), TrapAction::Continue);
  EXPECT_TRUE(s.pf.TakeTones().empty());
}

// Row 1 has 21 columns for a port notice, all written: the path as it stands
// when it fits, else shortened so its distinctive end stays.
TEST(ErrorTrap, PortNoticesNameWhatThePortOpensInTheirColumns) {
  struct Case {
    const char* label;
    const char* target;
    const char* want;
  };
  const Case cases[] = {
      {"I/O-glitch-", "/dev/ttyS0", "I/O-glitch-/dev/ttyS0"},
      {"I/O-glitch-", "/dev/ttyUSB0", "I/O-glitch-ttyUSB0   "},
      {" No TNC on ", "/dev/ttyS0", " No TNC on /dev/ttyS0"},
      {" No TNC on ", "/dev/pts/12", " No TNC on pts/12    "},
      {"I/O-glitch-", "/nonexistent/ttyTROV", "I/O-glitch-ttyTROV   "},
      {"I/O-glitch-", "tcp:192.168.100.200:8001", "I/O-glitch-0.200:8001"},
      {" No TNC on ", "sim:x", " No TNC on sim:x     "},
  };
  for (const auto& c : cases) EXPECT_EQ(PortNotice(c.label, c.target), c.want) << c.target;

  // the trap names the path of the port that failed; without one, its DOS name
  TestStation s;
  s.st.tncPort.Configure(&s.pf, [](const std::string&, int, size_t, std::string*) { return nullptr; },
                         [&](int code, const std::string& detail) { Trap(s.st, code, detail); });
  s.st.tncPort.Open("COM1:", 9600, 16);
  EXPECT_EQ(s.st.scr().RowText(1).substr(59), "  I/O-glitch-COM1:   ");
  s.st.tncPort.NameTargets([](const std::string& dos) { return dos == "COM1:" ? "/dev/ttyS0" : "?"; });
  Trap(s.st, 57, "COM1: cannot open");
  EXPECT_EQ(s.st.scr().RowText(1).substr(59), "I/O-glitch-/dev/ttyS0");
}

}  // namespace
}  // namespace trov

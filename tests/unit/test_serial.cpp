#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/serial.h"
#include "link_support.h"

namespace trov {
namespace {

std::string Drain(SerialPort& p, size_t want) {
  std::string got;
  for (int i = 0; i < 200 && got.size() < want; ++i) {
    p.Pump();
    got += p.Read(p.Waiting());
    if (got.size() < want) usleep(5000);
  }
  return got;
}

TEST(Serial, TcpLinkCarriesBothWaysAndReportsARefusal) {
  int tcpPort = 0;
  int srv = testing::ListenLoopback(&tcpPort);
  std::string target = "tcp:127.0.0.1:" + std::to_string(tcpPort);
  RealClock clock;
  std::string error;
  auto port = OpenSerialSpec(target, 9600, 2048, clock, &error);
  ASSERT_TRUE(port) << error;
  int peer = accept(srv, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(port->Write("MYCALL N0CALL\r"));
  char buf[64] = {};
  pollfd p{peer, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(read(peer, buf, sizeof buf))), "MYCALL N0CALL\r");
  ASSERT_EQ(write(peer, "cmd:", 4), 4);
  EXPECT_EQ(Drain(*port, 4), "cmd:");
  close(peer);
  // the peer went away: the port says it failed, so the station can reopen it
  bool failed = false;
  for (int i = 0; i < 100 && !failed; ++i, usleep(5000)) failed = !port->Pump();
  EXPECT_TRUE(failed);
  EXPECT_EQ(port->FailReason(), "closed by the other end");
  close(srv);
  // connecting never blocks the station: a refusal shows at once or on the
  // first pumps, with its reason
  auto refused = OpenSerialSpec(target, 9600, 2048, clock, &error);
  if (refused) {
    failed = false;
    for (int i = 0; i < 100 && !failed; ++i, usleep(5000)) failed = !refused->Pump();
    EXPECT_TRUE(failed);
    error = refused->FailReason();
  }
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(Serial, AFullBufferDropsWholeLinesAndCountsThem) {
  // Each case: a buffer of CAP characters gets the arrivals in turn; after
  // the first arrival TAKE characters are read (the reader holds them).
  // What is left to read must be whole lines only.
  struct Case {
    const char* what;
    size_t cap;
    std::vector<std::string> arrivals;
    int take;
    std::string left;
    uint64_t overflow;
    bool cut;
  } cases[] = {
      {"fits exactly", 8, {"abc\rdef\r"}, 0, "abc\rdef\r", 0, false},
      {"the lines that do not fit go whole", 10, {"one\rtwo\rthree\rfour\r"}, 0, "one\rtwo\r", 2, false},
      {"a line begun in the buffer goes from its start, the next that fits is kept", 10,
       {"one\rtw", "o is too long\rsix\r"}, 0, "one\rsix\r", 1, false},
      {"a line begun in what was read: the reader is told", 8, {"abcdef", "ghijklmnop\rok\r"}, 6, "ok\r", 1,
       true},
      {"reading makes room again", 8, {"abcdef\r", "gh\r"}, 7, "gh\r", 0, false},
      {"the line feed of a CR LF pair is no line", 6, {"ab\r\n", "cdefgh\r\n"}, 0, "ab\r\n", 1, false},
      {"the rest of a dropped line spread over arrivals", 11, {"abcdefg\r", "1234", "56\r", "ok\r"}, 0,
       "abcdefg\rok\r", 1, false},
  };
  for (const auto& c : cases) {
    PipePort p(c.cap);
    for (size_t i = 0; i < c.arrivals.size(); ++i) {
      p.Feed(c.arrivals[i]);
      if (i == 0 && c.take > 0) {
        EXPECT_EQ(p.Read(c.take).size(), static_cast<size_t>(c.take)) << c.what;
      }
    }
    EXPECT_EQ(p.Read(1000), c.left) << c.what;
    EXPECT_EQ(p.Drops().overflow, c.overflow) << c.what;
    EXPECT_EQ(p.TakeCut(), c.cut) << c.what;
    EXPECT_FALSE(p.TakeCut()) << c.what;  // said once
  }
}

TEST(Serial, AStreamWithoutLineEndsIsLetInAgainAfterALongSkip) {
  // a unit that sends one character per reading never ends a line: a full
  // buffer must not shut it out for good
  PipePort p(16);
  p.Feed(std::string(16, 'a'));
  p.Feed(std::string(70000, 'b'));  // no room: the unended line goes whole
  EXPECT_EQ(p.Read(100), "");
  p.Feed("cd");
  EXPECT_EQ(p.Read(100), "cd");
}

TEST(Serial, TerminalDeviceThroughTermios) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  RealClock clock;
  std::string error;
  auto port = OpenSerialSpec(slave, 4800, 8, clock, &error);
  ASSERT_TRUE(port) << error;
  ASSERT_EQ(write(master, "N0CALL>TROV:hi\rok\r", 18), 18);
  // a buffer of 8 has no room for the first line: it is dropped whole, counted
  std::string got = Drain(*port, 3);
  EXPECT_EQ(got, "ok\r");
  EXPECT_EQ(port->Drops().overflow, 1u);
  EXPECT_TRUE(port->Write("conv\r"));
  char buf[16] = {};
  pollfd p{master, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(read(master, buf, sizeof buf))), "conv\r");
  EXPECT_FALSE(OpenSerialSpec("/nonexistent/ttyX", 9600, 8, clock, &error));
  // a rate the line cannot run at is refused with the reason, not run at another
  for (int bad : {96000, 0, -1}) {
    error.clear();
    EXPECT_FALSE(OpenSerialSpec(slave, bad, 8, clock, &error)) << bad;
    EXPECT_EQ(error, slave + ": baud rate " + std::to_string(bad) + " cannot be set (300 to 115200)");
  }
  close(master);
}

}  // namespace
}  // namespace trov

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

TEST(Serial, ThePipeBufferHoldsItsCapacityOfUnreadText) {
  PipePort p(8);
  p.Feed("abcdef");
  EXPECT_EQ(p.Read(4), "abcd");
  p.Feed("ghijkl");  // two unread and six more fill it exactly
  EXPECT_FALSE(p.TakeOverflow());
  std::string out = "x";
  p.ReadInto(out, 3);
  EXPECT_EQ(out, "xefg");
  p.Feed("1234");  // five unread: three of these fit
  EXPECT_TRUE(p.TakeOverflow());
  EXPECT_EQ(p.Read(100), "hijkl123");
  EXPECT_EQ(p.Waiting(), 0);
  EXPECT_EQ(p.Read(5), "");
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
  ASSERT_EQ(write(master, "N0CALL>TROV:hi\r", 15), 15);
  // a buffer of 8 keeps 8 characters and reports the overflow
  std::string got = Drain(*port, 8);
  EXPECT_EQ(got.substr(0, 8), "N0CALL>T");
  EXPECT_TRUE(port->Write("conv\r"));
  char buf[16] = {};
  pollfd p{master, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(read(master, buf, sizeof buf))), "conv\r");
  EXPECT_FALSE(OpenSerialSpec("/nonexistent/ttyX", 9600, 8, clock, &error));
  close(master);
}

}  // namespace
}  // namespace trov

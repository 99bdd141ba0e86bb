// The channel tool as a process: stations join on pseudo-terminals (opened
// through the real termios code) and on a loopback TCP port, and hear each
// other's converse lines as monitor lines.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "link_support.h"

namespace trov {
namespace {

using namespace testing;

#ifdef TROV_CHANNEL_TOOL
// The deadlines below only end a hang: what they wait for comes at once on
// a quiet machine, and a loaded one (the sanitizers, other builds) may take
// seconds.
std::chrono::steady_clock::time_point Deadline() { return std::chrono::steady_clock::now() + std::chrono::seconds(15); }

// Reads from PORT until TEXT has arrived or the deadline has passed.
std::string ReadUntil(SerialPort& port, const std::string& text) {
  std::string got;
  for (auto end = Deadline(); got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end;) {
    port.Pump();
    got += port.Read(port.Waiting());
    usleep(5000);
  }
  return got;
}

std::unique_ptr<SerialPort> OpenWhenThere(const std::string& target, Clock& clock) {
  std::string error;
  for (auto end = Deadline(); std::chrono::steady_clock::now() < end; usleep(5000)) {
    if (target.rfind("tcp:", 0) != 0 && !std::filesystem::exists(target)) continue;
    auto p = OpenSerialSpec(target, 9600, 2048, clock, &error);
    if (!p) continue;
    // a connection is on its way when the port opens: the tool may not be
    // listening yet, and then it is refused and tried again
    bool up = true;
    while (!p->Ready() && (up = p->Pump()) && std::chrono::steady_clock::now() < end) usleep(1000);
    if (up && p->Ready()) return p;
    error = p->FailReason();
  }
  ADD_FAILURE() << target << ": " << error;
  return nullptr;
}

TEST(ChannelTool, StationsOnPseudoTerminalsAndTcpHearEachOther) {
  TempDir d;
  int port = 0;
  close(ListenLoopback(&port));  // a free port for the tool
  d.Write("traffic.txt", "0.5 W3ABC>TROV:/231200/3900.00N/07700.00W-played\n");
  ChannelProcess ch({"--pty", d.path() + "/a", "--pty", d.path() + "/b", "--listen", std::to_string(port),
                     "--digi", "RELAY", "--traffic", d.path() + "/traffic.txt", "--log", d.path() + "/air.log",
                     "--duration", "30"});
  RealClock clock;
  auto a = OpenWhenThere(d.path() + "/a", clock);
  auto b = OpenWhenThere(d.path() + "/b", clock);
  auto c = OpenWhenThere("tcp:127.0.0.1:" + std::to_string(port), clock);
  ASSERT_TRUE(a && b && c);
  const std::string init = "\x03" "Echo off\rAUTOLF off\rUN TROV via RELAY\rconv\r";
  ASSERT_TRUE(a->Write(init.substr(0, init.size() - 5) + "MYCALL N0AAA\rconv\r"));
  ASSERT_TRUE(b->Write(init));
  ASSERT_TRUE(c->Write("\x03" "Echo off\rAUTOLF off\rMYCALL N0CCC\rUN TROV via WIDE\rconv\r"));
  EXPECT_NE(ReadUntil(*b, "played").find("W3ABC>TROV:/231200/3900.00N/07700.00W-played\r"), std::string::npos);
  ReadUntil(*c, "played");
  ASSERT_TRUE(a->Write(":N0CCC    :hello{1\r"));
  std::string atB = ReadUntil(*b, "RELAY*");
  EXPECT_NE(atB.find("N0AAA>TROV,RELAY::N0CCC    :hello{1\rN0AAA>TROV,RELAY*::N0CCC    :hello{1\r"),
            std::string::npos)
      << atB;
  ASSERT_TRUE(c->Write(":N0AAA    :ack1\r"));
  EXPECT_NE(ReadUntil(*a, "ack1").find("N0CCC>TROV,WIDE::N0AAA    :ack1\r"), std::string::npos);
  EXPECT_NE(ReadUntil(*c, "RELAY*").find("N0AAA>TROV,RELAY*::N0CCC    :hello{1\r"), std::string::npos);
  // the air log has every packet once, and the digipeated copy
  std::string air;
  for (auto end = Deadline(); air.find("ack1") == std::string::npos && std::chrono::steady_clock::now() < end;
       usleep(5000))
    air = d.Read("air.log");
  EXPECT_NE(air.find(" N0AAA>TROV,RELAY::N0CCC    :hello{1\n"), std::string::npos) << air;
  EXPECT_NE(air.find(" N0AAA>TROV,RELAY*::N0CCC    :hello{1\n"), std::string::npos) << air;
  EXPECT_NE(air.find(" N0CCC>TROV,WIDE::N0AAA    :ack1\n"), std::string::npos) << air;
}
#endif

}  // namespace
}  // namespace trov

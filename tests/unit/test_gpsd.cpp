// The gpsd link against the real gpsd: gpsfake replays an NMEA log the test
// writes, on a loopback port, and the station runs in real time with its
// instrument port on gpsd:127.0.0.1:PORT until the fix is in the own record.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/basic.h"
#include "core/mainloop.h"
#include "core/station.h"
#include "inst_support.h"
#include "platform/gpsd_port.h"
#include "platform/platform.h"
#include "support.h"

extern char** environ;

namespace trov {
namespace {

// The station's platform on the real clock, waiting on its ports with poll.
class RealTimePlatform : public Platform {
 public:
  explicit RealTimePlatform(std::string dir) : Platform(std::make_unique<RealClock>(), std::move(dir)) {}
  void Wait(double maxSeconds) override {
    std::vector<pollfd> fds;
    for (SerialPort* p : watched_)
      if (p->PollFd() >= 0) fds.push_back({p->PollFd(), POLLIN, 0});
    const int ms = static_cast<int>(std::clamp(maxSeconds, 0.0, 0.1) * 1000);
    poll(fds.data(), fds.size(), ms);
  }
  bool Headless() const override { return true; }
};

int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

bool Executable(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/usr/sbin/"})
    if (access((std::string(dir) + name).c_str(), X_OK) == 0) return true;
  return false;
}

// gpsfake in its own process group, so that it and the gpsd it starts end together.
class Gpsfake {
 public:
  Gpsfake(const std::string& log, int port, const std::string& output) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&at, 0);
    const std::string p = std::to_string(port);
    std::vector<std::string> args = {"gpsfake", "-q", "-c", "0.1", "-P", p, log};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "gpsfake", &fa, &at, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&at);
  }
  ~Gpsfake() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        kill(-pid_, SIGKILL);  // whatever of the group is left (its gpsd)
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A listening socket on a free loopback port, standing in for gpsd.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  Listener() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    listen(fd, 2);
  }
  ~Listener() { close(fd); }
  int Accept() {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 2000) == 1 ? accept(fd, nullptr, nullptr) : -1;
  }
};

std::string ReadPeer(int peer) {
  char buf[256];
  pollfd p{peer, POLLIN, 0};
  if (poll(&p, 1, 2000) != 1) return "";
  ssize_t n = read(peer, buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

void Send(int peer, const std::string& s) { ASSERT_EQ(write(peer, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

// What the station reads from the port once the bytes sent have arrived.
// (Or what came within SECONDS, where a test shows that nothing comes.)
std::string Arrived(PortLink& link, size_t want, double seconds = 15) {
  std::string got;
  testing::WaitFor(
      [&] {
        got += link.ReadAll();
        return got.size() >= want;
      },
      seconds);
  return got;
}

TEST(GpsdPort, WatchRequestNmeaOnlyAndReconnect) {
  EXPECT_EQ(GpsdAddress(""), "localhost:2947");
  EXPECT_EQ(GpsdAddress("gps.local"), "gps.local:2947");
  EXPECT_EQ(GpsdAddress("10.0.0.5:3000"), "10.0.0.5:3000");

  Listener gpsd;
  testing::TestStation s;
  int faults = 0;
  const std::string target = "gpsd:127.0.0.1:" + std::to_string(gpsd.port);
  s.st.instPort.Configure(
      &s.pf,
      [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
        return OpenSerialSpec(target, baud, buf, s.pf.clock(), e);
      },
      [&](int, const std::string&) { ++faults; });
  ASSERT_TRUE(s.st.instPort.Open("COM2:", 4800, 1024));
  int peer = gpsd.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(ReadPeer(peer), "?WATCH={\"enable\":true,\"nmea\":true};\n");
  // gpsd's JSON reports stay out; sentences come through with CR LF, in whole lines
  const std::string gga = testing::Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  Send(peer, "{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n" + gga.substr(0, 20));
  EXPECT_EQ(Arrived(s.st.instPort, 1, 1), "");  // half a sentence: nothing yet
  Send(peer, gga.substr(20) + "{\"class\":\"TPV\",\"mode\":3}\r\n$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K\n");
  EXPECT_EQ(Arrived(s.st.instPort, gga.size() + 40), gga + "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K\r\n");
  // a bare CR ends a line as well: what follows it is no part of the sentence
  Send(peer, "$GPZDA,1\r{\"class\":\"TPV\"}\r\n");
  EXPECT_EQ(Arrived(s.st.instPort, 10), "$GPZDA,1\r\n");
  // what the station forwards to a receiver does not reach gpsd's command socket
  s.st.instPort.Write("?POLL;\n");
  // a full buffer keeps the newest whole sentences
  std::string many;
  for (int i = 0; i < 40; ++i) many += testing::Nmea("GPGSV,3,1,11,03,03,111,00,04,15,270," + std::to_string(10 + i));
  Send(peer, many);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string kept = Arrived(s.st.instPort, 900);
  EXPECT_LE(kept.size(), 1024u);
  EXPECT_EQ(kept.rfind("$", 0), 0u);
  EXPECT_NE(kept.find(",49*"), std::string::npos);  // the last one sent is there

  // gpsd goes away: the fault is reported and the link is opened again later
  close(peer);
  testing::WaitFor([&] {
    s.st.instPort.Waiting();
    return faults != 0;
  });
  EXPECT_EQ(faults, 1);
  s.pf.vclock().Advance(3);  // past the 2 s between tries
  s.st.instPort.Waiting();
  peer = gpsd.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(ReadPeer(peer), "?WATCH={\"enable\":true,\"nmea\":true};\n");  // and not the "?POLL;"
  close(peer);
}

TEST(GpsdLink, AFixThroughGpsdReachesTheOwnRecord) {
  if (!Executable("gpsfake") || !Executable("gpsd")) {
    GTEST_SKIP() << "gpsfake or gpsd is not installed (Debian packages gpsd and gpsd-clients): "
                    "the gpsd link is not tested";
  }
  testing::TempDir dir;
  std::filesystem::copy(TROV_SOURCE_DIR "/tests/scenarios/fixtures/default", dir.path(),
                        std::filesystem::copy_options::recursive);
  // the configuration: a GPS on COM2: refreshed every 5 seconds, no TNC
  auto lines = *DosFiles(dir.path()).ReadLines("\\CFIG504.TRV");
  lines[4] = " 0 ";     // no TNC
  lines[14] = "-1 ";    // GpsMode
  lines[15] = "COM2:";  // the instrument port
  lines[18] = "4800";
  lines[23] = " 5 ";  // InstPeriod
  std::string cfg;
  for (const auto& l : lines) cfg += l + "\r\n";
  dir.Write("CFIG504.TRV", cfg);
  // a log as a current receiver writes it, with checksums, variable widths
  std::string log;
  for (int i = 0; i < 30; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "1235%02d.00", i);
    log += testing::Nmea(std::string("GPGGA,") + t + ",3858.1234,N,07629.5678,W,1,08,0.9,45.4,M,-33.9,M,,");
    log += testing::Nmea(std::string("GPRMC,") + t + ",A,3858.1234,N,07629.5678,W,0.12,87.21,231226,,,A");
    log += testing::Nmea("GPVTG,87.21,T,,M,0.12,N,0.22,K,A");
  }
  dir.Write("fix.log", log);

  const int port = FreeLoopbackPort();
  ASSERT_GT(port, 0);
  Gpsfake fake(dir.path() + "/fix.log", port, dir.path() + "/gpsfake.out");
  ASSERT_TRUE(fake.Started());

  RealTimePlatform pf(dir.path());
  Station st(pf, Options{});
  const std::string target = "gpsd:127.0.0.1:" + std::to_string(port);
  auto opener = [&](const std::string& dos, int baud, size_t buf, std::string* error) -> std::shared_ptr<SerialPort> {
    if (dos != "COM2:") return nullptr;
    return OpenSerialSpec(target, baud, buf, pf.clock(), error);
  };
  st.tncPort.Configure(&pf, opener, nullptr);
  st.instPort.Configure(&pf, opener, nullptr);
  StartUp(st);
  Prologue(st);
  ASSERT_TRUE(st.cfg.GpsMode);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  const std::string want = "/3858.12N/07629.56W-087/000/RMC Fix";
  while (Mid(RTrim(st.t.PList[0]), 25) != want && std::chrono::steady_clock::now() < deadline) {
    MainLoopPass(st);
    pf.Wait(kTickSeconds);
  }
  const std::string own = RTrim(st.t.PList[0]);
  EXPECT_EQ(Mid(own, 25), want) << "own record: " << own << "\ngpsfake said:\n" << dir.Read("gpsfake.out");
  EXPECT_EQ(At(own, 18), 'z');
  EXPECT_EQ(Cols(own, 21, 24), "1235");  // the UTC time of the fix
}

}  // namespace
}  // namespace trov

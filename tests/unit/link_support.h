// What the tests of the links share: the demo traffic as a script, a data
// directory to run it in, and a station run by the scenario runner on a port
// the test chooses.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errortrap.h"
#include "core/scenario.h"
#include "core/station.h"
#include "platform/escapes.h"
#include "platform/simtnc.h"
#include "support.h"

extern char** environ;

namespace trov::testing {

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first SECONDS of the demo traffic with its times filled in.
inline std::vector<TrafficLine> DemoTraffic(double seconds) {
  std::string demo = Slurp(std::string(TROV_SOURCE_DIR) + "/data/demo/traffic.txt");
  for (size_t p; (p = demo.find("{TIME}")) != std::string::npos;) demo.replace(p, 6, "231200");
  std::vector<TrafficLine> traffic, first;
  std::string error;
  EXPECT_TRUE(ParseTraffic(demo, &traffic, &error)) << error;
  for (auto& l : traffic)
    if (l.at < seconds) first.push_back(l);
  return first;
}

// A script from a traffic file: each line on the TNC at its second, then the tables.
inline std::string ScriptOf(const std::vector<TrafficLine>& traffic, double runFor,
                            const std::string& tail = "") {
  std::string s = "clock 2026-12-23 12:00:00\n";
  double t = 0;
  for (const auto& l : traffic) {
    if (l.at > t) s += "run " + std::to_string(l.at - t) + "\n";
    t = std::max(t, l.at);
    s += "tnc " + Escape(l.text) + "\n";
  }
  s += "run " + std::to_string(runFor) + "\n";
  for (const char* d : {"plist", "latest", "all", "lheader", "heard", "tracks"}) s += "dump " + std::string(d) + "\n";
  return s + tail;
}

// The default fixture: configuration, map catalog and one map.
inline void DefaultFixture(const TempDir& d) {
  const std::string src = std::string(TROV_SOURCE_DIR) + "/tests/scenarios/fixtures/default/";
  d.Write("CFIG504.TRV", Slurp(src + "CFIG504.TRV"));
  d.Write("MAPLIST.TRV", Slurp(src + "MAPLIST.TRV"));
  d.Write("MAPS/TEST.MAP", Slurp(src + "MAPS/TEST.MAP"));
  d.Write("HSTS/.keep", "");
  d.Write("LOGS/.keep", "");
}

// Runs SCRIPT with the TNC port opened by TNC (the runner's pipe when null);
// BEFORE sees the runner first (its pipe is what a test peer hears).
inline std::string RunWithPort(HeadlessPlatform& pf, const std::string& script, PortOpener tnc,
                               std::unique_ptr<Station>* keep,
                               const std::function<void(ScenarioRunner&, Station&)>& before = nullptr) {
  std::vector<ScriptCommand> cmds;
  std::string error;
  EXPECT_TRUE(ParseScript(script, &cmds, &error)) << error;
  std::ostringstream os;
  auto st = std::make_unique<Station>(pf, Options{});
  ScenarioRunner runner(pf, std::move(cmds), os);
  auto pipe = runner.TncPipe();
  auto inst = runner.InstPipe();
  Station* s = st.get();
  auto sink = [s](int code, const std::string& detail) { Trap(*s, code, detail); };
  if (!tnc) tnc = [pipe](const std::string&, int, size_t, std::string*) { return std::shared_ptr<SerialPort>(pipe); };
  s->tncPort.Configure(&pf, tnc, sink);
  s->instPort.Configure(&pf, [inst](const std::string&, int, size_t, std::string*) { return inst; }, sink);
  if (before) before(runner, *s);
  runner.Run(*s);
  *keep = std::move(st);
  return os.str();
}

// A pseudo-terminal to stand for a serial cable: the master end, or -1, and
// the path of the slave end that the station opens.
inline int OpenPtyMaster(std::string* slave) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return -1;
  }
  *slave = ptsname(master);
  return master;
}

// Waits (in real time) until N more bytes than BEFORE wait on FD, so what a
// test peer wrote is on the station's side when the tick ends. The bytes
// come at once; the deadline is only there to end a hang, and is generous
// for a loaded machine.
inline void AwaitBytes(int fd, int before, size_t n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fd >= 0 && std::chrono::steady_clock::now() < deadline) {
    int now = 0;
    ioctl(fd, FIONREAD, &now);
    if (now >= before + static_cast<int>(n)) return;
    usleep(200);
  }
}

// A TCP server on a free loopback port, or on *PORT again when it is set (a
// server that restarts); FLAGS go to the socket (SOCK_NONBLOCK).
inline int ListenLoopback(int* port, int flags = 0) {
  int srv = socket(AF_INET, SOCK_STREAM | flags, 0);
  int one = 1;
  setsockopt(srv, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(*port));
  EXPECT_EQ(bind(srv, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(srv, reinterpret_cast<sockaddr*>(&a), &len);
  listen(srv, 2);
  *port = ntohs(a.sin_port);
  return srv;
}

// The text simulated TNC hearing what the script puts on the runner's pipe.
class SimOnPipe : public SerialPort {
 public:
  SimOnPipe(SimTnc& sim, std::shared_ptr<PipePort> radio, Clock& clock)
      : sim_(sim), radio_(std::move(radio)), rx_(2048), clock_(clock) {}
  bool Pump() override {
    std::string heard = radio_->Read(radio_->Waiting());
    for (size_t e; (e = heard.find('\r')) != std::string::npos; heard.erase(0, e + 1)) sim_.Hear(heard.substr(0, e));
    rx_.Append(sim_.TakeOutput());
    return true;
  }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  bool Write(std::string_view text) override {
    sim_.Receive(text, clock_.Now());
    rx_.Append(sim_.TakeOutput());
    return true;
  }

 private:
  SimTnc& sim_;
  std::shared_ptr<PipePort> radio_;
  RxBuffer rx_;
  Clock& clock_;
};

// SCRIPT through the text simulated TNC: what the station printed, and the
// packets it sent.
inline std::string ThroughSimTnc(const std::string& script, std::vector<Transmission>* sent) {
  TempDir d;
  DefaultFixture(d);
  HeadlessPlatform pf(d.path());
  SimTnc sim({});
  std::shared_ptr<PipePort> radio;
  PortOpener open = [&](const std::string&, int, size_t, std::string*) -> std::shared_ptr<SerialPort> {
    return std::make_shared<SimOnPipe>(sim, radio, pf.clock());
  };
  std::unique_ptr<Station> st;
  std::string out = RunWithPort(pf, script, open, &st, [&](ScenarioRunner& r, Station&) { radio = r.TncPipe(); });
  *sent = sim.Transmitted();
  return out;
}

#ifdef TROV_CHANNEL_TOOL
// The channel tool running as its own process until the object goes.
class ChannelProcess {
 public:
  explicit ChannelProcess(std::vector<std::string> args) {
    args.insert(args.begin(), TROV_CHANNEL_TOOL);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, TROV_CHANNEL_TOOL, nullptr, nullptr, argv.data(), environ), 0);
  }
  ~ChannelProcess() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};
#endif

}  // namespace trov::testing

// The station against the simulated TNC on a pseudo-terminal, through the
// real serial code (termios, file descriptors), ends with the same tables as
// the same traffic fed through the scenario runner's pipe.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/errortrap.h"
#include "core/scenario.h"
#include "core/station.h"
#include "platform/simtnc.h"
#include "support.h"

namespace trov {
namespace {

using testing::TempDir;

// The headless platform whose TNC is the simulated one behind a pty master:
// each tick the bytes the station wrote reach the TNC, what the runner's
// script puts on its pipe is what the TNC hears, and what the TNC prints is
// on the station's side of the pty before the tick ends.
class PtyPlatform : public HeadlessPlatform {
 public:
  PtyPlatform(std::string dir, int master, SimTnc& sim)
      : HeadlessPlatform(std::move(dir)), master_(master), sim_(sim) {}
  void Attach(Station* st, std::shared_ptr<PipePort> radio) {
    st_ = st;
    radio_ = std::move(radio);
    start_ = clock().Now();
  }
  void Wait(double maxSeconds) override {
    HeadlessPlatform::Wait(maxSeconds);
    double elapsed = clock().Now() - start_;
    pollfd p{master_, POLLIN, 0};
    char buf[512];
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      sim_.Receive(std::string_view(buf, static_cast<size_t>(n)), elapsed);
    }
    if (!radio_) return;
    std::string heard = radio_->Read(radio_->Waiting());
    for (size_t e; (e = heard.find('\r')) != std::string::npos; heard.erase(0, e + 1))
      sim_.Hear(heard.substr(0, e));
    std::string out = sim_.TakeOutput();
    if (out.empty()) return;
    int slave = st_ && st_->tncPort.Raw() ? st_->tncPort.Raw()->PollFd() : -1;
    int before = 0;
    if (slave >= 0) ioctl(slave, FIONREAD, &before);
    ASSERT_EQ(write(master_, out.data(), out.size()), static_cast<ssize_t>(out.size()));
    // wait (in real time, briefly) until the kernel has it on the station's side
    for (int i = 0; slave >= 0 && i < 2000; ++i) {
      int now = 0;
      ioctl(slave, FIONREAD, &now);
      if (now >= before + static_cast<int>(out.size())) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

 private:
  int master_;
  std::shared_ptr<PipePort> radio_;
  SimTnc& sim_;
  Station* st_ = nullptr;
  double start_ = 0;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A script from a traffic file: each line on the TNC at its second, then the tables.
std::string ScriptOf(const std::vector<TrafficLine>& traffic, double runFor) {
  std::string s = "clock 2026-12-23 12:00:00\n";
  double t = 0;
  for (const auto& l : traffic) {
    if (l.at > t) s += "run " + std::to_string(l.at - t) + "\n";
    t = std::max(t, l.at);
    std::string esc;
    for (char c : l.text) {
      unsigned char u = static_cast<unsigned char>(c);
      if (c == '\\') esc += "\\\\";
      else if (u < 32 || u == 127) {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", u);
        esc += b;
      } else esc += c;
    }
    s += "tnc " + esc + "\n";
  }
  s += "run " + std::to_string(runFor) + "\n";
  for (const char* d : {"plist", "latest", "all", "lheader", "heard", "tracks"}) s += "dump " + std::string(d) + "\n";
  return s;
}

std::string RunScript(HeadlessPlatform& pf, const std::string& script, PortOpener tnc, Station** out,
                      std::shared_ptr<PipePort>* pipe) {
  std::vector<ScriptCommand> cmds;
  std::string error;
  EXPECT_TRUE(ParseScript(script, &cmds, &error)) << error;
  std::ostringstream os;
  auto* st = new Station(pf, Options{});
  ScenarioRunner runner(pf, std::move(cmds), os);
  *pipe = runner.TncPipe();
  auto inst = runner.InstPipe();
  auto sink = [st](int code, const std::string& detail) { Trap(*st, code, detail); };
  st->tncPort.Configure(&pf, tnc ? tnc : PortOpener([p = *pipe](const std::string&, int, size_t, std::string*) {
                          return std::shared_ptr<SerialPort>(p);
                        }),
                        sink);
  st->instPort.Configure(&pf, [inst](const std::string&, int, size_t, std::string*) { return inst; }, sink);
  if (out) *out = st;
  runner.Run(*st);
  return os.str();
}

TEST(TncPty, SameTablesAsThePipe) {
  const std::string src = TROV_SOURCE_DIR;
  std::vector<TrafficLine> traffic;
  std::string error;
  // ten minutes of the demo traffic with its times filled in
  std::string demo = Slurp(src + "/data/demo/traffic.txt");
  for (size_t p; (p = demo.find("{TIME}")) != std::string::npos;) demo.replace(p, 6, "231200");
  ASSERT_TRUE(ParseTraffic(demo, &traffic, &error)) << error;
  std::vector<TrafficLine> first;
  for (auto& l : traffic)
    if (l.at < 600) first.push_back(l);
  ASSERT_GT(first.size(), 50u);
  const std::string script = ScriptOf(first, 10);

  auto fixture = [&](TempDir& d) {
    d.Write("CFIG504.TRV", Slurp(src + "/tests/scenarios/fixtures/default/CFIG504.TRV"));
    d.Write("MAPLIST.TRV", Slurp(src + "/tests/scenarios/fixtures/default/MAPLIST.TRV"));
    d.Write("MAPS/TEST.MAP", Slurp(src + "/tests/scenarios/fixtures/default/MAPS/TEST.MAP"));
    d.Write("HSTS/.keep", "");
    d.Write("LOGS/.keep", "");
  };

  TempDir d1;
  fixture(d1);
  HeadlessPlatform pipePf(d1.path());
  std::shared_ptr<PipePort> pipe1;
  Station* st1 = nullptr;
  const std::string viaPipe = RunScript(pipePf, script, nullptr, &st1, &pipe1);

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  TempDir d2;
  fixture(d2);
  SimTnc sim({});
  PtyPlatform ptyPf(d2.path(), master, sim);
  PortOpener tty = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    return OpenSerialSpec(slave, baud, buf, ptyPf.clock(), e);
  };
  std::vector<ScriptCommand> cmds;
  ASSERT_TRUE(ParseScript(script, &cmds, &error));
  std::ostringstream os;
  Station* st2 = new Station(ptyPf, Options{});
  ScenarioRunner runner(ptyPf, std::move(cmds), os);
  ptyPf.Attach(st2, runner.TncPipe());  // the runner's pipe is what the simulated TNC hears
  auto sink = [st2](int code, const std::string& detail) { Trap(*st2, code, detail); };
  st2->tncPort.Configure(&ptyPf, tty, sink);
  auto inst = runner.InstPipe();
  st2->instPort.Configure(&ptyPf, [inst](const std::string&, int, size_t, std::string*) { return inst; }, sink);
  runner.Run(*st2);
  const std::string viaPty = os.str();

  // The pipe never answers a command, so each beacon pass there waits out its
  // replies while the simulated TNC answers at once: a packet that came during
  // the pass may be stored a minute later. The time a record was stored
  // (columns 11-16) is left out of the comparison; everything else must match.
  auto withoutStoreTimes = [](const std::string& dump) {
    std::istringstream in(dump);
    std::string out;
    for (std::string l; std::getline(in, l);) {
      const size_t bar = l.find('|');
      if (bar != std::string::npos && l.size() >= bar + 17) l.replace(bar + 11, 6, "------");
      out += l + "\n";
    }
    return out;
  };
  EXPECT_EQ(withoutStoreTimes(viaPty), withoutStoreTimes(viaPipe));
  EXPECT_NE(viaPipe.find("W3RUN-9"), std::string::npos);
  // what the station set up in the TNC, and what went out in converse mode
  EXPECT_EQ(sim.Unproto(), "TROV VIA RELAY");
  EXPECT_EQ(sim.MyCall(), "N0CALL");
  EXPECT_TRUE(sim.Converse());
  ASSERT_FALSE(sim.Transmitted().empty());
  EXPECT_EQ(sim.Transmitted()[0].text, "?TROV?");
  close(master);
  delete st1;
  delete st2;
}

}  // namespace
}  // namespace trov

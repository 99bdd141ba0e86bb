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

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/scenario.h"
#include "core/station.h"
#include "platform/simtnc.h"
#include "link_support.h"

namespace trov {
namespace {

using namespace testing;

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
    AwaitBytes(slave, before, out.size());
  }

 private:
  int master_;
  std::shared_ptr<PipePort> radio_;
  SimTnc& sim_;
  Station* st_ = nullptr;
  double start_ = 0;
};

TEST(TncPty, SameTablesAsThePipe) {
  const std::string script = ScriptOf(DemoTraffic(600), 10);
  TempDir d1;
  DefaultFixture(d1);
  HeadlessPlatform pipePf(d1.path());
  std::unique_ptr<Station> st1;
  const std::string viaPipe = RunWithPort(pipePf, script, nullptr, &st1);

  std::string slave;
  const int master = OpenPtyMaster(&slave);
  ASSERT_GE(master, 0);
  TempDir d2;
  DefaultFixture(d2);
  SimTnc sim({});
  PtyPlatform ptyPf(d2.path(), master, sim);
  PortOpener tty = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    return OpenSerialSpec(slave, baud, buf, ptyPf.clock(), e);
  };
  std::unique_ptr<Station> st2;
  // the runner's pipe is what the simulated TNC hears
  const std::string viaPty = RunWithPort(ptyPf, script, tty, &st2, [&](ScenarioRunner& r, Station& s) {
    ptyPf.Attach(&s, r.TncPipe());
  });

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
}

// A port with nothing behind it that answers: the initialization gets no
// reply, so row 1 and stderr name the port; the first characters that come
// from it later take the notice away.
TEST(TncPty, ASilentPortIsNamedUntilSomethingComesFromIt) {
  std::string slave;
  const int master = OpenPtyMaster(&slave);
  ASSERT_GE(master, 0);
  // the far end speaks once, 15 s in
  class LateAnswer : public HeadlessPlatform {
   public:
    LateAnswer(std::string dir, int fd) : HeadlessPlatform(std::move(dir)), fd_(fd) {}
    void Wait(double maxSeconds) override {
      HeadlessPlatform::Wait(maxSeconds);
      if (!spoken_ && clock().Now() - start_ > 15) {
        spoken_ = true;
        ASSERT_EQ(write(fd_, "cmd:", 4), 4);
      }
    }
    double start_ = 0;

   private:
    int fd_;
    bool spoken_ = false;
  };
  TempDir d;
  DefaultFixture(d);
  LateAnswer pf(d.path(), master);
  pf.start_ = pf.clock().Now();
  PortOpener tty = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    return OpenSerialSpec(slave, baud, buf, pf.clock(), e);
  };
  ::testing::internal::CaptureStderr();
  std::unique_ptr<Station> st;
  const std::string out = RunWithPort(pf, "run 12\ndump screen\nrun 10\ndump screen\n", tty, &st,
                                      [&](ScenarioRunner&, Station& s) {
                                        s.tncPort.NameTargets([slave](const std::string&) { return slave; });
                                      });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("trov: no TNC answered on COM1: (" + slave + ")"), std::string::npos) << err;
  const std::string shown = PortNotice(" No TNC on ", slave);
  const size_t first = out.find("1| ");
  const size_t second = out.find("1| ", out.find("== screen", first));
  ASSERT_NE(second, std::string::npos) << out;
  const std::string row1 = out.substr(first, out.find('\n', first) - first);
  const std::string later = out.substr(second, out.find('\n', second) - second);
  EXPECT_NE(row1.find(RTrim(shown)), std::string::npos) << row1;
  EXPECT_EQ(later.find("No TNC"), std::string::npos) << later;
  EXPECT_NE(later.find("ToGo"), std::string::npos) << later;  // the transmit times are back
  close(master);
}

}  // namespace
}  // namespace trov

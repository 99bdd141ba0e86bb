// Two stations in two processes on one channel (the channel tool), each
// through the real serial code on its own pseudo-terminal: they hear each
// other, put each other on the map and exchange a message. Each process runs
// the whole station under the scenario runner on a clock paced to real time
// (ten times faster), so the two keep step with each other and the channel.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "link_support.h"

namespace trov {
namespace {

using namespace testing;

#ifdef TROV_CHANNEL_TOOL
constexpr double kPace = 10;  // station seconds per real second

// The headless platform whose virtual clock runs no faster than PACE times
// real time: each tick waits for its share of real time.
class PacedPlatform : public HeadlessPlatform {
 public:
  PacedPlatform(std::string dir, double pace) : HeadlessPlatform(std::move(dir)), pace_(pace) {}
  void Wait(double maxSeconds) override {
    HeadlessPlatform::Wait(maxSeconds);
    using namespace std::chrono;
    if (!started_) {
      started_ = true;
      real0_ = steady_clock::now();
      virt0_ = clock().Now();
    }
    auto due = real0_ + duration_cast<steady_clock::duration>(duration<double>((clock().Now() - virt0_) / pace_));
    std::this_thread::sleep_until(due);
    // the message line of the screen, each time it changes
    std::string row = screen().RowText(23);
    if (row != lastRow23_) shown += (lastRow23_ = row) + "\n";
  }
  std::string shown;

 private:
  double pace_;
  bool started_ = false;
  std::chrono::steady_clock::time_point real0_;
  double virt0_ = 0;
  std::string lastRow23_;
};

// One station in a child process: SCRIPT run on the pty at PTY, in DIR; what
// it prints goes to DIR/out.txt.
pid_t StartStation(const std::string& dir, const std::string& pty, const std::string& script) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int code = 0;
  {
    PacedPlatform pf(dir, kPace);
    PortOpener tty = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
      return OpenSerialSpec(pty, baud, buf, pf.clock(), e);
    };
    std::unique_ptr<Station> st;
    std::string out = RunWithPort(pf, script, tty, &st);
    std::ofstream(dir + "/out.txt") << out;
    std::ofstream(dir + "/shown.txt") << pf.shown;
    code = ::testing::Test::HasFailure() ? 1 : 0;
  }
  _exit(code);
}

int Finish(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A second station: the default fixture with another call and position.
void SecondStation(const TempDir& d) {
  DefaultFixture(d);
  std::string cfg = d.Read("CFIG504.TRV");
  cfg.replace(0, cfg.find('\n'), "N0BBB     231200 z231200/3902.00N/07631.00W-TROV second station");
  d.Write("CFIG504.TRV", cfg);
}

struct PairRun {
  std::string outA, outB, shownB, air;
};

// Line N of a station's configuration file becomes TEXT (lines are added up to it).
void SetConfigLine(const TempDir& d, size_t n, const std::string& text) {
  std::string cfg = d.Read("CFIG504.TRV");
  std::vector<std::string> lines;
  for (size_t p = 0, e; p < cfg.size(); p = e + 1) {
    e = cfg.find('\n', p);
    if (e == std::string::npos) e = cfg.size();
    lines.push_back(cfg.substr(p, e - p));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  }
  if (lines.size() < n) lines.resize(n);
  lines[n - 1] = text;
  cfg.clear();
  for (const auto& l : lines) cfg += l + "\r\n";
  d.Write("CFIG504.TRV", cfg);
}

// Station A (N0CALL) and station B (N0BBB) on one channel, each running its
// script; ADJUST may change their data folders first.
PairRun RunPair(const std::string& scriptA, const std::string& scriptB,
                const std::function<void(const TempDir&, const TempDir&)>& adjust = nullptr) {
  TempDir a, b, ch;
  DefaultFixture(a);
  SecondStation(b);
  if (adjust) adjust(a, b);
  const std::string pa = ch.path() + "/a", pb = ch.path() + "/b";
  auto channel = std::make_unique<ChannelProcess>(
      std::vector<std::string>{"--pty", pa, "--pty", pb, "--log", ch.path() + "/air.log", "--duration", "120"});
  for (int i = 0; i < 400 && !(std::filesystem::exists(pa) && std::filesystem::exists(pb)); ++i) usleep(5000);
  EXPECT_TRUE(std::filesystem::exists(pa) && std::filesystem::exists(pb));
  pid_t sa = StartStation(a.path(), pa, scriptA);
  pid_t sb = StartStation(b.path(), pb, scriptB);
  EXPECT_EQ(Finish(sa), 0);
  EXPECT_EQ(Finish(sb), 0);
  channel.reset();
  return {a.Read("out.txt"), b.Read("out.txt"), b.Read("shown.txt"), ch.Read("air.log")};
}

// The channel's seconds (the number that starts each air log line) of the
// lines that contain TEXT.
std::vector<double> TimesOnAir(const std::string& air, const std::string& text) {
  std::vector<double> at;
  std::istringstream in(air);
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) at.push_back(std::stod(line));
  return at;
}

TEST(TwoStations, EachHearsTheOtherThroughTheChannel) {
  const std::string script = "clock 2026-12-23 12:00:00\nrun 40\ndump latest\ndump plist\n";
  PairRun r = RunPair(script, script);
  // each station's start-up queries went over the channel, and the other heard them
  EXPECT_NE(r.air.find(" N0CALL>TROV,RELAY:?TROV?\n"), std::string::npos) << r.air;
  EXPECT_NE(r.air.find(" N0BBB>TROV,RELAY:?TROV?\n"), std::string::npos) << r.air;
  EXPECT_NE(r.outA.find("|N0BBB "), std::string::npos) << r.outA;
  EXPECT_NE(r.outB.find("|N0CALL "), std::string::npos) << r.outB;
  // and each is on the other's map with its position
  EXPECT_NE(r.outA.find("/3902.00N/07631.00W-TROV second station\n"), std::string::npos) << r.outA;
  EXPECT_NE(r.outB.find("/3858.80N/07628.80W-TROV test station\n"), std::string::npos) << r.outB;
}

// A writes a message to B; B stores, shows and acknowledges it; A marks it
// acknowledged and sends it no more. How many copies go out before the ack
// depends on how busy the machine is; after the ack is on the air one more
// at the most (one that was on its way as the ack came).
TEST(TwoStations, AMessageIsAcknowledgedAndNotSentAgain) {
  PairRun r = RunPair(
      "clock 2026-12-23 12:00:00\nrun 20\ndo message-write N0BBB Meet at the club at 8\nrun 120\n"
      "dump msgout\ndump plist\n",
      "clock 2026-12-23 12:00:00\nrun 140\ndump msgin\ndump plist\n");
  EXPECT_NE(r.outB.find("== msgin\n1|N0CALL   :Meet at the club at 8{1\n"), std::string::npos) << r.outB;
  EXPECT_NE(r.shownB.find("Fm N0CALL   :Meet at the club at 8"), std::string::npos) << r.shownB;
  EXPECT_NE(r.outA.find("== msgout\n1|N0BBB    *ACK* "), std::string::npos) << r.outA;
  const auto sent = TimesOnAir(r.air, " N0CALL>TROV,RELAY::N0BBB    :Meet at the club at 8{1");
  const auto acks = TimesOnAir(r.air, " N0BBB>TROV,RELAY::N0CALL   :ack1");
  ASSERT_GE(sent.size(), 1u) << r.air;
  ASSERT_GE(acks.size(), 1u) << r.air;
  EXPECT_LE(std::count_if(sent.begin(), sent.end(), [&](double t) { return t > acks.front(); }), 1) << r.air;
  // and each station is on the other's map
  EXPECT_NE(r.outA.find("/3902.00N/07631.00W-TROV second station\n"), std::string::npos) << r.outA;
  EXPECT_NE(r.outB.find("/3858.80N/07628.80W-TROV test station\n"), std::string::npos) << r.outB;
}

// An object at typed coordinates (INPUT POSITION, EnterL/L) with a comment.
std::string AddObjectKeys(const std::string& lat, const std::string& lon, const std::string& name,
                          const std::string& comment) {
  return "key I\nkey E\ntype " + lat + "\ntype " + lon + "\ntype " + name + "\nkey Enter\ntype\ntype\ntype " +
         comment + "\ntype\ntype y\n";
}

// A in today's forms on UTC, B in the old forms: each sends a position, an
// object and a message; each puts the other's station and object on its map,
// stores the other's message and acknowledges it.
TEST(TwoStations, TodaysFormsAndTheOldFormsUnderstandEachOther) {
  PairRun r = RunPair(
      "clock 2026-12-23 12:00:00\nrun 15\n" + AddObjectKeys("3855.00N", "07642.00W", "OBJA", "object of A") +
          "run 5\ndo message-write N0BBB Hello from today\nrun 120\ndump msgout\ndump msgin\ndump plist\n",
      "clock 2026-12-23 12:00:00\nrun 15\n" + AddObjectKeys("3905.00N", "07620.00W", "OBJB", "object of B") +
          "run 5\ndo message-write N0CALL Hello from the old days\nrun 120\ndump msgout\ndump msgin\ndump plist\n",
      [](const TempDir& a, const TempDir& b) {
        SetConfigLine(a, 28, " 0 ");   // UTC: the own report carries "z"
        SetConfigLine(b, 36, "-1 ");  // the old forms
      });
  // on the air, each in its forms
  EXPECT_GE(TimesOnAir(r.air, " N0CALL>TROV,RELAY:@231200z3858.80N/07628.80W-TROV test station").size(), 1u) << r.air;
  EXPECT_GE(TimesOnAir(r.air, " N0CALL>TROV,RELAY:;OBJA     *").size(), 1u) << r.air;
  EXPECT_GE(TimesOnAir(r.air, " N0CALL>TROV,RELAY:>").size(), 1u) << r.air;
  EXPECT_GE(TimesOnAir(r.air, " N0BBB>TROV,RELAY:@231200/3902.00N/07631.00W-TROV second station").size(), 1u) << r.air;
  EXPECT_GE(TimesOnAir(r.air, " N0BBB>TROV,RELAY:OBJB     *231200/").size(), 1u) << r.air;
  EXPECT_EQ(TimesOnAir(r.air, " N0BBB>TROV,RELAY:;").size(), 0u) << r.air;
  // each on the other's map, with its object
  EXPECT_NE(r.outA.find("/3902.00N/07631.00W-TROV second station\n"), std::string::npos) << r.outA;
  EXPECT_NE(r.outA.find("|OBJB "), std::string::npos) << r.outA;
  EXPECT_NE(r.outA.find("3905.00N/07620.00W/object of B"), std::string::npos) << r.outA;
  EXPECT_NE(r.outB.find("3858.80N/07628.80W-TROV test station\n"), std::string::npos) << r.outB;
  EXPECT_NE(r.outB.find("|OBJA "), std::string::npos) << r.outB;
  EXPECT_NE(r.outB.find("3855.00N/07642.00W/object of A"), std::string::npos) << r.outB;
  // the messages arrived and were acknowledged both ways
  EXPECT_GE(TimesOnAir(r.air, " N0CALL>TROV,RELAY::N0BBB    :Hello from today{1").size(), 1u) << r.air;
  EXPECT_GE(TimesOnAir(r.air, " N0BBB>TROV,RELAY:N0CALL   :Hello from the old days{1").size(), 1u) << r.air;
  EXPECT_NE(r.outB.find("== msgin\n1|N0CALL   :Hello from today{1\n"), std::string::npos) << r.outB;
  EXPECT_NE(r.outA.find("== msgin\n1|N0BBB    :Hello from the old days{1\n"), std::string::npos) << r.outA;
  EXPECT_NE(r.outA.find("== msgout\n1|N0BBB    *ACK* "), std::string::npos) << r.outA;
  EXPECT_NE(r.outB.find("== msgout\n1|N0CALL   *ACK* "), std::string::npos) << r.outB;
}
#endif

}  // namespace
}  // namespace trov

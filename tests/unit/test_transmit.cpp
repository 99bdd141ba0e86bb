// The transmit scheduler under the virtual clock: what goes out, and when.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/mainloop.h"
#include "core/scenario.h"
#include "rx_support.h"
#include "transmit/transmit.h"

namespace trov {
namespace {

// A station whose pipe notes the clock second of every write; Run drives the
// real main loop (its 5-second task runs the transmitter).
struct TxRig : testing::RxStation {
  struct Sent {
    double at;  // seconds after the rig started
    std::string text;
  };
  std::vector<Sent> sent;
  double start;

  TxRig() {
    tnc->StampWrites(&pf.clock());
    start = st.Clock();
    st.tx.BeaconNextTime = st.tx.PositNextTime = start + 2;
    st.core.StartupQueries = 2;
  }
  void Run(double seconds) {
    const double end = pf.clock().Now() + seconds;
    while (pf.clock().Now() < end) {
      MainLoopPass(st);
      pf.Wait(kTickSeconds);
    }
    Collect();
  }
  void Collect() {
    std::vector<std::pair<size_t, double>> stamps;
    std::vector<double> ends;
    const std::string bytes = tnc->TakeSent(&stamps);
    auto lines = SentLines(bytes, &stamps, &ends);
    for (size_t i = 0; i < lines.size(); ++i) sent.push_back({ends[i] - start, lines[i]});
  }
  // Send times of the lines that begin with prefix.
  std::vector<double> Times(const std::string& prefix) const {
    std::vector<double> t;
    for (const auto& s : sent)
      if (s.text.rfind(prefix, 0) == 0) t.push_back(s.at);
    return t;
  }
  int Count(const std::string& prefix) const { return static_cast<int>(Times(prefix).size()); }
  void AddMessage(const std::string& line) {
    auto& t = st.t;
    t.MsgOutCount += 1;
    const size_t j = static_cast<size_t>(t.MsgOutCount);
    t.MsgOutList[j] = line;
    t.MsgPeriod[j] = 8;
    t.MsgNextTime[j] = st.Clock() - 1;
  }
};

std::vector<double> Gaps(const std::vector<double>& times) {
  std::vector<double> g;
  for (size_t i = 1; i < times.size(); ++i) g.push_back(times[i] - times[i - 1]);
  return g;
}

// Each gap is its period, stretched to the next 5-second cycle at most (and
// by the command replies a beacon pass in the same cycle waits for).
void ExpectRhythm(const std::vector<double>& times, const std::vector<double>& periods,
                  double slack) {
  auto gaps = Gaps(times);
  ASSERT_GE(gaps.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i) {
    EXPECT_GE(gaps[i], periods[i]) << "gap " << i;
    EXPECT_LT(gaps[i], periods[i] + slack) << "gap " << i;
  }
}

const char* kOwnPosit = "z231000/3858.80N/07628.80W";

TEST(TransmitRhythm, StartupBeaconAndChangedPosition) {
  TxRig r;
  r.Run(3 * 3600);
  const auto beacon = r.Times("z231000/TROV 5.04 on line.");
  ASSERT_FALSE(beacon.empty());
  EXPECT_GE(beacon[0], 2);
  EXPECT_LT(beacon[0], 2 + 10);
  ExpectRhythm(beacon, {242, 486, 750, 750, 750}, 10);
  // the first position counts as changed: 8 s, then doubling plus 2 up to 750
  std::vector<double> positOnly;
  for (const auto& s : r.sent)
    if (s.text.find("/3858.80N/07628.80W-own station") != std::string::npos) positOnly.push_back(s.at);
  ExpectRhythm(positOnly, {8, 18, 38, 78, 158, 318, 638, 750, 750}, 10);
  // the TNC learns the position once, in the beacon pass after the change
  ASSERT_EQ(r.Count("BT "), 1);
  EXPECT_GT(r.Times("BT ")[0], beacon[0]);
  EXPECT_LT(r.Times("BT ")[0], beacon[1]);
  for (const auto& s : r.sent) {
    if (s.text.rfind("BT ", 0) == 0) {
      EXPECT_EQ(s.text, std::string("BT ") + kOwnPosit + "/TROV off. TNC only");
    }
  }
  // the two start-up queries, in two 5-second tasks one after the other
  auto q = r.Times("?TROV?");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_GE(q[1] - q[0], 5);
  EXPECT_LT(q[1] - q[0], 11);
}

TEST(TransmitRhythm, MaxPeriodCapsEveryPeriod) {
  TxRig r;
  r.st.cfg.MaxPeriod = 300;
  r.AddMessage("W1ABC    :hello{1");
  r.Run(3600);
  ExpectRhythm(r.Times("z231000/TROV"), {242, 300, 300, 300}, 10);
  EXPECT_EQ(r.st.tx.BeaconPeriod, 300);
  EXPECT_EQ(r.st.tx.PositPeriod, 300);
  EXPECT_EQ(r.st.t.MsgPeriod[1], 300);
}

TEST(TransmitMessages, NewMessageRepeatsOnItsDecayingPeriod) {
  TxRig r;
  r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = r.start + 100000;  // quiet otherwise
  r.AddMessage("W1ABC    :first{1");
  r.AddMessage("W1ABC    :second{2");
  r.AddMessage("K2XYZ    :other{3");
  r.Run(400);
  // 14, 23, 36.5, 56.75 ...: half as long again plus 2 s each time
  ExpectRhythm(r.Times("W1ABC    :first{1"), {14, 23, 36.5, 56.75, 87.125}, 5.5);
  ExpectRhythm(r.Times("K2XYZ    :other{3"), {14, 23, 36.5}, 5.5);
  // only the first pending message to an addressee is served
  EXPECT_EQ(r.Count("W1ABC    :second{2"), 0);
  // acknowledged: the first is never sent again, the second goes out
  PutCols(r.st.t.MsgOutList[1], 10, "*ACK* ");
  const int firstBefore = r.Count("W1ABC    :first");
  r.Run(60);
  EXPECT_EQ(r.Count("W1ABC    :first"), firstBefore);
  EXPECT_EQ(r.Count("W1ABC    *ACK*"), 0);
  ASSERT_GE(r.Count("W1ABC    :second{2"), 2);
  EXPECT_LT(r.Times("W1ABC    :second{2")[0], 400 + 6);
}

TEST(TransmitPosition, NoPositionYetIsNeverSentNorGivenToTheTnc) {
  TxRig r;
  PutCols(r.st.t.PList[0], 26, "0000.00N/00000.00W");
  r.Run(600);
  for (const auto& s : r.sent) EXPECT_EQ(s.text.find("0000.00N"), std::string::npos) << s.text;
  EXPECT_EQ(r.Count("BT "), 0);
  EXPECT_GE(r.Count("z231000/TROV"), 2);  // the beacon still goes
  // the period decays as if it had been sent: 8, 18, 38, 78, 158, 318
  EXPECT_EQ(r.st.tx.PositPeriod, 318);
}

TEST(TransmitBeacon, PacketHeardWhileWaitingForACommandReplyReachesTheIntake) {
  // the TNC prints a packet where the reply to Ctrl-C would be: on a line of
  // its own, or straight behind the prompts it printed
  for (const char* tnc : {"W1ABC>TROV,RELAY*:Hello from the bay\rcmd:\r",
                          "\r\ncmd:cmd:W1ABC>TROV,RELAY*:Hello from the bay\r"}) {
    TxRig r;
    r.st.tx.PositNextTime = r.start + 100000;
    r.tnc->Feed(tnc);
    r.st.tx.BeaconNextTime = r.st.Clock() - 1;
    TransmitCycle(r.st);
    EXPECT_EQ(r.L("W1ABC"), "W1ABC     231000 Hello from the bay") << tnc;
    EXPECT_EQ(r.st.t.LHeader[1].substr(0, 18), "W1ABC>TROV,RELAY*:") << tnc;
    EXPECT_TRUE(r.st.tnc.HeldLines.empty());
    // and the prompt was still taken as the reply
    EXPECT_EQ(RTrim(r.st.scr().RowText(1)).find("*TNC not respondng*"), std::string::npos) << tnc;
  }
}

TEST(TransmitToGo, ValueFormat) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{5, "5"}, {42, "42"}, {0, "0"}, {-3, "3"}, {-42, "42"}, {98, "98"},
               {99, "1m"}, {119, "1m"}, {120, "2m"}, {599, "9m"}, {600, ">9"}, {5000, ">9"}};
  for (const auto& c : cases) EXPECT_EQ(ToGoValue(c.x), c.text) << c.x;
}

}  // namespace
}  // namespace trov

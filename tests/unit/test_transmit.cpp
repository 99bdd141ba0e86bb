// The transmit scheduler under the virtual clock: what goes out, and when.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/mainloop.h"
#include "core/script_actions.h"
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
  // Send times of the lines that hold part anywhere (the beacon's status
  // carries the time it goes out).
  std::vector<double> TimesWith(const std::string& part) const {
    std::vector<double> t;
    for (const auto& s : sent)
      if (s.text.find(part) != std::string::npos) t.push_back(s.at);
    return t;
  }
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

const char* kOwnPosit = "@231000z3858.80N/07628.80W";
const char* kBeacon = "zTROV 5.04 on line.";

TEST(TransmitRhythm, StartupBeaconAndChangedPosition) {
  TxRig r;
  r.Run(3 * 3600);
  const auto beacon = r.TimesWith(kBeacon);
  ASSERT_FALSE(beacon.empty());
  EXPECT_GE(beacon[0], 2);
  EXPECT_LT(beacon[0], 2 + 10);
  ExpectRhythm(beacon, {242, 486, 750, 750, 750}, 10);
  // the first position counts as changed: 8 s, then doubling plus 2 up to 750
  std::vector<double> positOnly;
  for (const auto& s : r.sent)
    if (s.text.find("3858.80N/07628.80W-own station") != std::string::npos) positOnly.push_back(s.at);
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
  ExpectRhythm(r.TimesWith(kBeacon), {242, 300, 300, 300}, 10);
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
  ExpectRhythm(r.Times(":W1ABC    :first{1"), {14, 23, 36.5, 56.75, 87.125}, 5.5);
  ExpectRhythm(r.Times(":K2XYZ    :other{3"), {14, 23, 36.5}, 5.5);
  // only the first pending message to an addressee is served
  EXPECT_EQ(r.Count(":W1ABC    :second{2"), 0);
  // acknowledged: the first is never sent again, the second goes out
  PutCols(r.st.t.MsgOutList[1], 10, "*ACK* ");
  const int firstBefore = r.Count(":W1ABC    :first");
  r.Run(60);
  EXPECT_EQ(r.Count(":W1ABC    :first"), firstBefore);
  EXPECT_EQ(r.Count(":W1ABC    *ACK*"), 0);
  ASSERT_GE(r.Count(":W1ABC    :second{2"), 2);
  EXPECT_LT(r.Times(":W1ABC    :second{2")[0], 400 + 6);
}

TEST(TransmitPosition, NoPositionYetIsNeverSentNorGivenToTheTnc) {
  TxRig r;
  PutCols(r.st.t.PList[0], 26, "0000.00N/00000.00W");
  r.Run(600);
  for (const auto& s : r.sent) EXPECT_EQ(s.text.find("0000.00N"), std::string::npos) << s.text;
  EXPECT_EQ(r.Count("BT "), 0);
  EXPECT_GE(r.TimesWith(kBeacon).size(), 2u);  // the beacon still goes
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

// An own object in the P-list, as the object entry leaves it.
void AddOwnObject(TxRig& r, double next, double period) {
  auto& t = r.st.t;
  t.PCount = 1;
  t.PList[1] = PadCut("EOC       231000 +231000/3855.00N/07642.00Wh field hospital", kPRecLen);
  t.ObjNextTime[1] = next;
  t.ObjPeriod[1] = period;
}

TEST(TransmitForced, XWithTransmissionOffSendsEverythingOnceAndKeepsTheSchedule) {
  TxRig r;
  r.st.cfg.XmtOn = false;
  r.Run(60);  // transmission off: nothing goes out by itself
  EXPECT_TRUE(r.sent.empty());
  EXPECT_NE(r.st.scr().RowText(1).find(" OFF! "), std::string::npos);
  const double now = r.st.Clock();
  r.st.tx.BeaconNextTime = now + 500;
  r.st.tx.BeaconPeriod = 242;
  r.st.tx.PositPeriod = 38;
  r.st.tx.LastSentPosit = RTrim(Mid(r.st.t.PList[0], 18));
  AddOwnObject(r, now + 300, 23);
  r.AddMessage("W1ABC    :hello{1");
  r.st.t.MsgNextTime[1] = now + 200;
  r.st.t.MsgPeriod[1] = 36.5;
  ASSERT_TRUE(RunAction(r.st, "transmit-all"));
  r.Collect();
  EXPECT_EQ(r.Count(">231000zTROV 5.04 on line."), 1);
  EXPECT_EQ(r.Count("@231000z3858.80N/07628.80W-own station"), 1);
  EXPECT_EQ(r.Count(";EOC      *231000z3855.00N/07642.00Wh field hospital"), 1);
  EXPECT_EQ(r.Count(":W1ABC    :hello{1"), 1);
  // beacon, objects and messages keep their periods and next times
  EXPECT_EQ(r.st.tx.BeaconNextTime, now + 500);
  EXPECT_EQ(r.st.tx.BeaconPeriod, 242);
  EXPECT_EQ(r.st.t.ObjNextTime[1], now + 300);
  EXPECT_EQ(r.st.t.ObjPeriod[1], 23);
  EXPECT_EQ(r.st.t.MsgNextTime[1], now + 200);
  EXPECT_EQ(r.st.t.MsgPeriod[1], 36.5);
  // the unchanged position keeps its period; its next time counts from now
  EXPECT_EQ(r.st.tx.PositPeriod, 38);
  EXPECT_NEAR(r.st.tx.PositNextTime, r.st.Clock() + 38, 1);
  EXPECT_TRUE(r.st.ui.CommandKey.empty());
}

TEST(TransmitForced, WithoutATncNothingIsSentAndNothingWaits) {
  TxRig r;
  r.st.cfg.TncPresent = false;
  r.st.tx.BeaconNextTime = r.st.Clock() - 1;
  const double before = r.st.Clock();
  ASSERT_TRUE(RunAction(r.st, "transmit-all"));
  r.Collect();
  EXPECT_TRUE(r.sent.empty());
  EXPECT_FALSE(r.st.cfg.XmtOn);
  EXPECT_LT(r.st.Clock() - before, 0.1);
}

TEST(TransmitForced, TSendsPendingMessagesOnlyWhileTheyAreShown) {
  TxRig r;
  r.st.cfg.XmtOn = false;
  r.AddMessage("W1ABC    :hello{1");
  r.AddMessage("W1ABC    :again{2");
  r.AddMessage("K2XYZ    *ACK* done{3");
  for (int j = 1; j <= 3; ++j) r.st.t.MsgNextTime[static_cast<size_t>(j)] = r.st.Clock() + 100;
  r.st.ui.MsgShown = false;
  ASSERT_TRUE(RunAction(r.st, "message-pass"));
  r.Collect();
  EXPECT_TRUE(r.sent.empty());
  EXPECT_TRUE(r.st.tx.MessagesPending);
  r.st.ui.MsgShown = true;
  ASSERT_TRUE(RunAction(r.st, "message-pass"));
  r.Collect();
  ASSERT_EQ(r.sent.size(), 1u);  // the first to the addressee; the acknowledged one never
  EXPECT_EQ(r.sent[0].text, ":W1ABC    :hello{1");
  EXPECT_EQ(r.st.t.MsgPeriod[1], 8);
  EXPECT_EQ(r.st.t.MsgNextTime[1], r.start + 100);
  EXPECT_TRUE(r.st.ui.CommandKey.empty());
}

TEST(TransmitMidnight, EveryNextTimeRestartsFromItsPeriod) {
  TxRig r;
  r.pf.vclock().Set(2026, 12, 23, 86400 - 10);
  r.st.RenewTimeTexts();
  r.start = r.st.Clock();
  r.st.tx.LastCycleTime = r.start;
  r.st.core.TaskTime = r.start;
  // all due well after midnight by yesterday's clock
  r.st.tx.BeaconPeriod = 486;
  r.st.tx.BeaconNextTime = r.start + 100;
  r.st.tx.PositPeriod = 158;
  r.st.tx.PositNextTime = r.start + 100;
  r.st.tx.LastSentPosit = RTrim(Mid(r.st.t.PList[0], 18));
  AddOwnObject(r, r.start + 100, 56.75);
  r.AddMessage("W1ABC    :hello{1");
  r.st.t.MsgPeriod[1] = 87.125;
  r.st.t.MsgNextTime[1] = r.start + 100;
  r.Run(600);
  struct Case {
    const char* prefix;
    double afterMidnight;
  } cases[] = {{kBeacon, 486}, {";EOC      *", 56.75}, {":W1ABC    :hello", 87.125}};
  for (const auto& c : cases) {
    const auto t = r.TimesWith(c.prefix);
    ASSERT_FALSE(t.empty()) << c.prefix;
    // the send times are clock seconds less the start: after midnight, add it back
    EXPECT_GE(t[0] + r.start, c.afterMidnight) << c.prefix;
    EXPECT_LT(t[0] + r.start, c.afterMidnight + 10) << c.prefix;
  }
  std::vector<double> posit;
  for (const auto& s : r.sent)
    if (s.text.find("3858.80N/") != std::string::npos) posit.push_back(s.at);
  ASSERT_FALSE(posit.empty());
  EXPECT_GE(posit[0] + r.start, 158);
  EXPECT_LT(posit[0] + r.start, 168);
}

TEST(TransmitQuery, RescheduleBringsTheNextTimesForwardWithoutTouchingPeriods) {
  TxRig r;
  const double now = r.st.Clock();
  AddOwnObject(r, now + 500, 87.125);
  r.AddMessage("W1ABC    :one{1");
  r.AddMessage("K2XYZ    :two{2");
  r.st.t.MsgNextTime[1] = now + 500;
  r.st.t.MsgNextTime[2] = now + 3;  // already sooner: left alone
  r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = now + 700;
  r.st.tx.BeaconPeriod = 750;
  RescheduleForQuery(r.st, 0);  // directed query on VHF: 5 s
  EXPECT_EQ(r.st.tx.BeaconNextTime, now + 5);
  EXPECT_EQ(r.st.tx.PositNextTime, now + 5);
  EXPECT_EQ(r.st.t.ObjNextTime[1], now + 10 + 1);
  EXPECT_EQ(r.st.t.MsgNextTime[1], now + 10 + 2);
  EXPECT_EQ(r.st.t.MsgNextTime[2], now + 3);
  EXPECT_EQ(r.st.tx.BeaconPeriod, 750);
  EXPECT_EQ(r.st.t.ObjPeriod[1], 87.125);
  // a general query spreads the answers over a minute (two on HF)
  for (int hf = 0; hf < 2; ++hf) {
    r.st.core.PeriodFactor = hf ? 2 : 1;
    const double b = r.st.core.PeriodFactor;
    bool varied = false;
    double first = -1;
    for (int i = 0; i < 40; ++i) {
      r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = now + 900;
      RescheduleForQuery(r.st, 1);
      const double d = r.st.tx.BeaconNextTime - now;
      EXPECT_GE(d, 5 * b);
      EXPECT_LT(d, 5 * b + 60 * b);
      EXPECT_EQ(d, std::floor(d));
      if (first < 0) first = d;
      varied = varied || d != first;
    }
    EXPECT_TRUE(varied);
  }
  // a flood of queries never pushes what is nearly due further back
  r.st.core.PeriodFactor = 1;
  r.st.tx.BeaconNextTime = now + 2;
  r.st.tx.PositNextTime = now + 4;
  for (int i = 0; i < 100; ++i) RescheduleForQuery(r.st, 1);
  EXPECT_EQ(r.st.tx.BeaconNextTime, now + 2);
  EXPECT_EQ(r.st.tx.PositNextTime, now + 4);
}

TEST(TransmitNotice, GateInAVhfPathIsWarnedAboutButStillSent) {
  struct Case {
    bool hf;
    const char* path;
    bool warned;
  } cases[] = {{false, "RELAY,GATE", true}, {false, "RELAY,WIDE", false}, {true, "GATE", false}};
  for (const auto& c : cases) {
    TxRig r;
    r.st.cfg.BandHF = c.hf;
    r.st.cfg.UnprotoPath = c.path;
    r.pf.TakeTones();
    SendingNotice(r.st);
    EXPECT_EQ(RTrim(r.st.scr().RowText(1)).substr(59), " Sending to TNC") << c.path;
    const bool warned = r.st.scr().RowText(10).find("You have GATE included in your VHF path!") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.path;
    if (c.warned) {
      EXPECT_EQ(RTrim(r.st.scr().RowText(17)).substr(16), " onto VHF.  The net will choke if VHFers use it.");
    }
    EXPECT_EQ(r.pf.TakeTones().size(), c.warned ? 3u : 1u) << c.path;  // the tick, and two beeps
  }
}

TEST(TransmitToGo, BoxShowsEachValueAndTheClock) {
  TxRig r;
  const double now = r.st.Clock();
  auto& x = r.st.tx;
  x.BeaconNextTime = now + 42.5;
  x.PositNextTime = now - 3;
  x.ObjectsActive = true;
  x.ObjToGoTime = now + 150;
  r.AddMessage("W1ABC    :one{1");
  x.MessagesPending = true;
  x.MsgToGoTime = now + 700;
  ShowToGo(r.st);
  EXPECT_EQ(RTrim(r.st.scr().RowText(1)).substr(51), "At 1000z ToGo:B42 P3 O2m M>9");
  x.ObjectsActive = false;
  x.MessagesPending = false;
  r.st.cfg.XmtOn = false;
  r.st.cfg.UtcOffset = -5;
  ShowToGo(r.st);
  EXPECT_EQ(RTrim(r.st.scr().RowText(1)).substr(51), "At 1000  OFF! B42 P3");
  // a tracked station is announced in the same row
  r.st.t.TrackIndex = 3;
  ShowToGo(r.st);
  EXPECT_EQ(r.st.scr().RowText(1).substr(22, 23), " AUTO-TRACK MODE IS ON ");
}

TEST(TransmitObjects, WhichEntriesGoOutAndHow) {
  struct Case {
    char type;
    bool uplinks, netcon;
    bool old;
    const char* sent;  // "" when the entry is not sent
  } cases[] = {
      {'+', true, false, false, ";EOC      *231000z3855.00N/07642.00Wh field hospital"},
      {'+', true, false, true, "EOC      *231000/3855.00N/07642.00Wh field hospital"},
      {'_', true, false, false, ";EOC      _231000z3855.00N/07642.00Wh field hospital"},  // deleted
      {'_', true, false, true, "EOC      _231000/3855.00N/07642.00Wh field hospital"},
      {'*', true, false, false, ""},  // another station's object
      {'*', true, true, false, ";EOC      *231000z3855.00N/07642.00Wh field hospital"},  // NETCON
      {'*', true, true, true, "EOC      *231000/3855.00N/07642.00Wh field hospital"},
      {'+', false, false, false, ""},  // uplinks off
      {'/', true, true, false, ""},    // a station, not an object
  };
  for (const auto& c : cases) {
    TxRig r;
    r.st.cfg.OldForms = c.old;
    r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = r.start + 100000;
    AddOwnObject(r, r.start - 1, 5);
    r.st.t.PList[1][17] = c.type;
    r.st.cfg.UplinksOn = c.uplinks;
    r.st.tx.NetconOn = c.netcon;
    r.st.ui.CommandKey.clear();
    TransmitCycle(r.st);
    r.Collect();
    const std::string what = std::string(1, c.type) + (c.uplinks ? " up" : "") + (c.netcon ? " netcon" : "") +
                             (c.old ? " old" : "");
    if (*c.sent) {
      ASSERT_EQ(r.sent.size(), 1u) << what;
      EXPECT_EQ(r.sent[0].text, c.sent) << what;
      EXPECT_EQ(r.st.t.ObjPeriod[1], 9.5) << what;  // 1.5 x 5 + 2
      EXPECT_TRUE(r.st.tx.ObjectsActive);
    } else {
      EXPECT_TRUE(r.sent.empty()) << what;
      EXPECT_FALSE(r.st.tx.ObjectsActive) << what;
    }
  }
}

TEST(TransmitObjects, AHeardObjectRetransmittedCannotCommandTheTnc) {
  TxRig r;
  r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = r.start + 100000;
  r.st.tx.NetconOn = true;
  // another station's object whose comment hides a Ctrl-C and a TNC command
  r.Hear("W1ABC>TROV:EVIL     *231000/3855.00N/07642.00Wh\x03" "BT pwned");
  const int j = FindP(r.st.t, StationKey("EVIL"));
  ASSERT_GT(j, 0) << r.Label();
  r.st.t.ObjNextTime[static_cast<size_t>(j)] = r.st.Clock() - 1;
  TransmitCycle(r.st);
  r.Collect();
  ASSERT_EQ(r.sent.size(), 1u);
  EXPECT_EQ(r.sent[0].text.find('^'), std::string::npos) << r.sent[0].text;
  EXPECT_EQ(r.sent[0].text.rfind(";EVIL     *231000z3855.00N/07642.00Wh", 0), 0u) << r.sent[0].text;
}

TEST(TransmitObjects, EnteredObjectRepeatsOnItsPeriodAndTheToGoBoxFollows) {
  TxRig r;
  r.st.tx.BeaconNextTime = r.st.tx.PositNextTime = r.start + 100000;
  AddOwnObject(r, r.start - 1, 5);
  r.Run(200);
  // 9.5, 16.25, 26.375, 41.5625 ...: half as long again plus 2 s
  // (each send waits 0.6 s for the notice and the pause, so the stretch can reach 5.7 s)
  ExpectRhythm(r.Times(";EOC      *"), {9.5, 16.25, 26.375, 41.5625, 64.34375}, 6);
  EXPECT_NEAR(r.st.tx.ObjToGoTime, r.st.t.ObjNextTime[1], 1e-9);
}

TEST(TransmitPosition, StampRefreshAndPeriodRules) {
  struct Case {
    const char* name;
    const char* tail;  // the own record from column 44
    bool gps, wx;
    bool refreshed;
    double periodAfterChange, periodUnchanged;
  } cases[] = {
      {"fixed station", "-own station", false, false, true, 8, 18},
      {"moving", ">090/025 mobile", false, false, false, 8, 18},
      {"weather", "_090/005/T040", false, false, false, 600, 600},
      {"automatic weather", "_090/005/T040(auto)", false, false, true, 600, 600},
      {"GPS", "-own station", true, false, false, 600, 18},
  };
  for (const auto& c : cases) {
    TxRig r;
    r.st.tx.BeaconNextTime = r.start + 100000;
    r.st.t.PList[0] = PadCut(Left(r.st.t.PList[0], 43) + c.tail, kPRecLen);
    r.st.cfg.GpsMode = c.gps;
    r.st.cfg.WxMode = std::string(c.tail).find("_") == 0;
    r.At(10, 7);  // a later minute than the record's stamp
    r.st.tx.PositNextTime = r.st.Clock() - 1;
    TransmitCycle(r.st);
    r.Collect();
    ASSERT_EQ(r.sent.size(), 1u) << c.name;
    EXPECT_EQ(Left(r.sent[0].text, 8), c.refreshed ? "@231007z" : "@231000z") << c.name;
    EXPECT_EQ(Cols(r.st.t.PList[0], 11, 16), c.refreshed ? "231007" : "231000") << c.name;
    EXPECT_EQ(r.st.tx.PositPeriod, c.periodAfterChange) << c.name;
    // the same again, at most a new time stamp: unchanged
    r.At(10, 9);
    r.st.tx.PositPeriod = 8;
    r.st.tx.PositNextTime = r.st.Clock() - 1;
    TransmitCycle(r.st);
    EXPECT_EQ(r.st.tx.PositPeriod, c.periodUnchanged) << c.name;
    EXPECT_EQ(r.st.tx.PendingTncCommand.rfind("BT ", 0), 0u) << c.name;  // from the first change only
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

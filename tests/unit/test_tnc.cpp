// The TNC link: pauses on the clock, the reply reader, the command-mode
// check, the shared-port switching and the initialization notices.
#include <gtest/gtest.h>

#include <vector>

#include "core/basic.h"
#include "rx_support.h"
#include "platform/simtnc.h"
#include "core/mainloop.h"
#include "receive/intake.h"
#include "tnc/tnc.h"

namespace trov {
namespace {

using testing::RxStation;

// Runs one pause and returns how far the station's clock moved. It subtracts Now() and not
// Seconds(), because Now() runs on over midnight while Seconds() starts again from 0.
double Elapsed(RxStation& s, void (*pause)(Station&, double), double seconds) {
  double t0 = s.pf.clock().Now();
  pause(s.st, seconds);
  return s.pf.clock().Now() - t0;
}

TEST(TncPause, BaudScalingIsALowerBoundOnTheClock) {
  // Below 0.1 s the wait grows with 9600 over the baud rate: 0.02 s at 1200 baud becomes 0.02 x 8
  // = 0.16 s.
  struct {
    const char* baud;
    double asked, atLeast;
  } cases[] = {
      {"9600", 0.02, 0.02}, {"4800", 0.02, 0.04}, {"2400", 0.02, 0.08}, {"1200", 0.02, 0.16},
      {"300", 0.02, 0.02},  // sorts after "1200" as text
      {"1200", 0.1, 0.1},   // 0.1 s and more are never scaled
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.TncBaud = c.baud;
    double e = Elapsed(s, PacedPause, c.asked);
    // The clock moves in ticks, so a pause may overshoot its length by up to two of them but may
    // never fall short.
    EXPECT_GT(e, c.atLeast) << c.baud << " " << c.asked;
    EXPECT_LT(e, c.atLeast + 2 * kTickSeconds) << c.baud << " " << c.asked;
  }
  RxStation s;
  s.st.cfg.TncBaud = "1200";
  EXPECT_LT(Elapsed(s, PlainPause, 0.02), 0.02 + 2 * kTickSeconds);  // never scaled
}

TEST(TncPause, APauseOverMidnightWaitsItsFullLengthAfterTheWrap) {
  RxStation s;
  s.pf.vclock().Set(2026, 12, 23, 86400 - 0.3);
  double e = Elapsed(s, PlainPause, 1);
  EXPECT_GT(e, 1.0);  // restarted at the wrap: about 0.3 s before and 1 s after
  // Seconds() counts from midnight. Had the 0.3 s before the wrap been counted, the pause would
  // have ended near 0.7; a reading above 1.0 shows the full second was waited again.
  EXPECT_LT(s.pf.clock().Seconds(), 1.2);
  EXPECT_GT(s.pf.clock().Seconds(), 1.0);
}

TEST(TncReader, LinesPartsAndLeadingControls) {
  RxStation s;
  // The line feed behind the first carriage return is not part of that line's end: it leads the
  // next line and is dropped there as a control character. "third" has no carriage return, so only
  // the time-out ends it.
  s.tnc->Feed("\n\x01 cmd:\r\nsecond line\rthird");
  EXPECT_EQ(ReadTncLine(s.st, 1), " cmd:");  // control characters go, blanks stay
  EXPECT_EQ(ReadTncLine(s.st, 1), "second line");
  double t0 = s.pf.clock().Now();
  EXPECT_EQ(ReadTncLine(s.st, 1), "third");  // what arrived before the time-out
  EXPECT_GE(s.pf.clock().Now() - t0, 1.0);
  EXPECT_EQ(s.st.tnc.TncReply, "third");
  EXPECT_EQ(s.st.tnc.TncRxBuffer, "");
  s.tnc->Feed("\ncmd:");
  EXPECT_EQ(ReadTncLine(s.st, 1), "cmd:");
}

TEST(TncReader, LinesSplitOverArrivalsAreJoinedInOrder) {
  RxStation s;
  // each arrival ends inside a line while lines before it are still unread
  s.tnc->Feed("one\rtw");
  EXPECT_EQ(ReadTncLine(s.st, 1), "one");
  EXPECT_EQ(s.st.tnc.TncRxBuffer, "tw");
  EXPECT_EQ(s.st.tnc.TncRxBuffer.find('\r'), std::string::npos);
  s.tnc->Feed("o\rthr");
  EXPECT_EQ(ReadTncLine(s.st, 1), "two");
  s.tnc->Feed("ee\r\nfour\r");
  EXPECT_EQ(ReadTncLine(s.st, 1), "three");
  // Reading "three" stops at its carriage return and leaves the line feed in the buffer; it goes
  // when "four" is read.
  EXPECT_EQ(s.st.tnc.TncRxBuffer, "\nfour\r");
  EXPECT_EQ(ReadTncLine(s.st, 1), "four");
  EXPECT_TRUE(s.st.tnc.TncRxBuffer.empty());
  // a buffer set from outside is read from its start
  s.st.tnc.TncRxBuffer = "five\rsix";
  EXPECT_EQ(ReadTncLine(s.st, 1), "five");
  EXPECT_EQ(ReadTncLine(s.st, 1), "six");
}

TEST(TncReader, ARunawayDeviceCannotGrowTheBufferOrHoldTheReader) {
  RxStation s;
  // a device that sends without ever ending a line, a full buffer every tick
  s.pf.SetDeadline(s.pf.clock().Now());
  s.pf.SetHook([&] {
    s.tnc->Feed(std::string(2048 - static_cast<size_t>(s.tnc->Waiting()), 'x'));
    s.pf.SetDeadline(s.pf.clock().Now() + kTickSeconds / 2);
  });
  const double t0 = s.pf.clock().Now();
  EXPECT_EQ(ReadTncLine(s.st, 100), "");  // the overlong line is dropped, not returned in pieces
  s.pf.SetHook(nullptr);
  EXPECT_LT(s.pf.clock().Now() - t0, 2.0);  // long before the time-out
  EXPECT_LE(s.st.tnc.TncRxBuffer.size(), 4096u + 2048u);
  EXPECT_EQ(TncLineDrops(s.st).tooLong, 1u);
  // what still comes of it is skipped up to its end; the next line is whole
  s.tnc->Feed("xxxx\rW1ABC>TROV:after\r");
  EXPECT_EQ(ReadTncLine(s.st, 1), "W1ABC>TROV:after");
  EXPECT_EQ(TncLineDrops(s.st).tooLong, 1u);
}

TEST(TncReader, DroppedLinesNeverJoinTheNextOne) {
  // Each case: what comes before, then the good line; the reader must give
  // the lines before whole (or not at all) and then the good line as it came.
  struct Case {
    const char* what;
    size_t cap;                       // of the port's buffer
    std::vector<std::string> before;  // arrivals, each followed by a read
    std::vector<std::string> lines;   // the lines read meanwhile
    LineDrops drops;
  } cases[] = {
      {"a line longer than a TNC line, ended in one arrival", 8192,
       {std::string(5000, 'y') + "\r"}, {""}, {0, 1, 0}},
      {"the buffer has no room for the rest of a line the reader has begun", 2048,
       {"K1AAA>TROV:first\rW9CUT>TROV:!4903.50N/0720", std::string(3000, 'z') + "\r"},
       {"K1AAA>TROV:first"}, {1, 0, 0}},
      {"a burst the buffer has no room for: its last line is cut at the end", 2048,
       {"K1AAA>TROV:first\r" + std::string(2500, 'q') + "\r"}, {"K1AAA>TROV:first"}, {1, 0, 0}},
  };
  const std::string good = "K2GOOD>TROV:!4903.50N/07201.75W-good";
  for (const auto& c : cases) {
    RxStation s;
    s.tnc = std::make_shared<PipePort>(c.cap);
    s.st.tncPort.Open("COM1:", 9600, c.cap);
    std::vector<std::string> got;
    for (const auto& a : c.before) {
      s.tnc->Feed(a);
      if (s.st.tncPort.Waiting() > 0 || TncLineHeld(s.st)) got.push_back(ReadTncLine(s.st, 1));
    }
    EXPECT_EQ(got, c.lines) << c.what;
    s.tnc->Feed(good + "\r");
    EXPECT_EQ(ReadTncLine(s.st, 1), good) << c.what;
    EXPECT_EQ(TncLineDrops(s.st), c.drops) << c.what;
  }
}

TEST(TncReader, ATimeOutNeverGivesTwoLinesAsOne) {
  // the lines arrive just as the time runs out: the reply is the first of
  // them, not the whole buffer
  struct LatePipe : PipePort {
    VirtualClock* clock = nullptr;
    std::string late;
    bool Pump() override {
      if (!late.empty()) {
        clock->Advance(1.5);
        Feed(late);
        late.clear();
      }
      return true;
    }
  };
  RxStation s;
  auto late = std::make_shared<LatePipe>();
  late->clock = &s.pf.vclock();
  s.tnc = late;
  s.st.tncPort.Open("COM1:", 9600, 2048);
  late->late = "W1ABC>TROV:one\rK2XYZ>TROV:two\r";
  EXPECT_EQ(ReadTncLine(s.st, 1), "W1ABC>TROV:one");
  EXPECT_EQ(ReadTncLine(s.st, 1), "K2XYZ>TROV:two");
}

TEST(TncIntake, AFloodLeavesTheRestForTheNextPassOfTheLoop) {
  // more lines than one turn of the intake takes: the keys get their turn,
  // and the next pass reads on from the reader's buffer with the port empty
  RxStation s;
  s.tnc = std::make_shared<PipePort>(kTncReceiveBuffer);
  s.st.tncPort.Open("COM1:", 9600, kTncReceiveBuffer);
  std::string burst;
  const int lines = 70000;
  for (int i = 0; i < lines; ++i) burst += "K" + std::to_string(i % 50) + "AB>TO:x\r";
  s.tnc->Feed(burst);
  s.pf.PushKey("0");  // a key that does nothing
  ProcessTncInput(s.st);
  const uint64_t first = s.st.tnc.LinesRead;
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, static_cast<uint64_t>(lines));
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);  // the rest is with the reader
  MainLoopPass(s.st);
  EXPECT_EQ(s.st.tnc.LinesRead, static_cast<uint64_t>(lines));
  EXPECT_FALSE(s.pf.KeyWaiting());  // the key was read in that pass
}

TEST(TncFlush, DropsWhatWaitsOnlyWithATnc) {
  RxStation s;
  s.tnc->Feed("junk\r");
  s.st.tnc.TncRxBuffer = "old";
  s.st.cfg.TncPresent = false;
  FlushTncInput(s.st);
  // The five bytes are "junk" and its carriage return, still in the port; a flush with a TNC must
  // empty both the port and the reader's buffer.
  EXPECT_EQ(s.tnc->Waiting(), 5);
  EXPECT_EQ(s.st.tnc.TncRxBuffer, "old");
  s.st.cfg.TncPresent = true;
  FlushTncInput(s.st);
  EXPECT_EQ(s.tnc->Waiting(), 0);
  EXPECT_EQ(s.st.tnc.TncRxBuffer, "");
}

TEST(TncCommandMode, ReportsATncThatDoesNotAnswer) {
  RxStation s;
  CheckCommandMode(s.st);
  EXPECT_EQ(s.tnc->TakeSent(), "\x03\r");  // Ctrl-C, then a carriage return when nothing came
  // The notice starts at column 60. On a trimmed row shorter than 59 characters substr would
  // throw, so a missing notice ends the test with an exception.
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " *TNC not respondng*");

  RxStation ok;
  // The first carriage return makes an empty first reply, so the check sends its own and finds the
  // prompt on the second read. Without it, as in the last case below, the prompt is the first
  // reply.
  ok.tnc->Feed("\r\ncmd:\r");
  CheckCommandMode(ok.st);
  EXPECT_EQ(ok.tnc->TakeSent(), "\x03\r");
  EXPECT_EQ(RTrim(ok.st.scr().RowText(1)).substr(59), " Sending to TNC");  // the notice stays

  RxStation prompt;
  prompt.tnc->Feed("\ncmd:\r");
  CheckCommandMode(prompt.st);
  EXPECT_EQ(prompt.tnc->TakeSent(), "\x03");  // the first reply was the prompt
  EXPECT_EQ(RTrim(prompt.st.scr().RowText(1)).substr(59), " Sending to TNC");
}

TEST(TncSharedPort, DtrDropsForTheGpsAndComesBackAfterTwoSeconds) {
  RxStation s;
  s.st.cfg.InstPeriod = 30;
  s.pf.vclock().Set(2026, 12, 23, 1000);
  // The fix at 980 plus the period of 30 makes the toggle due at 1010: not at 1000, but at 1011.
  // DTR then stays down at 1012, one second on, and is back at 1013.5. That moment becomes the new
  // LastFixTime, from which the next period counts.
  s.st.tnc.LastFixTime = 980;
  SharedPortToggle(s.st);
  EXPECT_EQ(s.tnc->ModemControl(), kDtr | kRts);  // not yet due
  s.pf.vclock().Set(2026, 12, 23, 1011);
  SharedPortToggle(s.st);
  EXPECT_EQ(s.tnc->ModemControl(), kRts);
  EXPECT_EQ(s.st.tnc.DtrDropTime, 1011);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " Toggling for NMEA...");
  s.pf.vclock().Set(2026, 12, 23, 1012);
  SharedPortToggle(s.st);
  EXPECT_EQ(s.tnc->ModemControl(), kRts);
  s.pf.vclock().Set(2026, 12, 23, 1013.5);
  SharedPortToggle(s.st);
  EXPECT_EQ(s.tnc->ModemControl(), kDtr | kRts);
  EXPECT_EQ(s.st.tnc.LastFixTime, 1013.5);
  // past midnight the periods still count
  s.pf.vclock().Set(2026, 12, 24, 20);
  // Plain subtraction would give 20 - 86390, a negative age; the true one is 10 s before midnight
  // plus 20 s after, just the period of 30.
  s.st.tnc.LastFixTime = 86390;
  SharedPortToggle(s.st);
  EXPECT_EQ(s.tnc->ModemControl(), kRts);
}

// A later date does not always mean true: the fourth case is false between two true ones, so a
// single cut-off comparison would fail here.
TEST(TncInit, FormatChangeoverFromTheDate) {
  EXPECT_FALSE(AtFormatFromDate("07-31-1994"));
  EXPECT_TRUE(AtFormatFromDate("08-01-1994"));
  EXPECT_TRUE(AtFormatFromDate("01-01-1995"));
  EXPECT_FALSE(AtFormatFromDate("01-01-2000"));
  EXPECT_TRUE(AtFormatFromDate("12-23-2026"));
}

TEST(TncInit, AKamOnHfWithAnEmptyPathByteForByte) {
  RxStation s;
  s.st.cfg.TncIsKAM = true;
  s.st.cfg.BandHF = true;
  s.st.cfg.UnprotoPath = "";
  InitializeTnc(s.st);
  // The order matters: "conv" must come last, since lines after it go out as text instead of being
  // obeyed. The first literal is split because "\x03E" would be read as one hex escape.
  EXPECT_EQ(s.tnc->TakeSent(),
            "\x03" "EXP on\r" "SCR 0\r" "LFadd off\r" "AUTOLF off\r" "MCOM off\r" "MON ON\r"
            "Echo off\r" "FLow off\r" "PACLen 128\r" "MSTamp off\r" "MRPT ON\r" "HEA off\r"
            "DIGi on\r" "B E 0\r" "UN TROV via \r" "MYCALL N0CALL\r" "~a\r" "MAX 1\r" "AX25 off\r"
            "TXD 50\r" "MYA echo\r" "conv\r");
  EXPECT_EQ(s.st.tnc.MyAlias, "ECHO");
}

TEST(TncInit, PortsNoticesAndTheWideMark) {
  RxStation s;
  s.st.cfg.TncPortName = "COM2:";
  PutCols(s.st.t.PList[0], 45, "wide area TROV digi", kPRecLen);
  OpenPorts(s.st);
  EXPECT_EQ(s.st.tnc.ModemControlPort, 764);
  EXPECT_EQ(s.st.core.StartupQueries, 2);
  // Only the word "wide" is dotted out. Columns 45 to 64 hold 20 characters and the text has 19,
  // hence the blank at the end.
  EXPECT_EQ(Cols(s.st.t.PList[0], 45, 64), ".... area TROV digi ");
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), "");  // the notice is gone again
  EXPECT_EQ(s.st.tnc.MyAlias, "RELAY");
  const std::string sent = s.tnc->TakeSent();
  EXPECT_EQ(sent.find('\n'), std::string::npos);
  EXPECT_EQ(sent.back(), '\r');

  RxStation none;
  none.st.cfg.TncPresent = false;
  OpenPorts(none.st);
  EXPECT_EQ(none.tnc->Sent(), "");
  EXPECT_EQ(none.st.core.StartupQueries, 0);
}

}  // namespace
}  // namespace trov

namespace trov {
namespace {

TEST(SimTnc, CommandsQueriesAndConverseMode) {
  SimTnc sim({});
  sim.Receive("\x03", 0);
  EXPECT_EQ(sim.TakeOutput(), "\r\ncmd:");
  // A command that sets something answers with the bare prompt, a query with its value and then
  // the prompt, so these seven commands give seven prompts.
  sim.Receive("Echo off\rUN TROV via RELAY\rUN\rMYCALL N0CALL\rMYCALL\rBT hello there\rB E 0\r", 1);
  // "Echo off" is still echoed itself
  EXPECT_EQ(sim.TakeOutput(), "Echo off\r\ncmd:cmd:UNPROTO TROV VIA RELAY\r\ncmd:cmd:MYCALL N0CALL\r\ncmd:cmd:cmd:");
  EXPECT_EQ(sim.BeaconText(), "hello there");
  sim.Receive("conv\r", 2);
  EXPECT_TRUE(sim.Converse());
  sim.Receive("?TROV?\r/231200/3858.20N/07629.40W-hi\r", 3.5);
  ASSERT_EQ(sim.Transmitted().size(), 2u);
  EXPECT_EQ(sim.Transmitted()[1].text, "/231200/3858.20N/07629.40W-hi");
  EXPECT_EQ(sim.Transmitted()[1].unproto, "TROV VIA RELAY");
  EXPECT_EQ(sim.Transmitted()[1].at, 3.5);
  sim.Receive("\x03", 4);  // back to command mode, nothing sent
  EXPECT_FALSE(sim.Converse());
  EXPECT_EQ(sim.Transmitted().size(), 2u);
}

TEST(SimTnc, PlaysTrafficAtItsTimesOptionallyFaster) {
  std::vector<TrafficLine> t;
  std::string error;
  ASSERT_TRUE(ParseTraffic("# comment\n10 W3ABC>TROV:one\n\n5.5 K3XYZ>TROV:t\\x01wo\\\\\n", &t, &error));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].text, "K3XYZ>TROV:t\x01wo\\");  // sorted by time, escapes read
  // At speed 2 the times are halved: 5.5 is played at 2.75 and 10 at 5.
  SimTnc sim(t, 2);
  sim.Advance(2.7);
  EXPECT_EQ(sim.TakeOutput(), "");
  sim.Advance(2.75);
  EXPECT_EQ(sim.TakeOutput(), "K3XYZ>TROV:t\x01wo\\\r\n");
  sim.Receive("AUTOLF off\r", 3);
  sim.TakeOutput();
  sim.SetStamp([] { return std::string("231234"); });
  sim.Advance(5);
  EXPECT_EQ(sim.TakeOutput(), "W3ABC>TROV:one\r");
  EXPECT_TRUE(sim.TrafficDone());
  EXPECT_FALSE(ParseTraffic("soon W3ABC>TROV:x\n", &t, &error));
  EXPECT_EQ(error, "traffic:1: expected SECONDS LINE");
}

}  // namespace
}  // namespace trov

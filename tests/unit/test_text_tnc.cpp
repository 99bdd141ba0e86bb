// The text TNC every link plays: what it keeps, what it refuses, and the
// beacon it sends by itself.
#include <gtest/gtest.h>

#include "platform/text_tnc.h"

namespace trov {
namespace {

TEST(TextTnc, UnprotoAndMyCallAreKeptInOneFormAndBadCallsRefused) {
  TextTnc tnc;
  std::vector<Transmission> sent;
  tnc.OnSend([&](const Transmission& t) { sent.push_back(t); });
  tnc.Receive("Echo off\r", 0);
  tnc.TakeOutput();
  struct Case {
    const char* command;
    const char* unproto;  // what "UN" answers afterwards
    const char* reply;
  } cases[] = {
      {"UN TROV via RELAY,WIDE", "TROV VIA RELAY,WIDE", "cmd:"},
      {"un trov v wide2-2 relay", "TROV VIA WIDE2-2,RELAY", "cmd:"},
      {"UN TROV via ", "TROV", "cmd:"},
      {"UN TROV via RELAY*", "TROV", "?bad\r\ncmd:"},           // not a call: the old one stays
      {"UN TROV via TOOLONGCALL", "TROV", "?bad\r\ncmd:"},
      {"UN TROV via A,B,C,D,E,F,G,H,I", "TROV", "?bad\r\ncmd:"},  // nine digipeaters
      {"UN TROV via RELAY-16", "TROV", "?bad\r\ncmd:"},
  };
  for (const auto& c : cases) {
    tnc.Receive(std::string(c.command) + "\r", 1);
    EXPECT_EQ(tnc.TakeOutput(), c.reply) << c.command;
    tnc.Receive("UN\r", 1);
    EXPECT_EQ(tnc.TakeOutput(), std::string("UNPROTO ") + c.unproto + "\r\ncmd:") << c.command;
  }
  tnc.Receive("MYCALL KB1ABC-10\rMYCALL N0CALL-99\rMYCALL\r", 2);
  EXPECT_EQ(tnc.TakeOutput(), "cmd:?bad\r\ncmd:MYCALL KB1ABC-10\r\ncmd:");
  EXPECT_TRUE(tnc.MyCallSet());
  tnc.Receive("UN TROV via RELAY\rconv\rhello\r\r", 3);
  ASSERT_EQ(sent.size(), 1u);  // an empty line sends nothing
  EXPECT_EQ(sent[0].from, "KB1ABC-10");
  EXPECT_EQ(sent[0].unproto, "TROV VIA RELAY");
  EXPECT_EQ(sent[0].text, "hello");

  std::string dest;
  EXPECT_EQ(SplitUnproto("TROV VIA RELAY,WIDE", &dest), (std::vector<std::string>{"RELAY", "WIDE"}));
  EXPECT_EQ(dest, "TROV");
}

TEST(TextTnc, BeaconsTheTextEveryTenSecondUnitsOnlyWhileSet) {
  TextTnc tnc;
  std::vector<Transmission> sent;
  tnc.OnSend([&](const Transmission& t) { sent.push_back(t); });
  tnc.Receive("BT /3858.20N/07629.40W-TROV off\rB E 12\rUN TROV via RELAY\rB\r", 100);
  EXPECT_NE(tnc.TakeOutput().find("BEACON EVERY 12\r\n"), std::string::npos);
  tnc.Tick(219);
  EXPECT_TRUE(sent.empty());
  tnc.Tick(220);  // 12 x 10 s after the command
  tnc.Tick(221);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].beacon);
  EXPECT_EQ(sent[0].text, "/3858.20N/07629.40W-TROV off");
  EXPECT_EQ(sent[0].unproto, "TROV VIA RELAY");
  tnc.Tick(340);
  EXPECT_EQ(sent.size(), 2u);
  tnc.Receive("B E 0\rB E x\r", 341);
  EXPECT_NE(tnc.TakeOutput().find("?bad"), std::string::npos);
  tnc.Tick(10000);
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace trov

#include "platform/channel.h"

namespace trov {
namespace {

// Three stations on one channel: two text TNCs kept by the channel and one
// simulated TNC of its own; the channel plays RELAY, and traffic is played
// in beside them.
TEST(Channel, EveryPacketIsHeardByTheOthersAndRepeatedByItsDigipeater) {
  Channel ch("RELAY");
  int a = ch.JoinTnc(), b = ch.JoinTnc(), r = ch.JoinRadio();
  ch.Receive(a, "Echo off\rAUTOLF off\rMYCALL N0AAA\rUN TROV via RELAY,WIDE\rconv\r", 1);
  ch.Receive(b, "Echo off\rAUTOLF off\rMYCALL N0BBB\rUN TROV via WIDE\rconv\r", 1);
  ch.TakeOutput(a);
  ch.TakeOutput(b);
  ch.Receive(a, ":N0BBB    :hello{1\r", 2);
  EXPECT_EQ(ch.TakeOutput(b), "N0AAA>TROV,RELAY,WIDE::N0BBB    :hello{1\rN0AAA>TROV,RELAY*,WIDE::N0BBB    :hello{1\r");
  // the sender hears only the repeated copy; the radio member hears both
  EXPECT_EQ(ch.TakeOutput(a), "N0AAA>TROV,RELAY*,WIDE::N0BBB    :hello{1\r");
  EXPECT_EQ(ch.TakeOutput(r),
            "N0AAA>TROV,RELAY,WIDE::N0BBB    :hello{1\r\nN0AAA>TROV,RELAY*,WIDE::N0BBB    :hello{1\r\n");
  // a packet whose next hop is not the digipeater is heard once
  ch.Receive(b, ":N0AAA    :ack1\r", 3);
  EXPECT_EQ(ch.TakeOutput(a), "N0BBB>TROV,WIDE::N0AAA    :ack1\r");
  EXPECT_EQ(ch.TakeOutput(b), "");
  // the radio member sends monitor lines; a line that is no packet goes nowhere
  ch.TakeOutput(r);
  ch.Receive(r, "not a packet\r\nN0CCC>TROV:/231200/3900.00N/07700.00W-sim\r\n", 4);
  EXPECT_EQ(ch.TakeOutput(a), "N0CCC>TROV:/231200/3900.00N/07700.00W-sim\r");
  EXPECT_EQ(ch.TakeOutput(r), "");
  // traffic reaches every member; the air log has it all in order
  std::vector<TrafficLine> t;
  std::string error;
  ASSERT_TRUE(ParseTraffic("5 W3ABC>TROV:{TIME} played\n", &t, &error));
  ch.SetStamp([] { return std::string("231205"); });
  ch.SetTraffic(t);
  ch.Advance(5);
  EXPECT_EQ(ch.TakeOutput(a), "W3ABC>TROV:231205 played\r");
  EXPECT_EQ(ch.TakeOutput(r), "W3ABC>TROV:231205 played\r\n");
  EXPECT_EQ(ch.TakeAirLog(), (std::vector<std::string>{
                                 "2.00 N0AAA>TROV,RELAY,WIDE::N0BBB    :hello{1",
                                 "2.00 N0AAA>TROV,RELAY*,WIDE::N0BBB    :hello{1",
                                 "3.00 N0BBB>TROV,WIDE::N0AAA    :ack1",
                                 "4.00 N0CCC>TROV:/231200/3900.00N/07700.00W-sim",
                                 "5.00 W3ABC>TROV:231205 played",
                             }));
  ch.Leave(b);
  ch.Receive(a, "after\r", 6);
  EXPECT_EQ(ch.Members(), 2u);
  EXPECT_EQ(ch.TakeOutput(r), "N0AAA>TROV,RELAY,WIDE:after\r\nN0AAA>TROV,RELAY*,WIDE:after\r\n");
}

}  // namespace
}  // namespace trov

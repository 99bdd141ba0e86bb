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

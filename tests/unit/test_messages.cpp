// Message traffic: messages to this station with their acknowledgements and
// duplicates, the traffic list, marking own messages, entry and the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/basic.h"
#include "core/mainloop.h"
#include "core/scenario.h"
#include "receive/messages.h"
#include "rx_support.h"

namespace trov {
namespace {

using testing::RxStation;

std::string Row(RxStation& s, int r) { return RTrim(s.st.scr().RowText(r)); }

// Types answers the way the operator would, each ended by Enter.
void Type(RxStation& s, const std::vector<std::string>& answers) {
  for (const auto& a : answers) {
    for (char c : a) s.pf.PushKey(std::string(1, c));
    s.pf.PushKey("\r");
  }
}

// How many of the lines written to the TNC are exactly line.
int Lines(const std::string& sent, const std::string& line) {
  const auto lines = SentLines(sent);
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void SetOutgoing(RxStation& s, const std::vector<std::string>& entries) {
  auto& t = s.st.t;
  t.MsgOutCount = static_cast<int>(entries.size());
  for (size_t j = 0; j < entries.size(); ++j) {
    t.MsgOutList[j + 1] = entries[j];
    t.MsgNextTime[j + 1] = 50000;
    t.MsgPeriod[j + 1] = 56.75;
  }
}

TEST(MsgReceive, StoredShownAcknowledgedThenDuplicateAcknowledgedTwice) {
  RxStation s;
  s.Hear("W3ABC>TROV,RELAY*:N0CALL   :Hi{3");
  auto& t = s.st.t;
  ASSERT_EQ(t.MsgInCount, 1);
  EXPECT_EQ(t.MsgInList[1], "W3ABC    :Hi{3");
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack3\r");
  EXPECT_EQ(Row(s, 23), "Fm W3ABC    :Hi");
  EXPECT_TRUE(s.st.ui.MsgShown);
  EXPECT_EQ(t.AllCount, 1);
  EXPECT_EQ(RTrim(t.AllList[1]), "W3ABC     :Hi");
  EXPECT_EQ(s.Label(), "Msg:");

  s.Hear("W3ABC>TROV,RELAY*:N0CALL   :Hi{3");
  EXPECT_EQ(t.MsgInCount, 1);
  EXPECT_EQ(t.MsgInDupes[1], 1);
  EXPECT_EQ(s.Label(), "DUPE[1] W3ABC>TROV,RELAY*:N0CALL   :Hi{3");
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack3\r");  // again at once
  EXPECT_EQ(t.AllCount, 1);

  // and once more by the 5-second task, 30 to 35 s later
  const double heard = s.pf.clock().Now();
  std::vector<double> sentAt;
  while (s.pf.clock().Now() - heard < 60) {
    MainLoopPass(s.st);
    s.pf.vclock().AdvanceTicks(1);
    std::string sent = s.tnc->TakeSent();
    for (size_t p = 0; (p = sent.find("W3ABC    :ack3\r", p)) != std::string::npos; ++p)
      sentAt.push_back(s.pf.clock().Now() - heard);
  }
  ASSERT_EQ(sentAt.size(), 1u);
  EXPECT_GT(sentAt[0], 30);
  EXPECT_LE(sentAt[0], 35.2);
  EXPECT_EQ(s.st.core.PendingAck, "");
}

TEST(MsgReceive, NoNumberRepeatedDuplicatesAndAllListCopy) {
  RxStation s;
  s.Hear("W3ABC>TROV:N0CALL   :no number here");
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack\r");
  EXPECT_EQ(RTrim(s.st.t.AllList[1]), "W3ABC     :no number here");
  s.pf.TakeTones();
  for (int i = 0; i < 4; ++i) s.Hear("W3ABC>TROV:N0CALL   :no number here");
  EXPECT_EQ(s.st.t.MsgInDupes[1], 4);
  EXPECT_EQ(Row(s, 24),
            "Your ACKS to W3ABC    may not be routed correctly.  Check your outgoing VIA path");
  int warnings = 0;
  for (const auto& tone : s.pf.TakeTones()) warnings += tone.frequency == 500;
  EXPECT_EQ(warnings, 2);  // only the fourth duplicate warns, with two tones
}

TEST(MsgReceive, AddresseeRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"N0CALL   :x", "N0CALL"},       {"KB1ABC-10:x", "KB1ABC-10"},  // nine characters kept
      {"KB1ABC-1 :x", "KB1ABC-1"},     {"ABCDEFGHI:x", "ABCDEFGHI"},
      {"AB       :x", "AB"},           {"  K3XY   :x", "  K3XY"},  // blanks before column 3 stay
      {"         :x", "  "},
  };
  for (const auto& [info, addressee] : cases) EXPECT_EQ(MessageAddressee(info), addressee) << info;

  RxStation nine;
  nine.st.core.MyCall = "KB1ABC-10";
  nine.Hear("W3ABC>TROV:KB1ABC-10:Hi{1");
  EXPECT_EQ(nine.st.t.MsgInCount, 1);
  EXPECT_EQ(nine.tnc->TakeSent(), "W3ABC    :ack1\r");
  nine.Hear("W3ABC>TROV:kb1abc-10:lower case{2");  // compared in capitals
  EXPECT_EQ(nine.st.t.MsgInCount, 2);

  RxStation eight;  // a message to KB1ABC-10 is not one for KB1ABC-1
  eight.st.core.MyCall = "KB1ABC-1";
  eight.Hear("W3ABC>TROV:KB1ABC-10:Hi{1");
  EXPECT_EQ(eight.st.t.MsgInCount, 0);
  EXPECT_EQ(eight.tnc->TakeSent(), "");
  EXPECT_EQ(eight.st.t.TrafficNext, 1);
}

TEST(MsgAck, AckAndRejMarkTheirMessageAndBringTheNextForward) {
  RxStation s;
  SetOutgoing(s, {"W3ABC    :first one{3", "K3XYZ    :other station{3", "W3ABC    :second one{4",
                  "W3ABC    :third one{5"});
  auto& t = s.st.t;
  s.Hear("W3ABC>TROV:N0CALL   :ack3");
  EXPECT_EQ(t.MsgOutList[1], "W3ABC    *ACK*  one{3");
  EXPECT_TRUE(MessageAcknowledged(t.MsgOutList[1]));
  EXPECT_EQ(t.MsgOutList[2], "K3XYZ    :other station{3");  // same number, other station
  // the next one to W3ABC was made due with period 8 and went out at once
  // (the pass then lengthened its period to 14)
  EXPECT_NE(s.tnc->TakeSent().find("W3ABC    :second one{4\r"), std::string::npos);
  EXPECT_DOUBLE_EQ(t.MsgPeriod[3], 14);
  EXPECT_DOUBLE_EQ(t.MsgNextTime[4], 50000);  // only the first waiting one
  EXPECT_EQ(t.MsgInCount, 0);                 // an acknowledgement is not stored
  EXPECT_EQ(Row(s, 20), "To W3ABC    *ACK*  one");

  s.Hear("K3XYZ>TROV:N0CALL   :REJ3");
  EXPECT_EQ(t.MsgOutList[2], "K3XYZ    *REJ*  station{3");
  EXPECT_EQ(s.tnc->TakeSent().find(":ack"), std::string::npos);  // no answer to an answer

  // a second ack for the same number marks nothing more
  const auto before = t.MsgOutList;
  s.Hear("W3ABC>TROV:N0CALL   :ack3");
  EXPECT_EQ(t.MsgOutList, before);
}

TEST(MsgAck, OnlyTheWordWithTheNumberAloneIsAnAcknowledgement) {
  struct Case {
    const char* text;
    bool ack;
    const char* number;
  };
  const Case cases[] = {
      {"ack3", true, "3"},   {"ACK3", true, "3"},     {"Ack12345", true, "12345"},
      {"ack", true, ""},     {"ack3   ", true, "3"},  {"ack123456", false, ""},
      {"ack 3", false, ""},  {"Acknowledged, see you at 8", false, ""},
      {"ac", false, ""},     {"rej3", false, ""},
  };
  for (const auto& c : cases) {
    std::string n = "?";
    EXPECT_EQ(IsAckText(c.text, "ACK", &n), c.ack) << c.text;
    if (c.ack) {
      EXPECT_EQ(n, c.number) << c.text;
    }
  }
  EXPECT_TRUE(IsAckText("Rej7", "REJ", nullptr));

  RxStation s;
  SetOutgoing(s, {"W3ABC    :see you{8"});
  s.Hear("W3ABC>TROV:N0CALL   :Acknowledged, see you at 8");
  EXPECT_EQ(s.st.t.MsgOutList[1], "W3ABC    :see you{8");  // not taken for an acknowledgement
  EXPECT_EQ(s.st.t.MsgInCount, 1);                       // but stored and acknowledged
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack\r");
}

TEST(MsgAck, OnlyTheMarkInColumnsTenToFifteenCountsAsAcknowledged) {
  RxStation s;
  // "* " at the fourth and fifth characters of a text is not the mark
  SetOutgoing(s, {"W3ABC    :Hi * there{1", "W3ABC    *ACK* ne{2"});
  EXPECT_FALSE(MessageAcknowledged(s.st.t.MsgOutList[1]));
  EXPECT_TRUE(MessageAcknowledged(s.st.t.MsgOutList[2]));
  ShowMessages(s.st);
  PurgeMessages(s.st);  // removes the acknowledged one, not the other
  ASSERT_EQ(s.st.t.MsgOutCount, 1);
  EXPECT_EQ(s.st.t.MsgOutList[1], "W3ABC    :Hi * there{1");
  s.Hear("W3ABC>TROV:N0CALL   :ack1");
  EXPECT_EQ(s.st.t.MsgOutList[1], "W3ABC    *ACK* there{1");
}

TEST(MsgAck, AcknowledgementsForMessagesNeverSentChangeNothing) {
  RxStation s;
  SetOutgoing(s, {"W3ABC    :hello{2"});
  s.Hear("W3ABC>TROV:N0CALL   :ack1");  // known station, other number
  s.Hear("K3XYZ>TROV:N0CALL   :ack2");  // number of a message to someone else
  s.Hear("W3ABC>TROV:N0CALL   :ack");   // no number at all
  s.Hear("W3ABC>TROV:N0CALL   :ack12");  // a longer number is not 2
  EXPECT_EQ(s.st.t.MsgOutList[1], "W3ABC    :hello{2");
  EXPECT_DOUBLE_EQ(s.st.t.MsgNextTime[1], 50000);
  EXPECT_EQ(s.st.t.MsgInCount, 0);
  EXPECT_EQ(s.tnc->TakeSent(), "");
}

TEST(MsgReceive, FullListRejects) {
  RxStation s;
  SetOutgoing(s, {"K3XYZ    :one{1", "K3XYZ    :two{2"});
  for (int i = 1; i <= 20; ++i) s.Hear("W3ABC>TROV:N0CALL   :message " + std::to_string(i) + "{5");
  auto& t = s.st.t;
  EXPECT_EQ(t.MsgInCount, 20);  // 22 places less the two outgoing messages
  s.tnc->TakeSent();
  s.pf.TakeTones();
  const std::string last = t.MsgInList[20];
  s.Hear("W3ABC>TROV:N0CALL   :one too many{6");
  EXPECT_EQ(t.MsgInCount, 20);
  EXPECT_EQ(t.MsgInList[20], last);
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :rej6\r");
  bool beeped = false;
  for (const auto& tone : s.pf.TakeTones()) beeped = beeped || (tone.frequency == 1000 && tone.ticks == 3);
  EXPECT_TRUE(beeped);
}

TEST(MsgTraffic, ListedOnceAcksLeftOutRingWraps) {
  RxStation s;
  auto& t = s.st.t;
  for (int i = 0; i < 3; ++i) s.Hear("K3EAS>TROV,RELAY*:N3BAL    :Net moved to 147.105 tonight{2");
  EXPECT_EQ(t.TrafficNext, 1);
  EXPECT_EQ(RTrim(t.TrafficList[1]), "3EAS>3BAL:Net moved to 147.105 tonight{2");
  EXPECT_EQ(t.TrafficList[1].size(), 80u);
  s.Hear("N3BAL>TROV:K3EAS    :ack2");
  s.Hear("N3BAL>TROV:K3EAS    :ACK2");
  EXPECT_EQ(t.TrafficNext, 1);
  s.Hear("K1A>TROV:W3XY     :short calls{1");
  EXPECT_EQ(RTrim(t.TrafficList[2]), "K1A>W3XY :short calls{1");
  EXPECT_EQ(t.MsgInCount, 0);
  EXPECT_EQ(s.tnc->TakeSent(), "");  // others' traffic is never answered

  for (int i = 3; i <= 24; ++i) s.Hear("K3EAS>TROV:N3BAL    :line " + std::to_string(i));
  EXPECT_EQ(t.TrafficNext, 1);  // the 24th line took the place of the first
  EXPECT_EQ(RTrim(t.TrafficList[1]), "3EAS>3BAL:line 24");

  ReadMail(s.st);
  EXPECT_EQ(s.st.ui.CurrentScreen, "MAIL");
  EXPECT_EQ(Row(s, 1), "K1A>W3XY :short calls{1");  // oldest first
  EXPECT_EQ(Row(s, 23), "3EAS>3BAL:line 24");
  EXPECT_EQ(Row(s, 24), "          READING THE MAIL ...    (TROV processing continues)");

  s.Hear("K3EAS>TROV:N3BAL    :while reading");  // shown at once, the notice stays below
  EXPECT_EQ(Row(s, 23), "3EAS>3BAL:while reading");
  EXPECT_EQ(Row(s, 22), "3EAS>3BAL:line 24");
  EXPECT_EQ(Row(s, 24), "          READING THE MAIL ...    (TROV processing continues)");

  // a message for this station leaves the MAIL screen for the message window
  s.Hear("W3ABC>TROV:N0CALL   :Hi{1");
  EXPECT_EQ(s.st.ui.CurrentScreen, "mail");
  EXPECT_EQ(Row(s, 23), "Fm W3ABC    :Hi");
  EXPECT_EQ(Row(s, 1), "");
}

TEST(MsgEntry, NumbersWrapAfterNineAndTheScheduleStartsDue) {
  RxStation s;
  auto& t = s.st.t;
  s.st.rx.MsgSeq = 8;
  Type(s, {" w3abc", "first"});
  EnterMessage(s.st);
  ASSERT_EQ(t.MsgOutCount, 1);
  EXPECT_EQ(t.MsgOutList[1], "W3ABC    :first{9");
  // due at once with period 8: the pass sent it and lengthened the period
  EXPECT_NE(s.tnc->TakeSent().find("W3ABC    :first{9\r"), std::string::npos);
  EXPECT_DOUBLE_EQ(t.MsgPeriod[1], 14);
  EXPECT_EQ(RTrim(t.AllList[t.AllCount]), ">W3ABC    :first{9");
  Type(s, {"", "second"});  // Enter alone keeps the previous addressee
  EnterMessage(s.st);
  EXPECT_EQ(t.MsgOutList[2], "W3ABC    :second{1");
  Type(s, {"KB1ABC-10XYZ", std::string(80, 'x')});
  EnterMessage(s.st);
  // the addressee is cut to nine; the text keeps what fits on the input line
  EXPECT_EQ(Left(t.MsgOutList[3], 10), "KB1ABC-10:");
  EXPECT_EQ(Right(t.MsgOutList[3], 2), "{2");
  EXPECT_EQ(Row(s, 22), "To W3ABC    :second");
  EXPECT_FALSE(s.st.pf.KeyWaiting());  // every typed answer was read

  Type(s, {"K3XYZ", ""});  // an empty text drops the entry
  EnterMessage(s.st);
  EXPECT_EQ(t.MsgOutCount, 3);
  EXPECT_EQ(s.st.rx.MsgSeq, 2);

  RxStation first;  // no addressee typed and none before: nothing to write
  Type(first, {""});
  EnterMessage(first.st);
  EXPECT_EQ(first.st.t.MsgOutCount, 0);
  EXPECT_EQ(first.st.rx.MsgSeq, 0);
  EXPECT_EQ(first.tnc->TakeSent().find(":"), std::string::npos);
}

TEST(MsgEntry, FullBufferPurgeAndDeleteOldest) {
  RxStation s;
  auto& t = s.st.t;
  std::vector<std::string> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back("W3ABC    :number " + std::to_string(i) + "{" + std::to_string(i));
  SetOutgoing(s, nine);
  ShowMessages(s.st);
  EnterMessage(s.st);  // nothing acknowledged to make room
  EXPECT_EQ(Row(s, 24), "*** Outgoing MSG buffer full!");
  EXPECT_EQ(t.MsgOutCount, 9);

  PutCols(t.MsgOutList[4], 10, "*ACK* ");
  Type(s, {"K3XYZ", "now it fits"});
  EnterMessage(s.st);
  EXPECT_EQ(t.MsgOutCount, 9);
  EXPECT_EQ(t.MsgOutList[4], nine[4]);  // the acknowledged one was purged
  EXPECT_EQ(t.MsgOutList[9], "K3XYZ    :now it fits{1");

  // purge with nothing acknowledged: message 1 goes, the new first is due now
  ShowMessages(s.st);
  PurgeMessages(s.st);
  EXPECT_EQ(t.MsgOutCount, 8);
  EXPECT_EQ(t.MsgOutList[1], nine[1]);
  EXPECT_DOUBLE_EQ(t.MsgNextTime[1], s.st.Clock());
  EXPECT_DOUBLE_EQ(t.MsgPeriod[1], 8);
  EXPECT_DOUBLE_EQ(t.MsgPeriod[2], 56.75);  // the others move with their schedule

  RxStation k;
  k.Hear("W3ABC>TROV:N0CALL   :oldest{1");
  k.Hear("K3XYZ>TROV:N0CALL   :newest{2");
  EXPECT_EQ(Row(k, 22), "Fm W3ABC    :oldest");
  DeleteOldestMessage(k.st);
  EXPECT_EQ(k.st.t.MsgInCount, 1);
  EXPECT_EQ(k.st.t.MsgInList[1], "K3XYZ    :newest{2");
  EXPECT_EQ(Row(k, 22), "");
  EXPECT_EQ(Row(k, 23), "Fm K3XYZ    :newest");
  k.st.ui.MsgShown = false;  // the window is not up: K does nothing
  DeleteOldestMessage(k.st);
  EXPECT_EQ(k.st.t.MsgInCount, 1);
}

TEST(MsgReceive, BadFieldsFromTheChannel) {
  RxStation s;
  // an empty addressee is traffic between others, never a message to us
  s.Hear("W3ABC>TROV:         :to nobody{1");
  EXPECT_EQ(s.st.t.MsgInCount, 0);
  // an over-long text is kept to its 67 characters, the number still answered
  const std::string longText(100, 'y');
  s.Hear("W3ABC>TROV:N0CALL   :" + longText + "{4");
  ASSERT_EQ(s.st.t.MsgInCount, 1);
  EXPECT_EQ(s.st.t.MsgInList[1], "W3ABC    :" + std::string(66, 'y'));
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack4\r");
  EXPECT_EQ(s.st.t.AllList[1].size(), 120u);
  // a sender's call with a Ctrl-C in it is refused with the header: nothing
  // is stored and nothing goes to the TNC
  RxStation ctrl;
  ctrl.Hear("W3\x03" "AB>TROV:N0CALL   :x{5");
  EXPECT_EQ(ctrl.Label(), "Hdr?");
  EXPECT_EQ(ctrl.tnc->TakeSent(), "");
  EXPECT_EQ(ctrl.st.t.MsgInCount, 0);
  EXPECT_EQ(ctrl.st.t.LCount, 0);
  // the station without an own call takes no message at all
  RxStation none;
  none.st.core.MyCall.clear();
  none.Hear("W3ABC>TROV:N0CALL   :x{1");
  EXPECT_EQ(none.st.t.MsgInCount, 0);
}

// Today's form: ":" + the addressee in 9 bytes + ":" + text + "{" + an
// identifier of up to 5 letters or digits.
TEST(MsgToday, StoredShownAndAcknowledgedInTheirForm) {
  struct Case {
    const char* info;
    const char* entry;  // MsgInList entry
    const char* shown;  // message window row
    const char* ack;    // what is sent back
  };
  const Case cases[] = {
      {":WU2Z     :Testing{003", "K1ABC    :Testing{003", "Fm K1ABC    :Testing", ":K1ABC    :ack003\r"},
      {":WU2Z     :Hi{A1b2C", "K1ABC    :Hi{A1b2C", "Fm K1ABC    :Hi", ":K1ABC    :ackA1b2C\r"},
      {":WU2Z     :Hi{7  ", "K1ABC    :Hi{7", "Fm K1ABC    :Hi", ":K1ABC    :ack7\r"},
      // six characters are no identifier: the text keeps them, and without
      // an identifier there is nothing to acknowledge
      {":WU2Z     :Hi{123456", "K1ABC    :Hi{123456", "Fm K1ABC    :Hi{123456", ""},
      {":WU2Z     :no identifier", "K1ABC    :no identifier", "Fm K1ABC    :no identifier", ""},
      {":WU2Z     :empty{", "K1ABC    :empty{", "Fm K1ABC    :empty{", ""},
      {":wu2z     :small letters{1", "K1ABC    :small letters{1", "Fm K1ABC    :small letters", ":K1ABC    :ack1\r"},
      // the old form, as it always was
      {"WU2Z     :Old form{3", "K1ABC    :Old form{3", "Fm K1ABC    :Old form", "K1ABC    :ack3\r"},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.OtherPktsBeaconsOnly = false;  // every destination heard
    s.st.core.MyCall = "WU2Z";
    s.Hear(std::string("K1ABC>APZ001:") + c.info);
    ASSERT_EQ(s.st.t.MsgInCount, 1) << c.info;
    EXPECT_EQ(s.st.t.MsgInList[1], c.entry) << c.info;
    EXPECT_EQ(Row(s, 23), c.shown) << c.info;
    EXPECT_EQ(s.tnc->TakeSent(), c.ack) << c.info;
    EXPECT_EQ(s.Label(), "Msg:") << c.info;
  }
  // nor is its repeat answered, now or later
  RxStation s;
  s.Hear("K2NOID>APZ001::N0CALL   :no id here");
  s.Hear("K2NOID>APZ001::N0CALL   :no id here");
  EXPECT_EQ(s.st.t.MsgInCount, 1);
  EXPECT_EQ(s.Label(), "DUPE[1] K2NOID>APZ001::N0CALL   :no id here");
  EXPECT_EQ(s.tnc->TakeSent(), "");
  EXPECT_EQ(s.st.core.PendingAck, "");
}

TEST(MsgToday, AcknowledgementsPaddedAndRepeatedInTodaysForm) {
  RxStation s;
  s.Hear("W3ABC-12>TROV::N0CALL   :Hi there{ab1");
  EXPECT_EQ(s.tnc->TakeSent(), ":W3ABC-12 :ackab1\r");
  EXPECT_EQ(RTrim(s.st.t.AllList[1]), "W3ABC-12  :Hi there");
  s.Hear("W3ABC-12>TROV::N0CALL   :Hi there{ab1");
  EXPECT_EQ(s.st.t.MsgInCount, 1);
  EXPECT_EQ(s.Label(), "DUPE[1] W3ABC-12>TROV::N0CALL   :Hi there{ab1");
  EXPECT_EQ(s.tnc->TakeSent(), ":W3ABC-12 :ackab1\r");
  EXPECT_EQ(s.st.core.PendingAck, ":W3ABC-12 :ackab1");  // and once more 30 s later
  // the same text in the old form is the same message
  s.Hear("W3ABC-12>TROV:N0CALL   :Hi there{1");
  EXPECT_EQ(s.st.t.MsgInCount, 2);  // another number, another message
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC-12 :ack1\r");
  // a full list answers with a rejection in the form the message came in
  RxStation full;
  for (int i = 1; i <= 22; ++i) full.Hear("W3ABC>TROV::N0CALL   :number " + std::to_string(i) + "{" + std::to_string(i));
  EXPECT_EQ(full.st.t.MsgInCount, 22);
  full.tnc->TakeSent();
  full.Hear("W3ABC>TROV::N0CALL   :one too many{23");
  EXPECT_EQ(full.tnc->TakeSent(), ":W3ABC    :rej23\r");
}

TEST(MsgToday, AckRejAndTheReplyThatAcknowledges) {
  struct Case {
    const char* info;
    const char* marked;  // our message to K1ABC afterwards
    int stored;          // messages kept from the line
    const char* answer;  // what is sent back ("" after an answer, which is not answered)
  };
  const Case cases[] = {
      {":KB2ICI-14:ack003", "K1ABC    *ACK* ng{003", 0, ""},
      {":KB2ICI-14:rej003", "K1ABC    *REJ* ng{003", 0, ""},
      {":KB2ICI-14:ack3", "K1ABC    :Testing{003", 0, ""},  // another identifier
      {":KB2ICI-14:See you{07}003", "K1ABC    *ACK* ng{003", 1, ":K1ABC    :ack07"},
      {":KB2ICI-14:See you{07}", "K1ABC    :Testing{003", 1, ":K1ABC    :ack07"},
      // no identifier: the text as it came, and nothing to acknowledge
      {":KB2ICI-14:See you{07}0034567", "K1ABC    :Testing{003", 1, ""},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.OtherPktsBeaconsOnly = false;
    s.st.core.MyCall = "KB2ICI-14";
    SetOutgoing(s, {"K1ABC    :Testing{003"});
    s.Hear(std::string("K1ABC>APZ001:") + c.info);
    EXPECT_EQ(s.st.t.MsgOutList[1], c.marked) << c.info;
    EXPECT_EQ(s.st.t.MsgInCount, c.stored) << c.info;
    const std::string sent = s.tnc->TakeSent();
    if (*c.answer) {
      EXPECT_NE(sent.find(std::string(c.answer) + "\r"), std::string::npos) << c.info << sent;
    } else {
      EXPECT_EQ(sent, "") << c.info;
    }
  }
  // the reply is the message 07; its repeats are the same message, whatever they acknowledge
  RxStation s;
  SetOutgoing(s, {"K1ABC    :Testing{3", "K1ABC    :More{4"});
  s.Hear("K1ABC>TROV::N0CALL   :See you{07}3");
  EXPECT_EQ(s.st.t.MsgInList[1], "K1ABC    :See you{07");
  EXPECT_EQ(Row(s, 23), "Fm K1ABC    :See you");
  EXPECT_TRUE(MessageAcknowledged(s.st.t.MsgOutList[1]));
  const std::string sent = s.tnc->TakeSent();
  // the next message to K1ABC went out at once, then the acknowledgement of 07
  EXPECT_EQ(Lines(sent, ":K1ABC    :More{4"), 1) << sent;
  EXPECT_EQ(Lines(sent, ":K1ABC    :ack07"), 1) << sent;
  s.Hear("K1ABC>TROV::N0CALL   :See you{07}4");
  EXPECT_EQ(s.st.t.MsgInCount, 1);
  EXPECT_EQ(s.st.t.MsgInDupes[1], 1);
  EXPECT_TRUE(MessageAcknowledged(s.st.t.MsgOutList[2]));
}

TEST(MsgToday, BulletinsAreListedAndNeverAcknowledged) {
  EXPECT_TRUE(IsBulletin("BLN0"));
  EXPECT_TRUE(IsBulletin("BLNZ"));
  EXPECT_TRUE(IsBulletin("bln7"));
  EXPECT_FALSE(IsBulletin("BLN"));
  EXPECT_FALSE(IsBulletin("BLN10"));
  EXPECT_FALSE(IsBulletin("BLN-"));

  RxStation s;
  s.st.cfg.OtherPktsBeaconsOnly = false;
  auto& t = s.st.t;
  for (int i = 0; i < 3; ++i) s.Hear("K1ABC>APZ001::BLN1     :Net tonight at 8 on 147.105");
  s.Hear("K3XYZ>TROV:BLNA     :Swap meet Saturday{4");
  EXPECT_EQ(t.MsgInCount, 0);
  EXPECT_EQ(s.tnc->TakeSent(), "");
  EXPECT_EQ(t.TrafficNext, 2);  // listed once each
  EXPECT_EQ(RTrim(t.TrafficList[1]), "1ABC>BLN1:Net tonight at 8 on 147.105");
  EXPECT_EQ(RTrim(t.TrafficList[2]), "3XYZ>BLNA:Swap meet Saturday{4");
  EXPECT_EQ(t.AllCount, 2);
  EXPECT_EQ(RTrim(t.AllList[1]), "K1ABC     BLN1     :Net tonight at 8 on 147.105");
  EXPECT_EQ(RTrim(t.AllList[2]), "K3XYZ     BLNA     :Swap meet Saturday");
  // traffic between others in today's form is listed the same way, not its acknowledgements
  s.Hear("K1ABC>APZ001::WU2Z     :Testing{003");
  s.Hear("WU2Z>APZ001::K1ABC    :ack003");
  EXPECT_EQ(t.TrafficNext, 3);
  EXPECT_EQ(RTrim(t.TrafficList[3]), "1ABC>WU2Z:Testing{003");
  EXPECT_EQ(t.AllCount, 2);
}

TEST(MsgToday, OwnMessagesGoOutInTodaysFormOrTheOldOne) {
  for (const bool old : {false, true}) {
    RxStation s;
    s.st.cfg.OldForms = old;
    Type(s, {"WU2Z", "Testing"});
    EnterMessage(s.st);
    EXPECT_EQ(s.st.t.MsgOutList[1], "WU2Z     :Testing{1");  // the list keeps its layout
    const std::string sent = s.tnc->TakeSent();
    EXPECT_EQ(Lines(sent, old ? "WU2Z     :Testing{1" : ":WU2Z     :Testing{1"), 1) << sent;
    EXPECT_EQ(Lines(sent, old ? ":WU2Z     :Testing{1" : "WU2Z     :Testing{1"), 0) << sent;
    // acknowledgements follow the message they answer, whatever the setting
    s.Hear("WU2Z>TROV::N0CALL   :Roger{5");
    EXPECT_EQ(s.tnc->TakeSent(), ":WU2Z     :ack5\r");
    s.Hear("WU2Z>TROV:N0CALL   :Roger again{6");
    EXPECT_EQ(s.tnc->TakeSent(), "WU2Z     :ack6\r");
  }
}

}  // namespace
}  // namespace trov

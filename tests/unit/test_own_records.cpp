// The own beacon and position records, the unproto path and the band.
#include <gtest/gtest.h>

#include "core/script_actions.h"
#include "core/scenario.h"
#include "rx_support.h"
#include "transmit/transmit.h"

namespace trov {
namespace {

using testing::RxStation;

std::vector<std::string> Sent(RxStation& s) { return SentLines(s.tnc->TakeSent()); }

TEST(BeaconText, EditRenewsTheRecordAndMakesTheBeaconDue) {
  const std::string longText(120, 'x');
  struct Case {
    const char* before;  // columns 18-25 of the beacon record
    std::string text;
    const char* after;   // the whole record, trimmed
  } cases[] = {
      // a "/" record keeps its report type and time
      {"z230815/", "QRV 146.52", "N0CALL    231200 z230815/QRV 146.52"},
      // a ":" record has its time renewed
      {"z230815:", "Net at 8", "N0CALL    231200 z231200:Net at 8"},
      // commas are part of the text; more than 95 characters are cut
      {"z230815/", "a, b, c", "N0CALL    231200 z230815/a, b, c"},
      {"z230815/", longText, nullptr},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.At(12, 0);
    PutCols(s.st.t.LatestList[0], 18, c.before);
    s.st.tx.BeaconPeriod = 750;
    s.st.tx.BeaconNextTime = s.st.Clock() + 700;
    EXPECT_TRUE(EditBeaconText(s.st, &c.text));
    const std::string& rec = s.st.t.LatestList[0];
    EXPECT_EQ(rec.size(), static_cast<size_t>(kLRecLen));
    if (c.after) {
      EXPECT_EQ(RTrim(rec), c.after);
    } else {
      EXPECT_EQ(RTrim(Mid(rec, 26)), std::string(95, 'x'));
    }
    EXPECT_EQ(s.st.tx.BeaconPeriod, 8);
    EXPECT_LE(s.st.tx.BeaconNextTime, s.st.Clock());
    // a copy in the ALL list, and shown as a beacon heard would be
    EXPECT_EQ(s.st.t.AllList[static_cast<size_t>(s.st.t.AllCount)], rec);
    EXPECT_EQ(Left(s.st.scr().RowText(24), 10), "Bcn:N0CALL");
  }
}

TEST(BeaconText, AnEmptyAnswerChangesNothing) {
  RxStation s;
  const std::string before = s.st.t.LatestList[0];
  s.st.tx.BeaconPeriod = 750;
  s.pf.PushKey("\r");
  ASSERT_TRUE(RunAction(s.st, "beacon-edit"));
  EXPECT_EQ(s.st.t.LatestList[0], before);
  EXPECT_EQ(s.st.tx.BeaconPeriod, 750);
  EXPECT_EQ(s.st.t.AllCount, 0);
}

TEST(BeaconText, TypedAtTheQuestionAndSentInTheNextCycle) {
  // today's receivers read the text as a status with its UTC time; the old
  // form is the record's own
  for (bool old : {false, true}) {
  RxStation s;
  s.st.cfg.OldForms = old;
  for (char ch : std::string("Club meeting tonight")) s.pf.PushKey(std::string(1, ch));
  s.pf.PushKey("\r");
  ASSERT_TRUE(RunAction(s.st, "beacon-edit"));
  EXPECT_EQ(RTrim(s.st.t.LatestList[0]), "N0CALL    231000 z231000/Club meeting tonight");
  s.st.tx.PositNextTime = s.st.Clock() + 1000;
  s.tnc->TakeSent();
  s.pf.vclock().Advance(1);
  TransmitCycle(s.st);
  auto lines = Sent(s);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), old ? "z231000/Club meeting tonight" : ">231000zClub meeting tonight");
  EXPECT_EQ(s.st.tx.BeaconPeriod, 18);  // 8, doubled plus 2
  }
}

TEST(GridMode, PositionAndBeaconCarryTheSquareAndTheText) {
  for (bool old : {false, true}) {
  RxStation s;
  s.st.cfg.OldForms = old;
  // the square is the own station's (FM18), wherever the cursor was
  s.st.view.CursorLat = 40;
  s.st.view.CursorLon = 80;
  s.st.lists.PosTop = 16;
  ASSERT_TRUE(RunAction(s.st, "grid-mode"));
  EXPECT_TRUE(s.st.cfg.GridMode);
  EXPECT_FALSE(s.st.cfg.OtherPktsBeaconsOnly);
  EXPECT_EQ(s.st.t.PIndex, 0);
  EXPECT_EQ(Cols(s.st.t.PList[0], 18, 25), "[FM18sx]");
  EXPECT_EQ(Cols(s.st.t.LatestList[0], 18, 25), "[FM18sx]");
  // POSITIONS is drawn again from its first page, under the grid-square title
  EXPECT_EQ(s.st.ui.CurrentScreen, "POSITS");
  EXPECT_EQ(s.st.lists.PosTop, 0);
  EXPECT_EQ(s.st.scr().RowText(2).substr(1, 24), "  POSIT VIA GRIDSQUARE  ");
  EXPECT_EQ(s.st.scr().RowText(6).substr(0, 6), "N0CALL");
  const std::string text = "Rover on the hill";
  EditBeaconText(s.st, &text);
  EXPECT_EQ(RTrim(Mid(s.st.t.LatestList[0], 18)), "[FM18sx]Rover on the hill");
  // the position report leaves out latitude and longitude
  s.st.tx.BeaconNextTime = s.st.Clock() + 1000;
  s.st.tx.PositNextTime = s.st.Clock() - 1;
  s.tnc->TakeSent();
  TransmitCycle(s.st);
  auto lines = Sent(s);
  ASSERT_EQ(lines.size(), 1u);
  // today: a status that begins with the square, the table and the symbol
  EXPECT_EQ(lines[0], old ? "[FM18sx]Rover on the hill" : ">FM18sx/-Rover on the hill");
  // the TNC beacons the same square
  EXPECT_EQ(s.st.tx.PendingTncCommand, old ? "BT [FM18sx]Rover on the hill/TROV off. TNC only"
                                           : "BT >FM18sx/-Rover on the hill");
  ASSERT_TRUE(RunAction(s.st, "grid-mode"));
  EXPECT_FALSE(s.st.cfg.GridMode);
  EXPECT_TRUE(s.st.cfg.OtherPktsBeaconsOnly);
  EXPECT_EQ(Cols(s.st.t.PList[0], 18, 25), "z231000/");
  }
}

TEST(Band, SwitchingChangesTheDefaultPathAndReinitializesWhenNeeded) {
  struct Case {
    bool hf;
    const char* path;
    bool kam;
    const char* after;
    bool init;
  } cases[] = {
      {true, "RELAY,WIDE", false, "NONE", true},  // the whole path is replaced
      {false, "NONE", false, "RELAY", true},
      {true, "WIDE", false, "WIDE", false},  // a TAPR-2 TNC is left alone
      {true, "WIDE", true, "WIDE", true},    // a KAM changes its port
      {false, "RELAY", false, "RELAY", false},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.BandHF = !c.hf;
    s.st.cfg.UnprotoPath = c.path;
    s.st.cfg.TncIsKAM = c.kam;
    ASSERT_TRUE(RunAction(s.st, c.hf ? "band-hf" : "band-vhf"));
    EXPECT_EQ(s.st.cfg.BandHF, c.hf);
    EXPECT_EQ(s.st.cfg.UnprotoPath, c.after) << c.path;
    auto lines = Sent(s);
    bool init = false;
    for (const auto& l : lines) init = init || l == std::string("UN TROV via ") + c.after;
    EXPECT_EQ(init, c.init) << c.path;
    if (init && c.hf) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "MAX 1"), lines.end());
    }
  }
}

// A TNC that answers the unproto query with its path.
class PathTnc : public PipePort {
 public:
  std::string path = "UNPROTO TROV VIA RELAY";
  bool Write(std::string_view text) override {
    PipePort::Write(text);
    const std::string t(text);
    if (t == "UN \r") Feed(path + "\r");
    if (t.rfind("UNPROTO TROV VIA ", 0) == 0) path = "UNPROTO TROV VIA " + Upper(t.substr(17, t.size() - 18));
    return true;
  }
};

struct PathStation : RxStation {
  std::shared_ptr<PathTnc> tnc2 = std::make_shared<PathTnc>();
  PathStation() {
    tnc = tnc2;
    st.tncPort.Open("COM1:", 9600, 2048);
  }
};

TEST(Path, ReadBackFromTheTncReply) {
  struct Case {
    const char* reply;
    const char* path;
  } cases[] = {
      {"UNPROTO TROV VIA RELAY,WIDE", "RELAY,WIDE"},
      {"cmd:UNPROTO TROV via WIDE", "WIDE"},
      {"UNPROTO TROV", "NONE"},  // no path named: the one held stays
      {"", "NONE"},              // no answer at all
  };
  for (const auto& c : cases) {
    PathStation s;
    s.st.cfg.UnprotoPath = "NONE";
    s.tnc2->path = c.reply;
    s.tnc2->Feed("W1ABC>TROV:a packet still waiting\r");  // flushed first
    EXPECT_EQ(ReadPathFromTnc(s.st), std::string(c.path) != "NONE");
    EXPECT_EQ(s.st.cfg.UnprotoPath, c.path) << c.reply;
    EXPECT_EQ(Sent(s), std::vector<std::string>{"UN "});
  }
}

TEST(Path, DialogSetsWhatTheTncTook) {
  PathStation s;
  ASSERT_TRUE(RunAction(s.st, "path-dialog", "relay,wide"));
  EXPECT_EQ(s.st.cfg.UnprotoPath, "RELAY,WIDE");
  EXPECT_EQ(Sent(s), (std::vector<std::string>{"^CUN ", "UNPROTO TROV VIA relay,wide", "UN ", "conv"}));
  EXPECT_NE(s.st.scr().RowText(24).find("| RELAY,WIDE"), std::string::npos);
  // an empty answer leaves the TNC's path as it is
  s.pf.PushKey("\r");
  ASSERT_TRUE(RunAction(s.st, "path-help"));
  EXPECT_EQ(s.st.cfg.UnprotoPath, "RELAY,WIDE");
  EXPECT_EQ(Sent(s), (std::vector<std::string>{"^CUN ", "conv"}));
  EXPECT_NE(s.st.scr().RowText(3).find("UNPROTO PATH"), std::string::npos);
}

}  // namespace
}  // namespace trov

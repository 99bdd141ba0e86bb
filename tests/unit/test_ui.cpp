// The operator interface drawn and driven headless: the control panel, the
// SETUP menu, the help screens as pictures; the input line with long answers.
#include <gtest/gtest.h>

#include "core/basic.h"
#include "core/station.h"
#include "golden.h"
#include "support.h"
#include "ui/help.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {
namespace {

using testing::ExpectPicture;
using testing::TestStation;

// Types the characters, then Enter.
void Type(TestStation& ts, const std::string& text) {
  for (char c : text) ts.pf.PushKey(std::string(1, c));
  ts.pf.PushKey("\r");
}

TEST(UiPictures, ControlPanel) {
  TestStation ts;
  auto& c = ts.st.cfg;
  c.TncPresent = true;
  c.WxMode = true;
  c.GpsMode = true;
  c.FilterOn = true;
  c.CwOn = true;
  c.BandHF = true;
  c.BeepsOff = true;
  c.DgpsOn = true;
  c.UnprotoPath = "RELAY,WIDE,WIDE,K3ABC-1";
  ts.st.tnc.MyAlias = "ECHO";
  ShowSetupLine(ts.st);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(24)),
            "| WX  | GPS | XMT | UP | DR | LOG |filter| BCNS | CW | HF  | RELAY,WIDE,WIDE,K3A");
  ExpectPicture(ts.st.scr(), "ui_control_panel");
}

TEST(UiPictures, SetupMenuWaiting) {
  TestStation ts;
  ShowSetupLine(ts.st);
  // the picture is taken a second into the menu's wait, then Enter leaves it
  Screen shot = ts.st.scr();
  ts.pf.SetDeadline(ts.pf.clock().Now() + 1);
  ts.pf.SetHook([&] {
    shot = ts.st.scr();
    ts.pf.SetDeadline(1e300);
    ts.pf.PushKey("\r");
  });
  EXPECT_EQ(SetupMenu(ts.st), "");
  EXPECT_EQ(RTrim(shot.RowText(25)),
            " SETUP:  Beeps, Forms, GPS, InitTNC, POSrate, SAVE, scrnsaVr, setWIDE, Zone ? _");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(25)), "");
  ExpectPicture(shot, "ui_setup_menu");
}

TEST(UiPictures, HelpScreenAndItsPages) {
  TestStation ts;
  ASSERT_TRUE(ShowHelp(ts.st, 'N'));
  EXPECT_EQ(ts.st.ui.CurrentScreen, "HELP");
  ExpectPicture(ts.st.scr(), "ui_help_new_user");
  ASSERT_TRUE(TurnHelpPage(ts.st, 1));
  EXPECT_NE(ts.st.scr().RowText(3).find("4. Adding an object"), std::string::npos);
  // past the last page it stays there, and back before the first
  ASSERT_TRUE(TurnHelpPage(ts.st, 1));
  ASSERT_TRUE(TurnHelpPage(ts.st, 1));
  EXPECT_NE(ts.st.scr().RowText(3).find("9. An instrument"), std::string::npos);
  EXPECT_NE(ts.st.scr().RowText(23).find("Page 3 of 3"), std::string::npos);
  ASSERT_TRUE(TurnHelpPage(ts.st, -5));
  EXPECT_NE(ts.st.scr().RowText(23).find("Page 1 of 3"), std::string::npos);
  EXPECT_FALSE(ShowHelp(ts.st, 'Q'));
  // the symbol chart's second page is the alternate table
  ASSERT_TRUE(ShowHelp(ts.st, 'S'));
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "TROV SYMBOLS:");
  ASSERT_TRUE(TurnHelpPage(ts.st, 1));
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "TROV SYMBOLS, ALTERNATE TABLE:");
  ASSERT_TRUE(TurnHelpPage(ts.st, 1));
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "TROV SYMBOLS, ALTERNATE TABLE:");
  ASSERT_TRUE(TurnHelpPage(ts.st, -1));
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "TROV SYMBOLS:");
}

TEST(UiHelp, EveryLineFitsItsRowAndEveryPageItsRows) {
  // a line past column 80 would be shown cut
  for (const auto& page : HelpPages()) {
    EXPECT_LE(static_cast<int>(page.size()), HelpPageRows()) << page.front();
    for (const auto& line : page) EXPECT_LE(line.size(), 80u) << line;
  }
  TestStation ts;
  ASSERT_TRUE(ShowHelp(ts.st, 'N'));
  ASSERT_TRUE(TurnHelpPage(ts.st, 2));
  bool gpsd = false;
  for (int r = 3; r <= 21; ++r) gpsd = gpsd || RTrim(ts.st.scr().RowText(r)).ends_with("(port 2947 by default)");
  EXPECT_TRUE(gpsd);
}

TEST(UiPictures, OnScreenHelpSteps) {
  TestStation ts;
  StartOnScreenHelp(ts.st);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(6)), "ON-SCREEN HELP");
  StepOnScreenHelp(ts.st, 3);
  EXPECT_EQ(ts.st.ui.HelpStep, 4);
  ExpectPicture(ts.st.scr(), "ui_onscreen_help");
  StepOnScreenHelp(ts.st, -3);
  StepOnScreenHelp(ts.st, -3);
  EXPECT_EQ(ts.st.ui.HelpStep, 1);
  for (int i = 0; i < 20; ++i) StepOnScreenHelp(ts.st, 3);
  EXPECT_EQ(ts.st.ui.HelpStep, 40);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(8)), "Q: quit TROV");
}

TEST(UiInputLine, LongAnswerScrollsWithinItsRow) {
  TestStation ts;
  std::string text;
  for (int i = 0; i < 95; ++i) text += static_cast<char>('A' + i % 26);
  // two typed and taken back; at the end of the field a key adds nothing
  Type(ts, text.substr(0, 93) + "xy\b\b" + text.substr(93) + "z");
  InputLine(ts.st);
  ts.st.scr().Write("Beacon text: ");
  EXPECT_EQ(ReadAnswer(ts.st, 95), text);
  const std::string row = ts.st.scr().RowText(23);
  // the end of the answer is in sight and nothing ran into the next row
  EXPECT_EQ(row.substr(14, 65), text.substr(95 - 65));
  EXPECT_EQ(RTrim(ts.st.scr().RowText(24)), "");
}

TEST(UiInputLine, TheTypingPointShowsAtTheAnswer) {
  TestStation ts;
  const Screen& s = ts.st.scr();
  // a notice that filled the row leaves nothing behind on the question line
  ts.st.At(23, 1, std::string(80, '*'));
  // "Your call?" stands in columns 2-11, so the answer begins at column 12
  std::vector<TextCell> seen;
  int step = 0;
  ts.pf.SetDeadline(ts.pf.clock().Now() + 0.5);
  ts.pf.SetHook([&] {
    for (int c = 11; c <= 14; ++c) seen.push_back(s.Cell(23, c));
    ts.pf.SetDeadline(ts.pf.clock().Now() + 0.5);
    if (step++ == 0) {
      ts.pf.PushKey("K");
      ts.pf.PushKey("1");
    } else {
      ts.pf.SetDeadline(1e300);
      ts.pf.PushKey("\r");
    }
  });
  EXPECT_EQ(Ask(ts.st, "Your call?"), "K1");
  ASSERT_EQ(seen.size(), 8u);
  auto reversed = [](const TextCell& c) { return c.fg == 0 && c.bg == 15; };
  // before a key: the cell after the question, in reverse
  EXPECT_FALSE(reversed(seen[0]));
  EXPECT_TRUE(reversed(seen[1]));
  EXPECT_EQ(seen[1].ch, ' ');
  // after two: behind them, and what was typed in the usual colours
  EXPECT_EQ(seen[5].ch, 'K');
  EXPECT_FALSE(reversed(seen[5]));
  EXPECT_FALSE(reversed(seen[6]));
  EXPECT_TRUE(reversed(seen[7]));
  // once answered the cursor goes
  for (int c = 11; c <= 14; ++c) EXPECT_FALSE(reversed(s.Cell(23, c))) << c;
  EXPECT_EQ(RTrim(s.RowText(23)), " Your call?K1");
}

TEST(UiInputLine, AnswerStopsAtItsField) {
  TestStation ts;
  Type(ts, std::string(300, '7'));
  InputLine(ts.st);
  EXPECT_EQ(ReadAnswer(ts.st, 6), "777777");
  Type(ts, std::string(300, 'x'));
  InputLine(ts.st);
  EXPECT_EQ(ReadAnswer(ts.st).size(), kAnswerMax);
  // Esc wipes the answer, Backspace on nothing does no harm
  Type(ts, "abc\x1b\b\bd");
  InputLine(ts.st);
  EXPECT_EQ(ReadAnswer(ts.st), "d");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(23)), " d");
}

TEST(UiStatusLine, EveryInstrumentWordStaysOnItsRow) {
  TestStation ts;
  auto& c = ts.st.cfg;
  c.WxMode = c.SpmMode = c.HspMode = c.GpsMode = c.StreetsMode = true;
  c.DfMode = -1;
  ts.st.At(25, 1, "row 25 stays");
  ts.st.At(1, 1, "row 1 stays");
  ShowStatusLine(ts.st);
  EXPECT_EQ(ts.st.scr().RowText(24).size(), 80u);
  EXPECT_EQ(ts.st.scr().RowText(24).substr(0, 36), "| WX  | DF  | SPM | HSP | GPS |STRTS");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(25)), "row 25 stays");
  EXPECT_EQ(RTrim(ts.st.scr().RowText(1)), "row 1 stays");
}

TEST(UiStatusLine, NoTncMeansNoTransmitter) {
  TestStation ts;
  ts.st.cfg.TncPresent = false;
  ts.st.cfg.XmtOn = true;
  ShowStatusLine(ts.st);
  EXPECT_FALSE(ts.st.cfg.XmtOn);
  EXPECT_NE(ts.st.scr().RowText(24).find("| xmt "), std::string::npos);
}

}  // namespace
}  // namespace trov

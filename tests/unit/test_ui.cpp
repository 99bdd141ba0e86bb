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

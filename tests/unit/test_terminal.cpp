// The instrument terminal and the COMM menu's choice, and the command shell
// asked for with no terminal to run it in.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/basic.h"
#include "core/station.h"
#include "files/backup.h"
#include "support.h"
#include "tnc/terminal.h"

namespace trov {
namespace {

using testing::TestStation;

void Keys(Station& st, const std::string& keys) {
  for (char c : keys) st.pf.PushKey(std::string(1, c));
}

TEST(InstrumentTerminal, KeysGoToTheInstrumentAndItsTextWaitsWhileTheyCome) {
  TestStation ts;
  auto& st = ts.st;
  st.cfg.GpsMode = true;
  ASSERT_TRUE(st.instPort.Open("COM2:", 4800, 1024));
  ts.inst->Feed("$GPGGA,120000,3858.80,N,07628.80,W\r\n");
  Keys(st, "G");  // the COMM menu letter
  Keys(st, "LOG\r\x1b");
  CommMenu(st);
  // a line typed goes out with CR LF; while keys come the instrument's text
  // is not read
  EXPECT_EQ(ts.inst->TakeSent(), "LOG\r\n");
  EXPECT_GT(ts.inst->Waiting(), 0);
  EXPECT_EQ(st.ui.CurrentScreen, "OTHR");
  EXPECT_EQ(RTrim(st.scr().RowText(23)), "Enter next TROV command...");
  EXPECT_TRUE(ts.tnc->TakeSent().empty());  // the TNC was left alone
}

TEST(InstrumentTerminal, TheTextWaitingIsShownWhenNoLineIsBeingTyped) {
  TestStation ts;
  auto& st = ts.st;
  st.cfg.WxMode = true;
  ASSERT_TRUE(st.instPort.Open("COM2:", 2400, 1024));
  ts.inst->Feed("WX 0123456789AB\r\n");
  // Esc comes a second later, after the terminal had time to show the text
  ts.pf.SetDeadline(ts.pf.clock().Now() + 1);
  ts.pf.SetHook([&] {
    st.pf.PushKey("\x1b");
    ts.pf.SetDeadline(1e300);
  });
  InstrumentTerminal(st);
  EXPECT_EQ(ts.inst->Waiting(), 0);  // read and printed before the Esc
}

TEST(CommMenu, AnInstrumentLetterWithNoInstrumentDoesNothing) {
  TestStation ts;
  auto& st = ts.st;
  Keys(st, "D");
  CommMenu(st);
  EXPECT_TRUE(ts.tnc->TakeSent().empty());
  EXPECT_TRUE(ts.inst->TakeSent().empty());
}

TEST(DosShell, WithNoTerminalItSaysSoAndComesBack) {
  TestStation ts;
  ts.st.ui.CurrentScreen = "MAP";
  int devnull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devnull, 0);
  int saved = dup(STDIN_FILENO);
  dup2(devnull, STDIN_FILENO);
  DosShell(ts.st);
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(devnull);
  EXPECT_EQ(RTrim(ts.st.scr().RowText(12)),
            "    No terminal to run a command shell in: TROV was not started from one.");
  // a message screen now: stations heard are not plotted over it
  EXPECT_EQ(ts.st.ui.CurrentScreen, "OTHR");
}

}  // namespace
}  // namespace trov

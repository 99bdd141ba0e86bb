#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/basic.h"
#include "core/errortrap.h"
#include "support.h"

namespace trov {
namespace {

using testing::TestStation;

TEST(PortLink, AFailedPortIsReportedAndOpenedAgainLater) {
  TestStation s;
  int attempts = 0;
  std::vector<int> faults;
  auto pipe = std::make_shared<PipePort>(16);
  s.st.tncPort.Configure(
      &s.pf,
      [&](const std::string&, int, size_t, std::string* e) -> std::shared_ptr<SerialPort> {
        if (++attempts < 3) {
          *e = "unplugged";
          return nullptr;
        }
        return pipe;
      },
      [&](int code, const std::string&) { faults.push_back(code); });
  EXPECT_FALSE(s.st.tncPort.Open("COM1:", 9600, 16));
  s.st.tncPort.Write("lost\r");  // dropped, not blocking
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);
  EXPECT_EQ(attempts, 1);  // not retried before its time
  s.pf.vclock().Advance(PortLink::kRetrySeconds + 0.1);
  EXPECT_EQ(s.st.tncPort.Waiting(), 0);
  EXPECT_EQ(attempts, 2);
  s.pf.vclock().Advance(PortLink::kRetrySeconds + 0.1);
  pipe->Feed("hello\r");
  EXPECT_EQ(s.st.tncPort.Waiting(), 6);
  EXPECT_EQ(attempts, 3);
  // the outage is said once, and so is the port's return
  EXPECT_EQ(faults, (std::vector<int>{57, PortLink::kBackCode}));
  // a line the buffer has no room for is an overflow, reported once, and the port goes on
  pipe->Feed("0123456789abcdefXYZ\rok\r");
  EXPECT_EQ(s.st.tncPort.Waiting(), 9);
  EXPECT_EQ(faults.back(), 69);
  EXPECT_EQ(s.st.tncPort.Waiting(), 9);
  EXPECT_EQ(std::count(faults.begin(), faults.end(), 69), 1);
  EXPECT_EQ(s.st.tncPort.Read(9), "hello\rok\r");
  EXPECT_EQ(s.st.tncPort.Drops().overflow, 1u);
}

TEST(ErrorTrap, OverflowIsShownUnlessTheGpsModeIsOn) {
  TestStation s;
  EXPECT_EQ(Trap(s.st, 69), TrapAction::Retry);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " Comm-buffer-overflow");
  s.st.scr().Clear();
  s.st.cfg.GpsMode = true;
  Trap(s.st, 69);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)), "");
  EXPECT_TRUE(s.pf.TakeTones().empty());  // serial faults make no sound
  s.st.core.ScratchFileName = "MAPS\\X.MAP";
  EXPECT_EQ(Trap(s.st, 52), TrapAction::Continue);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), "MAPS\\X.MAP-Bad#");
  EXPECT_EQ(s.pf.TakeTones().size(), 2u);
  s.st.cfg.BeepsOff = true;
  EXPECT_EQ(Trap(s.st, 62), TrapAction::Continue);
  EXPECT_TRUE(s.pf.TakeTones().empty());
}

}  // namespace
}  // namespace trov

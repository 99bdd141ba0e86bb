// The own packets as today's receivers read them, formed from the records at send time.
#include <gtest/gtest.h>

#include "core/basic.h"
#include "support.h"
#include "transmit/forms.h"

namespace trov {
namespace {

TEST(TodayForms, PositionTextsFromTheRecord) {
  struct Case {
    const char* record;  // from column 18
    const char* sent;
  } cases[] = {
      // a UTC stamp: today's time-stamped report that takes messages
      {"z231000/3858.80N/07628.80W-own station", "@231000z3858.80N/07628.80W-own station"},
      {"Z231000/3858.80N/07628.80W>090/025 mobile", "@231000z3858.80N/07628.80W>090/025 mobile"},
      // a local stamp reads the same today
      {"@231000/3858.80N/07628.80W-own station", "@231000/3858.80N/07628.80W-own station"},
      // no time at all: the untimed report
      {"z******/3858.80N/07628.80W-own", "!3858.80N/07628.80W-own"},
      // the alternate table and an overlay pass through as they stand
      {"z231000/3858.80N\\07628.80W#digi", "@231000z3858.80N\\07628.80W#digi"},
      {"z231000/3858.80NS07628.80W#", "@231000z3858.80NS07628.80W#"},
      // a stamp that is not one, or a text without the separator, is not touched
      {"z2310x0/3858.80N/07628.80W-", "z2310x0/3858.80N/07628.80W-"},
      {"z231000", "z231000"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TodayPosition(c.record), c.sent) << c.record;
}

TEST(TodayForms, ObjectsStatusGridAndTheTncBeacon) {
  const std::string obj = PadCut("EOC       231000 +231000/3855.00N/07642.00Wh field hospital", 80);
  EXPECT_EQ(TodayObject(obj, '*', true, "231105"), ";EOC      *231000z3855.00N/07642.00Wh field hospital");
  EXPECT_EQ(TodayObject(obj, '_', false, "231105"), ";EOC      _231000/3855.00N/07642.00Wh field hospital");
  // an object with no time of its own goes out with the time it is sent
  const std::string untimed = PadCut("BALLOON   231000 +******/3855.00N/07642.00WO", 80);
  EXPECT_EQ(TodayObject(untimed, '*', true, "231105"), ";BALLOON  *231105z3855.00N/07642.00WO");

  const std::string latest = PadCut("N0CALL    231000 z231000/TROV 5.04 on line.", 120);
  EXPECT_EQ(TodayStatus(latest, "231501"), ">231501zTROV 5.04 on line.");
  EXPECT_EQ(TodayStatus(PadCut("N0CALL    231000 [FM18sx]", 120), "231501"), ">231501z");

  const std::string grid = PadCut("N0CALL    231000 @FM18sx]3858.80N/07628.80W-Rover", 80);
  EXPECT_EQ(TodayGridReport(grid), ">FM18sx/-Rover");

  const std::string posit = "@231000z3858.80N/07628.80W-own station";
  EXPECT_EQ(TncBeaconCommand(posit, false), "BT @231000z3858.80N/07628.80W/TROV off. TNC only");
  EXPECT_EQ(TncBeaconCommand(posit, true), "BT /231000z3858.80N/07628.80W-own station");
  EXPECT_EQ(TncBeaconCommand(">FM18sx/-Rover", true), "BT >FM18sx/-Rover");
}

TEST(TodayForms, UtcStampAcrossTheDayAndTheMonth) {
  struct Case {
    int year, month, day;
    double localSeconds;
    float offset;
    const char* utc;
  } cases[] = {
      {2026, 12, 23, 10 * 3600 + 7 * 60, 0, "231007"},
      {2026, 12, 23, 22 * 3600 + 15 * 60, -5, "240315"},  // EST evening: tomorrow in UTC
      {2026, 12, 31, 21 * 3600, -5, "010200"},            // and into the next month
      {2027, 1, 1, 2 * 3600, 5.5, "312030"},              // half-hour zones, back a month
      {2027, 3, 1, 0, 1, "282300"},                       // February has 28 days in 2027
      {2026, 12, 23, 10 * 3600 + 59.9, -5, "231500"},     // seconds do not round the minute up
  };
  for (const auto& c : cases) {
    testing::TestStation s;
    s.pf.vclock().Set(c.year, c.month, c.day, c.localSeconds);
    s.st.cfg.UtcOffset = c.offset;
    s.st.RenewTimeTexts();
    EXPECT_EQ(UtcStamp(s.st), c.utc) << c.year << "-" << c.month << "-" << c.day << " offset " << c.offset;
  }
}

}  // namespace
}  // namespace trov

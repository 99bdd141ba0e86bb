// The own packets as today's receivers read them, formed from the records at send time.
#include <gtest/gtest.h>

#include "core/basic.h"
#include "receive/weather_report.h"
#include "rx_support.h"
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
      // a beam heading marks its report "+", which starts none today
      {"+231000/3858.80N/07628.80W\\TROV te/090/905/DF Bearing & Quality",
       "@231000/3858.80N/07628.80W\\TROV te/090/905/DF Bearing & Quality"},
      {"/231000/3858.80N/07628.80W-no messages", "/231000/3858.80N/07628.80W-no messages"},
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

// Weather groups as the own record holds them (from column 44) and the
// fields they go out in, worked out by hand: rain from tenths to
// hundredths, the pressure's last 3 digits back to 5, 100 % as "00".
TEST(TodayForms, WeatherGroupsInTodaysFields) {
  struct Case {
    const char* group;
    const char* sent;
  } cases[] = {
      // the weather station: no gust, no rain gauge
      {"_090/025/T002/U-II(auto)", "_090/025g...t002/U-II(auto)"},
      // with a rain gauge: 0.5 in the last hour, 1.3 in 24 hours, below zero
      {"_360/000/T-10/R05/P13/U-II(auto)", "_360/000g...t-10r050p130/U-II(auto)"},
      // typed by hand: one digit below zero, the dew point (no field for it)
      // stays in the comment; 1013.2 mb
      {"_045/012/T -5/D030/B132/R05/WX rept", "_045/012g...t-05r050b10132/D030/WX rept"},
      // the pressure is taken between 950.0 and 1049.9 mb
      {"_045/012/T050/B500/WX rept", "_045/012g...t050b09500/WX rept"},
      {"_045/012/T050/B499/WX rept", "_045/012g...t050b10499/WX rept"},
      {"_045/012/T050/B000/WX rept", "_045/012g...t050b10000/WX rept"},
      // a group as another station's fields make it
      {"_220/004/T077/R00/P00/B900/G005/H050", "_220/004g005t077r000p000h50b09900"},
      {"_220/004/T077/H100/M12/L123", "_220/004g...t077P120h00L123"},
      {"_220/004/T077/L1123", "_220/004g...t077l123"},
      // no readings, typed nonsense, a direction past north, no humidity:
      // dots in the field, anything after a group that is not digits is comment
      {"_.../.../T...", "_.../...g...t..."},
      {"_0ab/0x5/Tzz9/R.5/WX rept", "_.../...g...t.../R.5/WX rept"},
      {"_400/010/T050/H000/B132/WX rept", "_.../010g...t050b10132/H000/WX rept"},
      // a comment right after a group is set apart, so that it is not read as a field
      {"_090/025/T002t123", "_090/025g...t002/t123"},
      {"_090/025/T002/R05h50 humid", "_090/025g...t002r050/h50 humid"},
      {"_090/025/T002 sunny", "_090/025g...t002 sunny"},
      // not a weather group: kept
      {"_Ptown weather", "_Ptown weather"},
      {"_NWS in Baltimore", "_NWS in Baltimore"},
      {"_220/004", "_220/004"},
  };
  for (const auto& c : cases) EXPECT_EQ(TodayWeather(c.group), c.sent) << c.group;

  // in the position, after the stamp has become today's; an object too
  EXPECT_EQ(TodayPosition("z231200/3858.80N/07628.80W_090/025/T002/U-II(auto)"),
            "@231200z3858.80N/07628.80W_090/025g...t002/U-II(auto)");
  EXPECT_EQ(TodayPosition("z******/3858.80N/07628.80W_090/025/T002"), "!3858.80N/07628.80W_090/025g...t002");
  const std::string obj = PadCut("WXSITE    231000 +231000/3855.00N/07642.00W_220/004/T077/R01", 80);
  EXPECT_EQ(TodayObject(obj, '*', true, "231105"), ";WXSITE   *231000z3855.00N/07642.00W_220/004g...t077r010");
}

// What this station sends, heard by another station of this program: the
// same weather group again (less the comment, which the receiver does not keep).
TEST(TodayForms, WeatherSentIsReadBackIntoTheSameGroup) {
  struct Case {
    const char* group;
    const char* heard;  // "" when it is the group itself
  } cases[] = {
      {"_090/025/T002/U-II(auto)", "_090/025/T002"},
      {"_360/000/T-10/R05/P13/U-II(auto)", "_360/000/T-10/R05/P13"},
      {"_220/004/T077/R00/P00/B900/G005/H050", ""},
      {"_220/004/T077/H100/M12/L123", ""},
      {"_.../.../T...", ""},
      // typed by hand: the same readings in the receiver's order; the
      // temperature as a station writes it; the dew point has no field
      {"_045/012/T -5/D030/B132/R05/WX rept", "_045/012/T-05/R05/B132"},
  };
  for (const auto& c : cases) {
    const std::string sent = TodayPosition(std::string("z231000/4903.50N/07201.75W") + c.group);
    // each reading read back from the group is what the group was made of
    EXPECT_EQ(WxGroup(ReadWxGroup(c.group).r), *c.heard ? c.heard : c.group) << c.group;
    testing::RxStation s;
    s.Hear("K1ABC>APZ001:" + sent);
    EXPECT_EQ(s.P("K1ABC"), std::string("K1ABC     231000 z231000/4903.50N/07201.75W") + (*c.heard ? c.heard : c.group))
        << sent;
  }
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

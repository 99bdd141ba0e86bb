// Weather in today's fields: after the weather symbol of a position, and in
// reports without a position, into the weather group of the station's record.
#include <gtest/gtest.h>

#include <string>

#include "core/basic.h"
#include "instruments/instruments.h"
#include "receive/weather_report.h"
#include "rx_support.h"

namespace trov {
namespace {

using testing::RxStation;

const std::string kDeg(1, static_cast<char>(248));

// The group the example of a weather station gives (wind 220 at 4 mph, gust
// 5, 77 F, no rain, 50 %, 990.0 mb), worked out by hand: rain in tenths,
// the last three digits of 9900, humidity in three digits; the rain since
// midnight no longer fits in column 80.
const char* kExampleGroup = "_220/004/T077/R00/P00/B900/G005/H050";

TEST(WxFields, ReportsWithAPositionToTheirRecords) {
  struct Case {
    const char* line;
    const char* record;  // the station's record
  };
  const Case cases[] = {
      {"K1ABC>APZ001:!4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900",
       "K1ABC     231000 !******/4903.50N/07201.75W_220/004/T077/R00/P00/B900/G005/H050"},
      // below zero, rain that counts, humidity "00" (100 %), a software tag after the fields
      {"K1ABC>APZ001:!4903.50N/07201.75W_045/012g020t-05r025p130h00wRSW",
       "K1ABC     231000 !******/4903.50N/07201.75W_045/012/T-05/R02/P13/G020/H100"},
      // fields of dots or blanks are no reading
      {"K1ABC>APZ001:!4903.50N/07201.75W_.../...g...t...r   h..b.....",
       "K1ABC     231000 !******/4903.50N/07201.75W_.../.../T..."},
      // luminosity, both letters; the wind as "c" and "s"
      {"K1ABC>APZ001:!4903.50N/07201.75W_c090s010t050L123", "K1ABC     231000 !******/4903.50N/07201.75W_090/010/T050/L123"},
      {"K1ABC>APZ001:!4903.50N/07201.75W_090/010t050l123", "K1ABC     231000 !******/4903.50N/07201.75W_090/010/T050/L1123"},
      // after "ddd/sss" an "s" is snowfall, read over and not kept
      {"K1ABC>APZ001:!4903.50N/07201.75W_090/010s001t050", "K1ABC     231000 !******/4903.50N/07201.75W_090/010/T050"},
      // a weather group in the station's own layout stays as it is
      {"K3OLD>TROV:@231000/3858.80N/07628.80W_220/004/T077/R00/U-II(auto)",
       "K3OLD     231000 @231000/3858.80N/07628.80W_220/004/T077/R00/U-II(auto)"},
      // a comment after the symbol is no weather
      {"W3WX>TROV:!3858.00N/07630.00W_Ptown weather", "W3WX      231000 !******/3858.00N/07630.00W_Ptown weather"},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.OtherPktsBeaconsOnly = false;  // every destination heard
    s.Hear(c.line);
    const std::string line = c.line;
    EXPECT_EQ(s.P(line.substr(0, line.find('>'))), c.record) << c.line;
  }
  // an object keeps its reporter at columns 76-80; the fields under it are lost
  RxStation s;
  s.Hear("N3OBJ>TROV:WXSITE   *231000/3855.00N/07625.00W_220/004g005t077r000p000h50b09900");
  EXPECT_EQ(s.P("WXSITE"), "WXSITE    231000 *231000/3855.00N/07625.00W_220/004/T077/R00/P00/G005/H050 <OBJ>");
}

TEST(WxFields, TheReadoutShowsAHeardStation) {
  RxStation s;
  s.st.cfg.OtherPktsBeaconsOnly = false;
  s.Hear("K1ABC>APZ001:!4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900");
  ASSERT_EQ(s.P("K1ABC").substr(43), kExampleGroup);
  ShowWxReadout(s.st, 1);
  EXPECT_EQ(RTrim(s.st.scr().RowText(1).substr(16, 34)), " K1ABC    220:04 MPH 077" + kDeg + "F 0.0 in");
}

TEST(WxFields, ASeparatorBeforeTheFieldsAndRecordsLeftAlone) {
  const std::string head = "K1ABC     231000 !******/4903.50N/07201.75W";
  struct Case {
    const char* tail;
    const char* after;  // "" when the record stays
  };
  const Case cases[] = {
      {"_220/004/g005t077", "_220/004/T077/G005"},
      {"_220/004 t077 sunny", "_220/004/T077"},
      {"_220/004/T077/R00/P01/WX rept", ""},
      {"_NWS in Baltimore", ""},
      {"-220/004g005t077", ""},  // not the weather symbol
      {"_PHG5360", ""},
  };
  for (const auto& c : cases) {
    std::string rec = PadCut(head + c.tail, kPRecLen);
    const bool changed = NormaliseWxRecord(rec);
    EXPECT_EQ(changed, *c.after != '\0') << c.tail;
    EXPECT_EQ(RTrim(rec), head + (changed ? c.after : c.tail)) << c.tail;
    EXPECT_EQ(rec.size(), kPRecLen);
  }
}

TEST(WxReport, WithoutAPositionTheTextAndAKnownStationsRecord) {
  const std::string report = "K1ABC>APZ001:_10090556c220s004g005t077r000p000P000h50b09900";
  // a station heard first through such a report: its text, no position
  RxStation s;
  s.st.cfg.OtherPktsBeaconsOnly = false;
  s.Hear(report);
  EXPECT_EQ(s.L("K1ABC"), "K1ABC     231000 _10090556c220s004g005t077r000p000P000h50b09900");
  EXPECT_EQ(s.P("K1ABC"), "");
  EXPECT_EQ(s.st.t.PCount, 0);

  // a weather station already placed: the readings and the report's time
  // go into its record, the position stays
  RxStation w;
  w.st.cfg.OtherPktsBeaconsOnly = false;
  w.Hear("K1ABC>APZ001:!4903.50N/07201.75W_000/000t050");
  w.Hear(report);
  EXPECT_EQ(w.P("K1ABC"), std::string("K1ABC     231000 @090556/4903.50N/07201.75W") + kExampleGroup);
  EXPECT_EQ(w.L("K1ABC"), "K1ABC     231000 _10090556c220s004g005t077r000p000P000h50b09900");
  // a time that is not one keeps the record's
  w.Hear("K1ABC>APZ001:_13990556c180s002t060");
  EXPECT_EQ(w.P("K1ABC"), "K1ABC     231000 @090556/4903.50N/07201.75W_180/002/T060");
  // a station that is no weather station keeps its record
  RxStation h;
  h.st.cfg.OtherPktsBeaconsOnly = false;
  h.Hear("K1ABC>APZ001:!4903.50N/07201.75W-home");
  h.Hear(report);
  EXPECT_EQ(h.P("K1ABC"), "K1ABC     231000 !******/4903.50N/07201.75W-home");
  EXPECT_EQ(h.L("K1ABC"), "K1ABC     231000 _10090556c220s004g005t077r000p000P000h50b09900");
}

TEST(WxReport, DecodedAloneAndRefused) {
  struct Case {
    const char* info;
    bool ok;
    const char* stamp;
    const char* group;
  };
  const Case cases[] = {
      {"_10090556c220s004g005t077r000p000P000h50b09900", true, "090556", kExampleGroup},
      {"_12312359c...s...t-12", true, "312359", "_.../.../T-12"},
      {"_00090556c220s004", true, "", "_220/004/T..."},  // month 0: no time
      {"_1009055", false, "", ""},                      // the time is short
      {"_1009x556c220s004", false, "", ""},
      {"_10090556 no fields", false, "", ""},
      {"_10090556c22", false, "", ""},  // a field cut short
  };
  for (const auto& c : cases) {
    const WxReport w = DecodeWxReport(c.info);
    EXPECT_EQ(w.ok, c.ok) << c.info;
    EXPECT_EQ(w.stamp, c.stamp) << c.info;
    EXPECT_EQ(w.group, c.group) << c.info;
  }
}

}  // namespace
}  // namespace trov

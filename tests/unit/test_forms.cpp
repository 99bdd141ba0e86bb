// Today's report forms, line in to record out: a worked example of each
// form through the intake, the values worked out by hand, and what the
// pure decoders give beyond the record (altitude, range, message code).
#include <gtest/gtest.h>

#include <cmath>

#include "core/basic.h"
#include "receive/forms.h"
#include "rx_support.h"

namespace trov {
namespace {

using testing::RxStation;

// A station at 23 December 23:50 (local time is UTC), so that the examples'
// "day 9" times lie in the past and "23:45:17h" five minutes back.
struct TodayStation : RxStation {
  TodayStation() { At(23, 50); }
};

struct FormCase {
  const char* line;
  const char* key;     // the P-list station
  const char* record;  // its record, trailing blanks removed
  const char* reporter = "";  // an object's reporter, at columns 76-80
};

TEST(TodayForms, EveryExampleToItsRecord) {
  const FormCase cases[] = {
      // plain positions
      {"K1ABC>APZ001,WIDE2-1:!4903.50N/07201.75W-Test 001234", "K1ABC",
       "K1ABC     232350 !******/4903.50N/07201.75W-Test 001234"},
      {"K1ABC-9>APZ001:=4903.50N/07201.75W>090/025Going north", "K1ABC-9",
       "K1ABC-9   232350 !******/4903.50N/07201.75W>090/025 Going north"},
      {"K1ABC>APZ001:!4903.  N/07201.  W-", "K1ABC", "K1ABC     232350 !******/4903.00N/07201.00W-"},
      {"K1ABC>APZ001:@092345z4903.50N/07201.75W>088/036", "K1ABC",
       "K1ABC     232350 z092345/4903.50N/07201.75W>088/036"},
      {"K1ABC>APZ001:/092345/4903.50N/07201.75W>", "K1ABC", "K1ABC     232350 /092345/4903.50N/07201.75W>"},
      {"K1ABC>APZ001:/234517h4903.50S/07201.75E>", "K1ABC", "K1ABC     232350 z232345/4903.50S/07201.75E>"},
      {"K1ABC>APZ001:!4903.50N\\07201.75W#PHG5360 wide digi", "K1ABC",
       "K1ABC     232350 !******/4903.50N\\07201.75W#PHG5360 wide digi"},
      {"K1ABC>APZ001:!4903.50NS07201.75W#", "K1ABC", "K1ABC     232350 !******/4903.50NS07201.75W#"},
      // a frequency after the symbol is comment, never a course
      {"K1ABC>APZ001:!4903.50N/07201.75W-145.662MHz", "K1ABC",
       "K1ABC     232350 !******/4903.50N/07201.75W-145.662MHz"},
      // weather: wind 220 at 4 mph, gust 5, 77 F, no rain (tenths), 50 %,
      // the last 3 digits of 990.0 mb; the rain since midnight would end
      // past column 80
      {"K1ABC>APZ001:@092345z4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900", "K1ABC",
       "K1ABC     232350 z092345/4903.50N/07201.75W_220/004/T077/R00/P00/B900/G005/H050"},
      // compressed: 49 30 N, 72 45 W
      {"K1ABC>APZ001:=/5L!!<*e7>7P[", "K1ABC", "K1ABC     232350 !******/4930.00N/07245.00W>088/036"},
      {"K1ABC>APZ001:!/5L!!<*e7OS]S", "K1ABC", "K1ABC     232350 !******/4930.00N/07245.00WO"},
      {"K1ABC>APZ001:@092345z/5L!!<*e7>{?!", "K1ABC", "K1ABC     232350 z092345/4930.00N/07245.00W>"},
      // positions in the destination; the third holds a control byte (speed 1 x 10 + 5)
      {"K1ABC-9>T2SP0W,WIDE1-1:`c51l#T>/\"4)}", "K1ABC-9",
       "K1ABC-9   232350 !******/4230.07N/07125.21W>356/000 In Service"},
      {"K1ABC-9>SSRUVT,WIDE1-1:`(_g!2u>/\"8'}", "K1ABC-9",
       "K1ABC-9   232350 !******/3325.64N/11207.75W>289/052 Off Duty"},
      {"K1ABC-9>SSU2P5,WIDE1-1:`O(D\x1dNI>/", "K1ABC-9",
       "K1ABC-9   232350 !******/3352.05S/15112.40E>045/015 Off Duty"},
      // objects and items: the name is the key, the reporter at 76-80
      {"K1ABC>APZ001:;LEADER   *092345z4903.50N/07201.75W>088/036", "LEADER",
       "LEADER    232350 *092345/4903.50N/07201.75W>088/036", "<ABC>"},
      {"K1ABC>APZ001:;BALLOON  *092345z/5L!!<*e7O7P[", "BALLOON",
       "BALLOON   232350 *092345/4930.00N/07245.00WO088/036", "<ABC>"},
      {"K1ABC>APZ001:)AID #2!4903.50N/07201.75WA", "AID #2",
       "AID #2    232350 *******/4903.50N/07201.75WA", "<ABC>"},
      // a status with a grid locator: the square, as grid reports are placed, with its own symbol
      {"K1ABC>APZ001:>FM18/-", "K1ABC", "K1ABC     232350 [FM18]  3808   N/07728   W-"},
      // third party: the inner station over its own path
      {"K1ABC>APZ001:}W1XYZ>APZ001,TCPIP,K1ABC*:!4903.50N/07201.75W-", "W1XYZ",
       "W1XYZ     232350 !******/4903.50N/07201.75W-"},
  };
  for (const auto& c : cases) {
    TodayStation s;
    s.Hear(c.line);
    const std::string want = *c.reporter ? PadCut(c.record, 75) + c.reporter : c.record;
    EXPECT_EQ(s.P(c.key), want) << c.line;
    EXPECT_NE(s.Label(), "To?:") << c.line;
  }
}

TEST(TodayForms, ObjectsAreKilledAndItemsNeverHeardAreNotEntered) {
  TodayStation s;
  s.Hear("K1ABC>APZ001:;LEADER   *092345z4903.50N/07201.75W>088/036");
  s.Hear("K1ABC>APZ001:;LEADER   _092345z4903.50N/07201.75W>088/036");
  EXPECT_EQ(Cols(s.P("LEADER"), 18, 25), "-092345/");
  EXPECT_EQ(s.st.t.PCount, 1);
  s.Hear("K1XYZ>APZ001:)G/K1XYZ_4903.50N/07201.75WA");  // a kill of an item never heard
  EXPECT_EQ(s.Label(), "Kll:");
  EXPECT_EQ(s.P("G/K1XYZ"), "");
  EXPECT_EQ(s.L("K1XYZ"), "");
}

TEST(TodayForms, ThirdPartyKeepsTheRelayAndTheInnerPath) {
  TodayStation s;
  s.Hear("K1ABC>APZ001,WIDE1-1:}W1XYZ>APZ001,TCPIP,K1ABC*:!4903.50N/07201.75W-");
  EXPECT_EQ(s.L("K1ABC"), "K1ABC     232350 NEW");  // the relay is heard, not placed
  EXPECT_EQ(s.P("K1ABC"), "");
  const int w = FindL(s.st.t, StationKey("W1XYZ"));
  ASSERT_GT(w, 0);
  EXPECT_EQ(RTrim(s.st.t.LHeader[static_cast<size_t>(w)]), "W1XYZ>APZ001,TCPIP,K1ABC*:");
  // our own packet gated back is still our own
  s.Hear("K1ABC>APZ001:}N0CALL>APZ001,TCPIP*:!4903.50N/07201.75W-");
  EXPECT_EQ(s.Label(), "My:");
}

TEST(TodayForms, StatusTextsAndTheirTimesAndSquares) {
  TodayStation s;
  s.Hear("K1ABC>APZ001:>092345zNet tonight at 8");
  EXPECT_EQ(s.L("K1ABC"), "K1ABC     232350 Net tonight at 8");
  s.Hear("G4XYZ>APZ001:>IO91SD/G on the hill");
  EXPECT_EQ(Cols(s.P("G4XYZ"), 18, 25), "[IO91sd]");
  EXPECT_EQ(At(s.P("G4XYZ"), 34), '/');
  EXPECT_EQ(At(s.P("G4XYZ"), 44), 'G');
  EXPECT_EQ(s.L("G4XYZ"), "G4XYZ     232350 on the hill");
  // a plain status is just the text, and never a query
  s.Hear("K3PLN>APZ001:>Monitoring 146.52");
  EXPECT_EQ(s.L("K3PLN"), "K3PLN     232350 Monitoring 146.52");
  EXPECT_EQ(s.P("K3PLN"), "");
  s.Hear("K3QRY>APZ001:>?TROV? asked");
  EXPECT_EQ(s.L("K3QRY"), "K3QRY     232350 ?TROV? asked");
}

TEST(TodayForms, DecodersGiveAltitudeRangeAndMessageCode) {
  HeardTime now;
  auto dest = [&](const char* d, const char* info) { return DecodeDestPosition(PacketView{d, info}, now); };
  Decoded a = dest("T2SP0W", "`c51l#T>/\"4)}");
  EXPECT_NEAR(a.altitudeFt * 0.3048, 18, 0.01);
  EXPECT_STREQ(a.message, "In Service");
  EXPECT_FALSE(a.emergency);
  Decoded b = dest("SSRUVT", "`(_g!2u>/\"8'}");
  EXPECT_NEAR(b.altitudeFt * 0.3048, 380, 0.01);
  EXPECT_STREQ(b.message, "Off Duty");
  // message bits A B C from the first three characters: 000 is Emergency,
  // a custom letter among them makes the code custom
  const struct {
    const char* dest;
    const char* code;
    bool emergency;
  } codes[] = {{"SS2P0W", "En Route", false}, {"2SSP0W", "Committed", false}, {"22SP0W", "Priority", false},
               {"220P0W", "Emergency", true}, {"A2SP0W", "Custom-2", false}, {"ABCP0W", "Custom-0", false},
               {"22AP0W", "Custom-6", false}};
  for (const auto& c : codes) {
    Decoded d = dest(c.dest, "`c51l#T>/");
    EXPECT_STREQ(d.message, c.code) << c.dest;
    EXPECT_EQ(d.emergency, c.emergency) << c.dest;
  }
  Decoded alt = DecodeUntimedPosition(PacketView{"APZ001", "!/5L!!<*e7OS]S"}, now);
  EXPECT_NEAR(alt.altitudeFt, 10005, 1);
  EXPECT_FALSE(alt.hasCourse);
  Decoded range = DecodeTimedPosition(PacketView{"APZ001", "@092345z/5L!!<*e7>{?!"}, now);
  EXPECT_NEAR(range.rangeMi, 20.1, 0.05);
  Decoded course = DecodeUntimedPosition(PacketView{"APZ001", "=/5L!!<*e7>7P["}, now);
  EXPECT_EQ(course.course, 88);
  EXPECT_EQ(course.speed, 36);  // 36.2 knots
}

struct BadCase {
  const char* info;
  const char* label;
  const char* why;
};

TEST(TodayForms, UnreadablePositionsPlaceNothingAndSayWhy) {
  const BadCase cases[] = {
      {"!4963.50N/07201.75W-", "Lat?", "latitude: minutes of 60 or more"},
      {"!9103.50N/07201.75W-", "Lat?", "latitude: degrees above 90"},
      {"!49 3.50N/07201.75W-", "Lat?", "latitude: a blank out of place"},
      {"!4903. 0N/07201.75W-", "Lat?", "latitude: a blank out of place"},  // a digit after a blank
      {"!4903.50X/07201.75W-", "Lat?", "latitude: hemisphere not N or S"},
      {"!4903.50N/18101.75W-", "Lon?", "longitude: degrees above 180"},
      {"!4903.50N/07260.75W-", "Lon?", "longitude: minutes of 60 or more"},
      {"!4903.50N/07201.75Q-", "Lon?", "longitude: hemisphere not E or W"},
      {"@092345z4903.50N/0720 .75W>", "Lon?", "longitude: a blank out of place"},
      {";LEADER   *092345z4963.50N/07201.75W>", "Lat?", "latitude: minutes of 60 or more"},
      // the old forms are held to the same rule
      {"/231000/4963.50N/07201.75W>", "Lat?", "latitude: minutes of 60 or more"},
      {"*231000/4903.50N/07201.75X>", "Lon?", "longitude: hemisphere not E or W"},
      {"Station at !4963.50N/07201.75W-", "Lat?", "latitude: minutes of 60 or more"},
      // an item's name is 3 to 9 bytes: the position after a longer one is not the reporter's
      {")ITEMNAME10!3903.50N/07631.75W- item 10 chars", "Nam?", "item: no name of 3 to 9 bytes before \"!\" or \"_\""},
      {")AB!3903.50N/07631.75W-", "Nam?", "item: no name of 3 to 9 bytes before \"!\" or \"_\""},
      {")NO END 3903.50N/07631.75W-", "Nam?", "item: no name of 3 to 9 bytes before \"!\" or \"_\""},
  };
  for (const auto& c : cases) {
    TodayStation s;
    s.Hear(std::string("K1ABC>APZ001:") + c.info);
    EXPECT_EQ(s.st.t.PCount, 0) << c.info;
    EXPECT_EQ(s.Label(), c.label) << c.info;
    EXPECT_EQ(RTrim(s.st.scr().RowText(24)), std::string("Not placed: K1ABC - ") + c.why) << c.info;
    // the text is kept
    EXPECT_EQ(s.L("K1ABC"), std::string("K1ABC     232350 ") + c.info) << c.info;
  }
  // ambiguity is not a fault: down to a whole degree
  TodayStation s;
  s.Hear("K1ABC>APZ001:!49  .  N/072  .  W-");
  EXPECT_EQ(Cols(s.P("K1ABC"), 26, 43), "4900.00N/07200.00W");
}

TEST(TodayForms, CourseAndSpeedOnlyFromAnExactExtension) {
  const struct {
    const char* info;
    const char* tail;  // columns 44 on
  } cases[] = {
      {"!4903.50N/07201.75W>090/025", ">090/025"},
      {"!4903.50N/07201.75W>90/025 x", ">90/025 x"},      // two digits: comment
      {"!4903.50N/07201.75W>361/025", ">361/025"},        // no course of 361: comment at 45
      {"!4903.50N/07201.75W>090/02x", ">090/02x"},
      {"!4903.50N/07201.75W_220/004g005t077", "_220/004/T077/G005"},  // weather fields: the weather group
  };
  for (const auto& c : cases) {
    TodayStation s;
    s.Hear(std::string("K1ABC>APZ001:") + c.info);
    EXPECT_EQ(s.P("K1ABC").substr(43), c.tail) << c.info;
  }
}

TEST(TodayForms, ReportTimes) {
  // the station's clock is 23 December 23:50 local, five hours behind UTC
  const struct {
    const char* info;
    const char* typeAndTime;  // columns 18-24
  } cases[] = {
      {"@240430z4903.50N/07201.75W>", "z240430"},  // 04:30 UTC on the 24th is 23:30 here
      {"@240530z4903.50N/07201.75W>", "z240530"},  // 40 minutes ahead: a clock a little fast
      {"@240700z4903.50N/07201.75W>", "!******"},  // more than an hour ahead: no time
      {"@043000h4903.50N/07201.75W>", "z240430"},  // on today's UTC date
      {"/232345/4903.50N/07201.75W>", "/232345"},  // local, as written
      {"/240100/4903.50N/07201.75W>", "!******"},  // local, hours ahead
      {"@xx2345z4903.50N/07201.75W>", "!******"},  // unreadable
  };
  for (const auto& c : cases) {
    TodayStation s;
    s.st.cfg.UtcOffset = -5;
    s.Hear(std::string("K1ABC>APZ001:") + c.info);
    EXPECT_EQ(Cols(s.P("K1ABC"), 18, 24), c.typeAndTime) << c.info;
  }
  // an object's UTC time is kept as the station's local time
  TodayStation o;
  o.st.cfg.UtcOffset = -5;
  o.Hear("K1ABC>APZ001:;LEADER   *240430z4903.50N/07201.75W>");
  EXPECT_EQ(Cols(o.P("LEADER"), 18, 24), "*232330");
}

TEST(TodayIntake, DestinationsHeadersAndFeedPaths) {
  const struct {
    const char* line;
    const char* label;
  } cases[] = {
      {"K1ABC>APWX:hello", "New:"},
      {"K1ABC>APN383-2:hello", "New:"},
      {"K1ABC>APZ0011:hello", "To?:"},  // five characters after AP
      {"K1ABC>APZ-01:hello", "New:"},
      {"K1ABC>AP?Z01:hello", "To?:"},
      {"K1ABC-9>T2SP0W:`c51l#T>/", "New:"},
      {"K1ABC-9>T2SP0W:hello", "To?:"},  // a position destination without its report
      {"K1ABC-9>T2MP0W:`c51l#T>/", "To?:"},  // M is none of the destination letters
      {"K1ABC>APZ001,TCPIP*,qAC,T2SERVER:!4903.50N/07201.75W-via the feed", "New:"},
      {"K1\x01" "ABC>APZ001:hello", "Hdr?"},
      {"K1ABC>APZ001,WI\x7f" "DE:hello", "Hdr?"},
      {"K1ABC>APZ001,WIDE1\x01:hello", "Hdr?"},  // in the last bytes of the header
  };
  for (const auto& c : cases) {
    TodayStation s;
    s.Hear(c.line);
    EXPECT_EQ(s.Label(), c.label) << c.line;
  }
  TodayStation nul;
  nul.Hear(std::string("K1ABC>APZ\0" "01:hello", 18));
  EXPECT_EQ(nul.Label(), "Hdr?");
  EXPECT_EQ(nul.st.t.LCount, 0);
  // a feed's path is shown as heard
  TodayStation f;
  f.Hear("K1ABC>APZ001,TCPIP*,qAC,T2SERVER:!4903.50N/07201.75W-");
  EXPECT_EQ(RTrim(f.st.t.LHeader[1]), "K1ABC>APZ001,TCPIP*,qAC,T2SERVER:");
  // OtherPkts keeps its meaning for every other destination
  TodayStation o;
  o.Hear("K1ABC>TEST:!4903.50N/07201.75W-");
  EXPECT_EQ(o.Label(), "To?:");
  o.st.cfg.OtherPktsBeaconsOnly = false;
  o.Hear("K1ABC>TEST:!4903.50N/07201.75W-");
  EXPECT_EQ(o.P("K1ABC"), "K1ABC     232350 !******/4903.50N/07201.75W-");
}

TEST(TodayIntake, ALongCommentNeverLosesThePosition) {
  TodayStation s;
  const std::string comment(220, 'c');
  s.Hear("K1ABC>APZ001:!4903.50N/07201.75W-" + comment);
  EXPECT_EQ(s.P("K1ABC"), "K1ABC     232350 !******/4903.50N/07201.75W-" + std::string(36, 'c'));
  EXPECT_EQ(s.L("K1ABC"), "K1ABC     232350 " + std::string(103, 'c'));
}

}  // namespace
}  // namespace trov

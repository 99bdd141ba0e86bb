// Monitored lines through the intake: header checks, decoders, and the
// LATEST, P-list, ALL, heard and track bookkeeping.
#include <gtest/gtest.h>

#include <vector>

#include "core/basic.h"
#include "files/backup.h"
#include "platform/files.h"
#include "receive/report.h"
#include "rx_support.h"
#include "tnc/tnc.h"

namespace trov {
namespace {

using testing::RxStation;

struct HeaderCase {
  const char* line;
  const char* label;
  const char* latestKey;  // the LATEST entry the line makes, or "" for none
};

TEST(RxHeader, ChecksAndDestinationClasses) {
  const HeaderCase cases[] = {
      {"W3ABC*>TROV:hello there", "New:", "W3ABC"},  // the "*" is not part of the call
      {"AB>TROV:two-letter source", "No>:", ""},
      {"ABCDEFGHIJ>TROV:ten-letter source", "No>:", ""},
      {"NOGTSIGNHERE:text", "No>:", ""},
      {"N0CALL>TROV:our own echo", "My:", ""},
      {"W3ABC>TROV:xy", "Hdr?", ""},  // the colon is among the last 3 characters
      {"W3ABC>TEST:hello there", "To?:", ""},
      {"W3ABC>TEST:*40C3A00000064", "New:", "W3ABC"},  // 14 characters: a compact weather report
      {"W3ABC>TEST:*40C3A000000640", "To?:", ""},       // 15 characters is not one
      {"cmd:W3ABC>TROV:hello there", "New:", "W3ABC"},
      {"pms:W3ABC>ID:W3ABC station", "New:", "W3ABC"},
      {"N3DGP>DGPS:0123456789012345678.corr", "New:", "N3DGP"},  // info column 20 "."
      {"N3DGP>DGPS:0123456789012345678xcorr", "To?:", ""},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.Hear(c.line);
    EXPECT_EQ(s.Label(), c.label) << c.line;
    if (*c.latestKey) {
      EXPECT_EQ(s.st.t.LCount, 1) << c.line;
      EXPECT_EQ(Cols(s.st.t.LatestList[1], 1, 10), StationKey(c.latestKey)) << c.line;
    } else {
      EXPECT_EQ(s.st.t.LCount, 0) << c.line;
    }
  }
  for (const char* dest : {"BEACON", "TROV", "MAIL", "ID", "CQ", "DF", "SKYWRN", "QST", "GPS"}) {
    RxStation s;
    s.Hear(std::string("W3ABC>") + dest + ",RELAY*:some text");
    EXPECT_EQ(s.Label(), "New:") << dest;
  }
}

TEST(RxHeader, LongLinesAndOtherPacketsAndAeaHeaders) {
  RxStation lng;
  lng.Hear("W3ABC>TROV:" + std::string(257, 'x'));  // an information field of 257 bytes
  EXPECT_EQ(lng.Label(), "Long");
  EXPECT_EQ(lng.st.t.LCount, 0);
  lng.Hear("W3ABC>TROV:" + std::string(256, 'y'));  // 256 is still a packet: its text is cut to the entry
  EXPECT_EQ(lng.Label(), "New:");
  EXPECT_EQ(lng.L("W3ABC"), "W3ABC     231000 " + std::string(103, 'y'));

  RxStation s;

  s.st.cfg.OtherPktsBeaconsOnly = false;  // OtherPkts on: every destination
  s.Hear("W3ABC>TEST:hello there");
  EXPECT_EQ(s.Label(), "BCN:");  // stored, but not copied to ALL while other packets show
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 hello there");
  EXPECT_EQ(s.st.t.AllCount, 0);

  RxStation a;
  a.st.cfg.TncIsAEA = true;  // the destination is the call after the last ">"
  a.Hear("W3AEA>RELAY>WIDE>TEST:hello");
  EXPECT_EQ(a.Label(), "To?:");
  a.Hear("W3AEA>RELAY>WIDE>TROV:hello");
  EXPECT_EQ(a.Label(), "New:");
  EXPECT_EQ(RTrim(a.st.t.LHeader[1]), "W3AEA>RELAY>WIDE>TROV:");
  RxStation t;
  t.Hear("W3AEA>RELAY>WIDE>TROV:hello");  // a TAPR-2 header: the destination is RELAY
  EXPECT_EQ(t.Label(), "To?:");
}

TEST(RxHeader, NoColonMakesTheWholeLineTheText) {
  RxStation s;
  s.Hear("W3ABC>TROV no colon at all");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 W3ABC>TROV no colon at all");
  EXPECT_EQ(RTrim(s.st.t.LHeader[1]), "");
}

TEST(RxHeader, DgpsPacketsGoToTheGpsWhenForwardingIsOn) {
  RxStation s;
  s.Hear("N3DGP>DGPS:0123456789012345678xcorr");
  EXPECT_EQ(s.inst->Sent(), "");
  s.st.cfg.GpsMode = s.st.cfg.DgpsOn = true;
  s.st.instPort.Open("COM2:", 4800, 1024);
  s.Hear("N3DGP>DGPS:0123456789012345678xcorr");
  EXPECT_EQ(s.inst->Sent(), "0123456789012345678xcorr");  // unchanged, no line end
  EXPECT_EQ(Trim(s.st.scr().RowText(1).substr(59)), "DGPS ACTIVE ON FREQ");
}

struct DecodeCase {
  const char* line;
  const char* label;
  const char* key;     // the P-list station
  const char* record;  // its record, "" when none is stored
  const char* latest;  // the sender's LATEST entry
};

TEST(RxDecode, EachReportKindOfANewStation) {
  const DecodeCase cases[] = {
      {"W3ABC>TROV:/231000/3858.20N/07629.40W>090/045 mobile on US50", "New:", "W3ABC",
       "W3ABC     231000 /231000/3858.20N/07629.40W>090/045 mobile on US50",
       "W3ABC     231000 /231000/mobile on US50"},
      {"W3ABC>TROV:@230955/3858.20N/07629.40W-home QTH", "New:", "W3ABC",
       "W3ABC     231000 @230955/3858.20N/07629.40W-home QTH", "W3ABC     231000 @230955/home QTH"},
      // column 17 is not "/": a text
      {"W3ABC>TROV:/231000/3858.20N 07629.40W-home", "New:", "W3ABC", "",
       "W3ABC     231000 /231000/3858.20N 07629.40W-home"},
      {"NOCALL>BEACON:[FM18lv]Grid station", "New:", "NOCALL",
       "NOCALL    231000 [FM18lv]3854.2 N/07704.3 W?Grid SQ rept (not shown below 8 mi)",
       "NOCALL    231000 Grid station"},
      {"NOCALL>BEACON:@FM18]four", "New:", "NOCALL",
       "NOCALL    231000 @FM18]fo3829   N/07724   W\xDCGrid SQ rept (not shown below 128 mi",
       "NOCALL    231000 four"},  // the record ends at column 80
      {"NOCALL>BEACON:[FM18]", "BCN:", "NOCALL",  // a bare square keeps its columns
       "NOCALL    231000 [FM18]  3829   N/07724   W\xDCGrid SQ rept (not shown below 128 mi",
       "NOCALL    231000"},
      {"W3WX>TROV:!3858.00N/07630.00W_weather station", "New:", "W3WX",
       "W3WX      231000 !******/3858.00N/07630.00W_weather station", "W3WX      231000 weather station"},
      {"W3EMB>TROV:Station at !3858.20N/07629.40W- here", "New:", "W3EMB",
       "W3EMB     231000 !******/3858.20N/07629.40W- here",
       "W3EMB     231000 Station at !3858.20N/07629.40W- here"},
      {"W3EMB>TROV:x !3858.20N 07629.40W- no slash", "New:", "W3EMB", "",
       "W3EMB     231000 x !3858.20N 07629.40W- no slash"},
      {"N3OBJ>TROV:BUOY1    *231000/3855.00N/07625.00W/Mark buoy", "New:", "BUOY1",
       "BUOY1     231000 *231000/3855.00N/07625.00W/Mark buoy                      <OBJ>",
       "N3OBJ     231000 *231000/Mark buoy                      <OBJ>"},
      // a compact weather report from a station not in the P-list stores nothing
      {"W3WX>TROV:*40C3A00000064", "New:", "W3WX", "", "W3WX      231000 *40C3A00000064"},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.Hear(c.line);
    EXPECT_EQ(s.Label(), c.label) << c.line;
    EXPECT_EQ(s.P(c.key), c.record) << c.line;
    std::string sender = Left(c.line, std::string(c.line).find('>'));
    EXPECT_EQ(s.L(sender), c.latest) << c.line;
    EXPECT_EQ(s.st.t.NewRec.size(), 80u);
  }
}

TEST(RxDecode, LabelsOfKnownStations) {
  RxStation s;
  s.Hear("W3ABC>TROV:hello");
  s.Hear("W3ABC>TROV:/231000/3858.20N/07629.40W>090/045 mobile");
  EXPECT_EQ(s.Label(), "Add:");  // the P-list entry was new
  s.Hear("W3ABC>TROV:/231000/3858.30N/07629.40W>090/045 mobile");
  EXPECT_EQ(s.Label(), "Pos:");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 hello");  // a position does not replace the text
  s.Hear("W3MSG>TROV:N0CALL   :hello{1");
  EXPECT_EQ(s.Label(), "Msg:");
  s.Hear("$GPVTG,090.0,T,,M,045.0,N");
  EXPECT_EQ(s.Label(), "LN2:");
  s.Hear("KB3GPS>GPS:$GPRMC,123456,A,3858.20,N,07629.40,W");
  EXPECT_EQ(s.Label(), "RMC:");
  EXPECT_EQ(s.L("KB3GPS"), "KB3GPS    231000 NEW");  // sentences are not texts
}

TEST(RxDecode, BarePositionFixBodiesBecomeGgaSentences) {
  struct {
    const char* info;
    bool sentence;
  } cases[] = {
      {"123456,3858.20,N,07629.40,W,1,05", true},
      {"123456.00,3858.2000,N,07629.4000,W,1,05", true},  // wider time field
      {"123456,3858.20,X,07629.40,W,1,05", false},
      {"123456,3858.20,N,07629.40,Q,1,05", false},
      {"1234567,3858.20,N,07629.40,W", false},  // column 7 is a digit
      {"123456,3858.2000000000,N,07629.40,W", false},  // the latitude comma too late
  };
  for (const auto& c : cases) {
    RxStation s;
    s.Hear(std::string("KB3GPS>GPS:") + c.info);
    if (c.sentence) {
      EXPECT_EQ(s.Label(), "GGA:") << c.info;
      EXPECT_EQ(s.st.rx.RxLine, std::string("KB3GPS>GPS:$GPGGA,") + c.info);
    } else {
      EXPECT_EQ(s.Label(), "New:") << c.info;
    }
  }
}

TEST(RxDecode, CompactWeatherFromAKnownWeatherStation) {
  RxStation s;
  s.Hear("W3WX>TROV:!3858.00N/07630.00W_weather station");
  s.Hear("W3WX>TROV:*40C3A00000064");
  EXPECT_EQ(s.Label(), "Pos:");
  EXPECT_EQ(s.P("W3WX"), "W3WX      231000 *******/3858.00N/07630.00W_090/012/T002/U-II(auto)");
  // a station with another symbol gets it as a text
  s.Hear("W3ABC>TROV:!3858.00N/07630.00W-home");
  s.Hear("W3ABC>TEST:#40C3A00000064");
  EXPECT_EQ(s.P("W3ABC"), "W3ABC     231000 !******/3858.00N/07630.00W-home");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 #40C3A00000064");
}

TEST(RxObjects, ReportersKillsAndTheReporterEntry) {
  RxStation s;
  s.Hear("N3OBJ>TROV:BUOY2    _231000/3855.00N/07625.00W/gone");
  EXPECT_EQ(s.Label(), "Kll:");  // a kill of an object never heard
  EXPECT_EQ(s.st.t.PCount, 0);
  EXPECT_EQ(s.st.t.LCount, 0);  // nor is the reporter entered for it

  s.Hear("N3OBJ>TROV:BUOY1    *231000/3855.00N/07625.00W/Mark buoy");
  s.Hear("K3OTH>TROV:BUOY1    *231005/3855.10N/07625.00W/Mark buoy");
  EXPECT_EQ(s.st.t.PCount, 1);
  EXPECT_EQ(Cols(s.st.t.PList[1], 76, 80), "<OTH>");
  s.Hear("K3OTH>TROV:BUOY1    _231010/3855.10N/07625.00W/Mark buoy");
  EXPECT_EQ(At(s.st.t.PList[1], 18), '-');  // killed, the record kept
  // The reporters keep their own LATEST entries under their own calls.
  EXPECT_EQ(Left(s.L("N3OBJ"), 10), "N3OBJ     ");
  EXPECT_EQ(Left(s.L("K3OTH"), 10), "K3OTH     ");
  EXPECT_EQ(s.L("BUOY1"), "");
  EXPECT_EQ(s.st.t.LCount, 2);
}

TEST(RxText, RepeatsIdsAndTheAllList) {
  RxStation s;
  s.Hear("W3ABC>BEACON:Net tonight 8 pm");
  EXPECT_EQ(s.Label(), "New:");
  EXPECT_EQ(s.st.t.AllCount, 1);
  auto tones = s.pf.TakeTones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].frequency, 1200);
  s.At(10, 7);
  s.Hear("W3ABC>BEACON:Net tonight 8 pm");
  EXPECT_EQ(s.Label(), "BCN:");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231007 Net tonight 8 pm");  // only the time is new
  EXPECT_EQ(s.st.t.AllCount, 1);
  EXPECT_TRUE(s.pf.TakeTones().empty());

  s.Hear("W3ABC>ID:W3ABC/R");  // an ID leaves another text in place
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231007 Net tonight 8 pm");
  s.Hear("K3NEW>ID:K3NEW/R");  // but is stored for a station with none
  EXPECT_EQ(s.L("K3NEW"), "K3NEW     231007 K3NEW/R");
  EXPECT_EQ(s.st.t.AllCount, 2);
  EXPECT_EQ(RTrim(s.st.t.AllList[2]), "K3NEW     231007 K3NEW/R");
  s.pf.TakeTones();

  s.st.cfg.BeepsOff = true;
  s.Hear("W3ABC>BEACON:Net moved to 9 pm");
  EXPECT_EQ(s.Label(), "New:");
  EXPECT_TRUE(s.pf.TakeTones().empty());
}

TEST(RxText, HeardCountsAndHeaders) {
  RxStation s;
  for (int i = 0; i < 150; ++i) s.Hear("W3ABC>TROV,W3DIG*,WIDE:packet " + std::to_string(i));
  EXPECT_EQ(s.st.t.HeardCount[1][1], 99);
  EXPECT_EQ(RTrim(s.st.t.LHeader[1]), "W3ABC>TROV,W3DIG*,WIDE:");
  s.Hear("W3ABC>TROV,DIGI1,DIGI2,DIGI3,DIGI4,DIGI5,DIGI6,DIGI7:long path");
  EXPECT_EQ(s.st.t.LHeader[1], "W3ABC>TROV,DIGI1,DIGI2,DIGI3,DIGI4,DIGI5,DIGI6,DIG");  // cut to 50
}

TEST(RxStore, MovementTrackStoreAndAlarm) {
  RxStation s;
  s.Hear("W3ABC>TROV:/231000/3858.20N/07629.40W>090/045 go");
  EXPECT_EQ(s.st.files.TrackCount, 1);  // the first report always moves from the template
  s.Hear("W3ABC>TROV:/231000/3858.23N/07629.40W>090/045 go");
  EXPECT_EQ(s.st.files.TrackCount, 1);  // 0.03 minutes: stored, not tracked
  EXPECT_EQ(Cols(s.P("W3ABC"), 26, 33), "3858.23N");
  s.st.cfg.FilterOn = true;
  s.Hear("W3ABC>TROV:/231000/3858.26N/07629.40W>090/045 go");
  EXPECT_EQ(s.st.files.TrackCount, 2);
  EXPECT_EQ(Cols(s.st.files.TrackStore[2], 26, 33), "3858.26N");
  s.Hear("W3ABC>TROV:/231000/3858.26N/07629.40W_090/045 wx");  // weather: always logged
  EXPECT_EQ(s.st.files.TrackCount, 3);

  EXPECT_FALSE(s.st.rx.MoveAlarm);
  s.st.t.AlarmIndex = 1;
  s.Hear("W3ABC>TROV:/231000/3858.26N/07629.40W>090/045 go");
  EXPECT_FALSE(s.st.rx.MoveAlarm);  // weather symbol gone, but it did not move
  s.st.cfg.FilterOn = false;
  s.Hear("W3ABC>TROV:/231000/3858.36N/07629.40W>090/045 go");
  EXPECT_TRUE(s.st.rx.MoveAlarm);
}

TEST(RxStore, TrackHistoryIsWrittenBeforeTheStoreFills) {
  RxStation s;
  s.dir.Write("HSTS/.keep", "");
  s.st.files.TrackCount = 198;
  s.Hear("W3ABC>TROV:/231000/3858.20N/07629.40W>090/045 go");
  EXPECT_TRUE(s.pf.files().ReadLines("HSTS\\TK231000.HST").has_value());
  EXPECT_EQ(s.st.files.TrackCount, 2);  // the P-list copy (1 station) and the new record
  EXPECT_EQ(Cols(s.st.files.TrackStore[2], 1, 9), "W3ABC    ");
}

TEST(RxStore, AFullTrackStoreThatCannotBeWrittenStaysInBounds) {
  RxStation s;
  s.dir.Write("HSTS", "a file where the folder should be");
  s.st.files.TrackCount = 198;
  for (int i = 0; i < 5; ++i)
    s.Hear("W3ABC>TROV:/231000/38" + std::to_string(50 + i) + ".20N/07629.40W>090/045 go");
  EXPECT_EQ(s.st.files.TrackCount, kTrackSize - 1);
  EXPECT_EQ(Cols(s.st.files.TrackStore[kTrackSize - 1], 26, 33), "3854.20N");
}

TEST(RxStore, SameCommentRefreshesOnlyTheTime) {
  RxStation s;
  s.Hear("W3ABC>TROV:/231000/3858.20N/07629.40W>090/045 mobile");
  s.At(10, 9);
  s.Hear("W3ABC>TROV:/231009/3858.30N/07629.40W>090/045 mobile");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231009 /231000/mobile");
  EXPECT_EQ(s.st.t.AllCount, 1);
}

TEST(RxStore, InstrumentRecordsLeaveTheLatestListAlone) {
  RxStation s;
  s.Hear("W3ABC>TROV:hello");
  const std::string before = s.st.t.LatestList[1];
  s.st.t.PIndex = 0;
  s.st.t.NewRec = PadCut("N0CALL    231000 z231000/3859.80N/07628.80W_090/012/T002", kPRecLen);
  StoreReportFromMovementCheck(s.st);
  EXPECT_EQ(s.st.t.PList[0], s.st.t.NewRec);
  EXPECT_EQ(s.st.t.LatestList[1], before);
  EXPECT_EQ(s.st.files.TrackCount, 1);
}

TEST(RxStore, TrackedStationLimits) {
  ViewState v;
  v.ViewLat = 39;
  v.ViewLon = 76.5f;
  v.ViewRange = 75;
  v.ViewCos = 0.5f;  // longitude limit 2 degrees, latitude limit 0.7
  float lat = 0, lon = 0;
  EXPECT_FALSE(TrackedCentre(v, 38.5f, 75, &lat, &lon));
  ASSERT_TRUE(TrackedCentre(v, 39.1f, 79, &lat, &lon));  // 2.5 west of the centre
  EXPECT_FLOAT_EQ(lat, 39.1f);
  EXPECT_FLOAT_EQ(lon, 79 - 1.6f);
  ASSERT_TRUE(TrackedCentre(v, 39.8f, 76, &lat, &lon));  // 0.8 north
  EXPECT_FLOAT_EQ(lat, 39.8f - 0.56f);
  EXPECT_FLOAT_EQ(lon, 76);
}

TEST(RxIntake, BurstsPartialLinesAndConnects) {
  RxStation s;
  // lines the reader took in one go are all handled; a partial one waits
  s.tnc->Feed("W3ABC>TROV:one\r\nK3XYZ>TROV:two\r\nW3PAR>TROV:part");
  ProcessTncInput(s.st);
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 one");
  EXPECT_EQ(s.L("K3XYZ"), "K3XYZ     231000 two");  // the line feed before it is dropped
  EXPECT_EQ(s.L("W3PAR"), "");
  s.tnc->Feed("ial");  // and is taken as it stands after the 1-second time-out
  ProcessTncInput(s.st);
  EXPECT_EQ(s.L("W3PAR"), "W3PAR     231000 partial");
  s.tnc->Feed("*** CONNECTED to W3ABC\r");
  ProcessTncInput(s.st);
  EXPECT_EQ(s.st.tnc.TerminalHeading, "*** CONNECTED to W3ABC");
  std::vector<double> f;
  for (const auto& t : s.pf.TakeTones()) f.push_back(t.frequency);
  const std::vector<double> alert = {200, 700, 1500, 200, 700, 1500, 200, 700, 1500};
  ASSERT_GE(f.size(), alert.size());
  EXPECT_EQ(std::vector<double>(f.end() - 9, f.end()), alert);
}

TEST(RxIntake, StatusRowShowsLabelAndLine) {
  RxStation s;
  s.Hear("W3ABC>TEST:hello there");
  EXPECT_EQ(RTrim(s.st.scr().RowText(25)), "To?:W3ABC>TEST:hello there");
  s.Hear("short>T:x");  // 12 characters or fewer: not shown
  EXPECT_EQ(RTrim(s.st.scr().RowText(25)), "To?:W3ABC>TEST:hello there");
  s.st.lists.Hooked = true;
  s.Hear("K3XYZ>TEST:another one");
  EXPECT_EQ(RTrim(s.st.scr().RowText(25)), "To?:W3ABC>TEST:hello there");
}

// A line feed or Ctrl-Z inside a packet is kept as "^J" / "^Z": stored raw it
// split the record in a backup, or ended the file there, and every later
// record was lost or garbled on the reload.
TEST(RxIntake, LineBreakBytesInAPacketNeverReachTheTables) {
  RxStation s;
  s.tnc->Feed("K1AAA>APZ001:!3903.50N/07631.75W-first\r"
              "K1LF>APZ001:!3903.60N/07631.75W-line\nfeed\r"
              "K1EOF>APZ001:>status \x1a end\r"
              "K1CCC>APZ001:!3903.70N/07631.75W-third\r"
              "K1MSG>APZ001::N0CALL   :hello\nthere\x1a{1\r");
  ProcessTncInput(s.st);
  EXPECT_NE(s.P("K1LF").find("-line^Jfeed"), std::string::npos) << s.P("K1LF");
  EXPECT_NE(s.L("K1EOF").find("status ^Z end"), std::string::npos) << s.L("K1EOF");
  const std::vector<std::string> saved = BackupLines(s.st);
  std::string file;
  for (const auto& l : saved) {
    EXPECT_EQ(l.find_first_of("\r\n\x1a"), std::string::npos) << l;
    file += l + "\r\n";
  }
  EXPECT_NE(file.find("hello^Jthere^Z"), std::string::npos);
  RxStation back;
  const BackupReadResult r = ApplyBackup(back.st, SplitLines(file), false);
  EXPECT_FALSE(r.refused);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_EQ(BackupLines(back.st), saved);
  EXPECT_NE(back.P("K1CCC"), "");
}

}  // namespace
}  // namespace trov

// NMEA fixes: bursts from the own receiver, sentences inside packets, the
// pending fix, the UTC day, Timesync, SATNAV and STREETS.GPS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/basic.h"
#include "inst_support.h"
#include "instruments/instruments.h"
#include "receive/report.h"
#include "core/mainloop.h"

namespace trov {
namespace {

using testing::Bare;
using testing::Filler;
using testing::InstStation;
using testing::Nmea;

const char* kOwnBefore = "N0CALL    231000 z231000/3858.80N/07628.80W-own station";

struct BurstCase {
  const char* what;
  std::string burst;
  const char* own;  // the own record after the burst
};

TEST(NmeaBurst, OwnRecordColumnForColumn) {
  const std::string gga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  const std::string vtg = "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K";
  const BurstCase cases[] = {
      {"fixed widths, GGA then VTG", Nmea(gga) + Nmea(vtg) + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-054/005/GGA FIX"},
      {"GGA alone keeps its placeholder", Nmea(gga) + Filler() + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-GGA/NUL/GGA FIX"},
      {"old receivers send no checksum", Bare(gga) + Bare(vtg) + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-054/005/GGA FIX"},
      {"variable widths of current receivers",
       Nmea("GPGGA,123519.00,4807.0384,N,01131.0001,E,1,8,0.9,545.4,M,46.9,M,,") +
           Nmea("GPVTG,87.21,T,,M,0.12,N,0.22,K,A") + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-087/000/GGA FIX"},
      {"short fields are zero-filled", Nmea("GNGGA,123519,807.5,N,1131,E,2,08,0.9,545.4,M,,,,") + Filler(),
       "N0CALL    231000 z231235/0807.50N/01131.00E-GGA/NUL/Last gps fix"},
      {"RMC south and east", Nmea("GPRMC,123519,A,3351.123,S,15112.456,E,022.4,084.4,230394,003.1,W") + Filler(),
       "N0CALL    231000 z231235/3351.12S/15112.45E-084/022/RMC Fix"},
      {"RMC variable widths", Nmea("GPRMC,123519.000,A,4807.0380,N,01131.0000,E,0.12,87.21,230394,,,A") + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-087/000/RMC Fix"},
      {"RMC without course", Nmea("GPRMC,123519.000,A,4807.0380,N,01131.0000,E,0.00,,230394,,,A") + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-NUL/NUL/RMC Fix"},
      {"GLL takes the own time tag", Nmea("GPGLL,4916.45,N,12311.12,W,225444,A") + Filler() + Filler(),
       "N0CALL    231000 z231000/4916.45N/12311.12W-GLL/NUL/Last NMEA fix"},
      {"the pole and the date line are on the globe", Nmea("GPGLL,9000.00,S,18000.00,E,225444,A") + Filler() + Filler(),
       "N0CALL    231000 z231000/9000.00S/18000.00E-GLL/NUL/Last NMEA fix"},
      {"GLL of a LORAN", Bare("LCGLL,4916.45,N,12311.12,W") + Filler() + Filler(),
       "N0CALL    231000 z231000/4916.45N/12311.12W-GLL/NUL/Last LORAN fix"},
      {"a GGA of PACCOMM length", Bare("GPGGA,123519,4807.038,N,01131.000,E") + Filler() + Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-GGA/NUL/PACCOMM 3.1 GGA"},
      {"missing time field", Nmea("GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler(),
       "N0CALL    231000 *******/4807.03N/01131.00E-GGA/NUL/GGA FIX"},
      // the RMC stored at once first stores the GGA left pending, which can no longer overwrite it
      {"GGA then RMC", Nmea(gga) + Nmea("GPRMC,123520,A,4807.040,N,01131.002,E,001.0,090.0,230394,,") + Filler(),
       "N0CALL    231000 z231235/4807.04N/01131.00E-090/001/RMC Fix"},
      // the empty magnetic course of a VTG leaves nothing behind for the next sentence
      {"VTG with empty fields, then RMC",
       Nmea("GPVTG,054.7,T,,M,005.5,N,010.2,K") + Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,5.5,54.7,230394,,") +
           Filler(),
       "N0CALL    231000 z231235/4807.03N/01131.00E-054/005/RMC Fix"},
      // a burst cut off in the middle: the VTG never ends, the GGA stands alone
      {"cut off", Nmea(gga) + Filler() + "$GPVTG,054.7,T,034.4,M,0",
       "N0CALL    231000 z231235/4807.03N/01131.00E-GGA/NUL/GGA FIX"},
  };
  for (const auto& c : cases) {
    InstStation s;
    s.Burst(c.burst);
    EXPECT_EQ(s.Own(), c.own) << c.what;
    EXPECT_FALSE(s.st.view.QthPending) << c.what;
  }
}

TEST(NmeaBurst, SentencesThatMustNotMoveTheStation) {
  const std::string good = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  const std::pair<const char*, std::string> cases[] = {
      {"wrong checksum", Nmea(good).replace(Nmea(good).size() - 4, 2, "00")},
      {"fix quality 0", Nmea("GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,")},
      {"empty latitude", Nmea("GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"empty longitude", Nmea("GPGGA,123519,4807.038,N,,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"hemisphere letter X", Nmea("GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"lower-case hemisphere", Nmea("GPGGA,123519,4807.038,n,01131.000,e,1,08,0.9,545.4,M,46.9,M,,")},
      {"non-numeric latitude", Nmea("GPGGA,123519,48O7.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"latitude too wide", Nmea("GPGGA,123519,48071.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"latitude over 90", Nmea("GPGGA,170018.00,9500.0000,N,07631.75,W,1,09,0.9,45.4,M,-33.9,M,,")},
      {"latitude just past the pole", Nmea("GPGGA,123519,9000.01,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")},
      {"longitude over 180", Nmea("GPGGA,123519,4807.038,N,19000.0000,W,1,08,0.9,545.4,M,46.9,M,,")},
      {"minutes of 60", Nmea("GPRMC,123519,A,4860.000,N,01131.000,E,022.4,084.4,230394,003.1,W")},
      {"longitude minutes of 60", Nmea("GPGLL,4916.45,N,12360.00,W,225444,A")},
      {"RMC status V", Nmea("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")},
      {"GLL status V", Nmea("GPGLL,4916.45,N,12311.12,W,225444,V")},
      {"a receiver with nothing yet", Nmea("GPRMC,,V,,,,,,,,,,N")},
  };
  for (const auto& [what, sentence] : cases) {
    InstStation s;
    s.Burst(sentence + Filler() + Filler());
    EXPECT_EQ(s.Own(), kOwnBefore) << what;
    EXPECT_EQ(s.st.core.PendingFixTime, 0) << what;
  }
  InstStation s;
  s.Burst(Nmea("GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler());
  EXPECT_EQ(s.st.scr().RowText(1).substr(16, 34), " BAD NMEA L/L: /N/01131.00E       ");
  InstStation off;
  off.Burst(Nmea("GPGGA,170018.00,9500.0000,N,19000.0000,W,1,09,0.9,45.4,M,-33.9,M,,") + Filler());
  EXPECT_EQ(off.st.scr().RowText(1).substr(16, 34), " BAD NMEA L/L: /9500.00N/19000.00W");
}

TEST(NmeaBurst, AltitudeOnlyForFlyingSymbols) {
  InstStation s;
  s.SetOwnSymbol('\'');
  s.Burst(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler() + Filler());
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231235/4807.03N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX");
  // a GGA without altitude keeps the one given last
  s.Burst(Nmea("GPGGA,123619,4807.138,N,01131.000,E,1,08,0.9,,M,46.9,M,,") + Filler() + Filler());
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231236/4807.13N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX");
}

TEST(NmeaBurst, VtgMustFollowWithinThreeSeconds) {
  InstStation s;
  s.st.cfg.GpsMode = true;
  s.inst->Feed(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler() + Filler());
  ReadNmeaBurst(s.st);
  ASSERT_NE(s.st.core.PendingFixTime, 0);
  s.pf.vclock().Advance(4);
  s.inst->Read(4096);
  s.Burst(Nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") + Filler());
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231235/4807.03N/01131.00E-GGA/NUL/GGA FIX");
}

TEST(NmeaBurst, TheMainLoopStoresAFixLeftPendingAcrossMidnight) {
  InstStation s;
  s.Date(2026, 12, 23, 23, 59, 59);
  s.st.cfg.GpsMode = true;
  s.inst->Feed(Nmea("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler() + Filler());
  ReadNmeaBurst(s.st);
  ASSERT_NE(s.st.core.PendingFixTime, 0);
  s.inst->Read(4096);
  while (s.st.Clock() > 10) s.pf.vclock().Advance(0.25);  // into the new day
  s.pf.vclock().Advance(1);
  MainLoopPass(s.st);
  EXPECT_EQ(s.st.core.PendingFixTime, 0);
  EXPECT_EQ(Cols(s.st.t.PList[0], 25, 51), "/4807.03N/01131.00E-GGA/NUL");
}

TEST(NmeaBurst, ALongBurstLastsAtMostThreeSeconds) {
  InstStation s;
  s.st.cfg.GpsMode = true;
  std::string lots;
  for (int i = 0; i < 12; ++i) lots += Filler();
  s.inst->Feed(lots);
  const double start = s.st.Clock();
  ReadNmeaBurst(s.st);
  // the discard leaves at most 500; what little is left waits for more, up to the 3 s
  EXPECT_LE(s.st.Clock() - start, 3.2);
  EXPECT_LT(s.inst->Waiting(), 40);

  // a receiver that stops in the middle of a line does not hold the station
  InstStation t;
  t.st.cfg.GpsMode = true;
  t.inst->Feed("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M");
  const double from = t.st.Clock();
  ReadNmeaBurst(t.st);
  EXPECT_LE(t.st.Clock() - from, 3.2);
  EXPECT_EQ(t.Own(), kOwnBefore);
}

// A receiver on a 4800 baud line: its characters arrive at 480 a second from
// the moment it starts sending, whatever the station does meanwhile.
class PacedReceiver : public SerialPort {
 public:
  PacedReceiver(const Clock& clock, std::string text) : clock_(clock), text_(std::move(text)), from_(clock.Now()) {}
  bool Pump() override { return true; }
  int Waiting() override { return Arrived() - taken_; }
  std::string Read(int n) override {
    const int k = std::min(n, Waiting());
    std::string out = text_.substr(static_cast<size_t>(taken_), static_cast<size_t>(k));
    taken_ += k;
    return out;
  }
  bool Write(std::string_view) override { return true; }

 private:
  int Arrived() const {
    const double n = std::floor((clock_.Now() - from_) * 480);
    return static_cast<int>(std::min(n, static_cast<double>(text_.size())));
  }
  const Clock& clock_;
  std::string text_;
  double from_;
  int taken_ = 0;
};

TEST(NmeaBurst, AtAReceiversPaceTheBurstWaitsForTheRestOfTheFix) {
  // one second of a receiver: the fix, the satellites, then the RMC with
  // course and speed, some 0.8 s after the GGA began
  const std::string second =
      Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
      Nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + Filler() + Filler() + Filler() +
      Nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  InstStation s;
  s.st.cfg.GpsMode = true;
  auto receiver = std::make_shared<PacedReceiver>(s.pf.clock(), second);
  s.st.instPort.Configure(&s.pf, [receiver](const std::string&, int, size_t, std::string*) { return receiver; },
                          nullptr);
  s.st.instPort.Open("COM2:", 4800, 1024);
  // the main loop starts a burst once more than 40 characters wait
  while (s.st.instPort.Waiting() <= 40) s.pf.vclock().AdvanceTicks(1);
  const double start = s.st.Clock();
  ReadNmeaBurst(s.st);
  EXPECT_LT(s.st.Clock() - start, 3);
  EXPECT_TRUE(s.st.inst.FixDone);
  EXPECT_EQ(s.st.core.PendingFixTime, 0);
  // the position goes out with the RMC's course and speed, not "GGA/NUL"
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231235/4807.03N/01131.00E-084/022/RMC Fix");
}

struct DayCase {
  int year, month, day;  // the local date
  int hh, mm;            // the local time
  float offset;
  const char* gps;  // UTC time field
  const char* stamp;
};

TEST(NmeaTime, UtcDayFromTheLocalDateAndOffset) {
  const DayCase cases[] = {
      {2026, 12, 23, 21, 30, -5, "023000", "z240230"},
      {2026, 12, 31, 21, 30, -5, "023000", "z010230"},
      {2026, 11, 30, 21, 30, -5, "023000", "z010230"},  // a 30-day month
      {2027, 2, 28, 21, 30, -5, "023000", "z010230"},
      {2028, 2, 28, 21, 30, -5, "023000", "z290230"},  // a leap year
      {2026, 12, 23, 7, 30, -5, "123000", "z231230"},
      {2026, 12, 24, 1, 30, 2, "233000", "z232330"},
      {2027, 3, 1, 1, 30, 2, "233000", "z282330"},
      {2027, 1, 1, 1, 30, 2, "233000", "z312330"},
      {2026, 12, 23, 10, 0, 0, "100000", "z231000"},
      {2026, 12, 23, 0, 10, 5.5, "184000", "z221840"},  // half-hour offsets
  };
  for (const auto& c : cases) {
    InstStation s;
    s.st.cfg.UtcOffset = c.offset;
    s.Date(c.year, c.month, c.day, c.hh, c.mm);
    s.Burst(Nmea("GPGGA," + std::string(c.gps) + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler() +
            Filler());
    EXPECT_EQ(Cols(s.st.t.PList[0], 18, 24), c.stamp) << c.year << "-" << c.month << "-" << c.day << " " << c.gps;
  }
}

TEST(NmeaTime, TimesyncSetsMinutesAndSecondsToTheNearest) {
  struct {
    int hh, mm, ss;
    const char* gps;
    double expect;  // seconds of day after the sync
  } cases[] = {
      {10, 20, 30, "153045", 10 * 3600 + 30 * 60 + 45},  // the hour of the station's clock stays
      {12, 59, 58, "130001", 13 * 3600 + 1},            // 3 s forward, not 59 minutes back
      {13, 0, 2, "125959", 12 * 3600 + 59 * 60 + 59},   // 3 s back across the hour
  };
  for (const auto& c : cases) {
    InstStation s;
    s.Date(2026, 12, 23, c.hh, c.mm, c.ss);
    s.st.cfg.TimesyncPending = true;
    s.st.cfg.GpsMode = true;
    s.inst->Feed(Nmea("GPRMC," + std::string(c.gps) + ",A,4807.038,N,01131.000,E,0,0,230394,,") + Filler());
    ReadNmeaBurst(s.st);
    EXPECT_FALSE(s.st.cfg.TimesyncPending);
    EXPECT_NEAR(s.st.Clock(), c.expect, 0.5) << c.gps;
    EXPECT_EQ(s.st.scr().RowText(1).substr(16, 30), " * PC now locked to GPS time *");
  }
  // line noise in the time field leaves the clock and the request alone
  // (and a seconds field of 16 digits must not take a long walk to the hour)
  for (const char* noise : {"1235148071235148", "12x5", "1261"}) {
    InstStation n;
    n.Date(2026, 12, 23, 10, 20, 30);
    n.st.cfg.TimesyncPending = true;
    n.st.cfg.GpsMode = true;
    n.inst->Feed(Nmea("GPRMC," + std::string(noise) + ",A,4807.038,N,01131.000,E,0,0,230394,,") + Filler());
    ReadNmeaBurst(n.st);
    EXPECT_TRUE(n.st.cfg.TimesyncPending) << noise;
    EXPECT_NEAR(n.st.Clock(), 10 * 3600 + 20 * 60 + 30, 5) << noise;
  }
  // another station's GPS time does not set the clock
  InstStation s;
  s.st.cfg.TimesyncPending = true;
  s.Hear("W3ABC>GPS:$GPRMC,153045,A,4807.038,N,01131.000,E,0,0,230394,,");
  EXPECT_TRUE(s.st.cfg.TimesyncPending);
  EXPECT_NEAR(s.st.Clock(), 10 * 3600, 0.5);
}

TEST(NmeaPackets, SentencesPlaceTheirSenders) {
  InstStation s;
  s.st.view.QthPending = true;
  s.Hear("W3ABC-9>GPS:$GPRMC,123519,A,3858.123,N,07629.456,W,022.4,084.4,230394,003.1,W*" "00");
  EXPECT_EQ(s.P("W3ABC-9"), "");  // a wrong checksum
  std::string rmc = Nmea("GPRMC,123519,A,3858.123,N,07629.456,W,022.4,084.4,230394,003.1,W");
  s.Hear("W3ABC-9>GPS:" + rmc.substr(0, rmc.size() - 2));
  EXPECT_EQ(s.Label(), "RMC:");
  EXPECT_EQ(s.P("W3ABC-9"), "W3ABC-9   231000 z231235/3858.12N/07629.45W>084/022/RMC Fix");
  // another station's fix is not the own one
  EXPECT_TRUE(s.st.view.QthPending);
  EXPECT_EQ(s.st.tnc.LastFixTime, 0);

  // a LATEST text "{Y}" names the symbol; a GGA waits for its VTG like the own one
  s.st.t.LatestList[s.st.t.LIndex] = PadCut("W3ABC-9   231000 {Y}boat", kLRecLen);
  s.Hear("W3ABC-9>GPS:$GPGGA,123619,3858.223,N,07629.456,W,1,08,0.9,5.4,M,46.9,M,,");
  s.Hear("W3ABC-9>GPS:$GPVTG,90.0,T,,M,3.2,N,5.9,K");
  EXPECT_EQ(s.P("W3ABC-9"), "W3ABC-9   231000 z231236/3858.22N/07629.45WY090/003/GGA FIX");

  // a long path puts the altitude past column 99: it is still read
  s.Hear("W3ABC-7>GPS,WIDE1-1,WIDE2-2,N3XYZ-15*,K3ABC-10*,W3DEF-12*:"
         "$GPGGA,123519,3858.123,N,07629.456,W,1,08,0.9,545.4,M,46.9,M,,");
  StorePendingFix(s.st);
  EXPECT_EQ(s.P("W3ABC-7"), "W3ABC-7   231000 z231235/3858.12N/07629.45W'GGA/NUL'545.4 Altitude/GGA FIX");
}

// Another station's sentence, good, void or broken, says nothing about the
// own receiver: no row-1 notice, and its altitude stays its own.
TEST(NmeaPackets, AnotherStationsFixLeavesTheOwnReceiverAlone) {
  const char* sentences[] = {
      "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
      "$GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,",
      "$GPGGA,123519,,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "$GPGLL,4916.45,N,12311.12,W,225444,V",
      "$GPRMC,123519,A,3858.123,N,07629.456,W,022.4,084.4,230394,003.1,W",
  };
  for (const char* sentence : sentences) {
    InstStation s;
    s.st.scr().WriteAt(1, 17, " own notice stays ");
    s.Hear(std::string("W3ABC-9>GPS:") + sentence);
    EXPECT_EQ(s.st.scr().RowText(1).substr(16, 18), " own notice stays ") << sentence;
  }
  InstStation s;
  s.SetOwnSymbol('\'');
  s.Burst(Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + Filler() + Filler());
  // a balloon heard with its own altitude, then one without any
  s.Hear("W3ABC-7>GPS:$GPGGA,123519,3858.123,N,07629.456,W,1,08,0.9,9999.0,M,46.9,M,,");
  s.Hear("W3BAL-7>GPS:$GPGGA,123519,3858.123,N,07629.456,W,1,08,0.9,,M,46.9,M,,");
  StorePendingFix(s.st);
  EXPECT_EQ(s.P("W3ABC-7"), "W3ABC-7   231000 z231235/3858.12N/07629.45W'GGA/NUL'9999.0 Altitude/GGA FIX");
  EXPECT_EQ(s.P("W3BAL-7"), "W3BAL-7   231000 z231235/3858.12N/07629.45W'GGA/NUL/GGA FIX");
  // the own receiver's next fix without altitude keeps its own last one
  s.Burst(Nmea("GPGGA,123619,4807.138,N,01131.000,E,1,08,0.9,,M,46.9,M,,") + Filler() + Filler());
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231236/4807.13N/01131.00E'GGA/NUL'545.4 Altitude/GGA FIX");
}

TEST(NmeaPackets, SsidSymbols) {
  const std::pair<const char*, char> cases[] = {{"W3ABC", '/'},    {"W3ABC-4", 'b'}, {"W3ABC-5", 'Y'},
                                                {"W3ABC-6", 'X'},  {"W3ABC-7", '\''}, {"W3ABC-8", 's'},
                                                {"W3ABC-9", '>'},  {"W3ABC-10", 'S'}, {"W3ABC-11", 'O'},
                                                {"W3ABC-12", '/'}, {"W3ABC-1", '/'}};
  for (const auto& [call, sym] : cases) {
    InstStation s;
    s.Hear(std::string(call) + ">GPS:$GPRMC,123519,A,3858.123,N,07629.456,W,022.4,084.4,230394,003.1,W");
    EXPECT_EQ(At(s.P(call), 44), sym) << call;
  }
}

TEST(NmeaPending, TheFixFindsItsStationAfterTheListMoved) {
  InstStation s;
  s.Hear("K3ONE>TROV:!3858.00N/07630.00W-one");
  s.Hear("W3ABC>GPS:$GPGGA,123519,3858.123,N,07629.456,W,1,08,0.9,545.4,M,46.9,M,,");
  ASSERT_EQ(s.st.t.PCount, 2);
  ASSERT_TRUE(DeleteP(s.st.t, 1));  // W3ABC moves from entry 2 to entry 1
  StorePendingFix(s.st);
  EXPECT_EQ(s.st.t.PCount, 1);
  EXPECT_EQ(RTrim(s.st.t.PList[1]), "W3ABC     231000 z231235/3858.12N/07629.45W/GGA/NUL/GGA FIX");
  EXPECT_EQ(RTrim(s.st.t.PList[2]), "");
}

TEST(NmeaTncPort, SharedPortSentencesAndTheHandBack) {
  InstStation s;
  s.st.cfg.SpmMode = true;
  s.st.tncPort.SetModemControl(0);  // DTR dropped: the GPS talks on the TNC port
  s.st.tnc.DtrDropTime = s.st.Clock();
  s.Hear("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(s.st.tncPort.ModemControl() & kDtr, 0);  // no complete fix yet
  s.Hear("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231235/4807.03N/01131.00E-054/005/GGA FIX");
  EXPECT_EQ(s.st.tncPort.ModemControl() & kDtr, 0);  // each line starts a new burst: no RMC, no hand-back
  s.pf.vclock().Advance(2.5);
  s.Hear("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  EXPECT_EQ(s.st.tncPort.ModemControl(), kDtr | kRts);  // 2 s after the drop the port goes back
  EXPECT_NEAR(s.st.tnc.LastFixTime, s.st.Clock(), 0.2);
  s.st.tncPort.SetModemControl(0);
  s.st.tnc.DtrDropTime = s.st.Clock();
  s.Hear("$GPRMC,123619,A,4807.138,N,01131.000,E,5.5,54.7,230394,,");
  EXPECT_EQ(s.st.tncPort.ModemControl(), kDtr | kRts);  // an RMC is a complete fix
  EXPECT_NEAR(s.st.tnc.LastFixTime, s.st.Clock(), 0.2);
}

TEST(Satnav, LinesMakeTheOwnRecord) {
  InstStation s;
  SatnavLine(s.st, "\n    LAT    38 58.80 N");
  SatnavLine(s.st, "    LON   076 28.80 W");
  SatnavLine(s.st, "  SPEED12.5    HDG 270");
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231000/3858.80N/07628.80W/270/12./SATNAV Fix");
  SatnavLine(s.st, "  SPEED  5.5");
  EXPECT_EQ(s.Own(), "N0CALL    231000 z231000/3858.80N/07628.80W/000/5.5/SATNAV Fix");
  EXPECT_EQ(RTrim(s.st.scr().RowText(25)), "SATNAV POSIT: " + s.Own());
  InstStation fresh;  // a speed line before any position changes nothing
  SatnavLine(fresh.st, "  SPEED  5.5");
  EXPECT_EQ(fresh.Own(), kOwnBefore);
}

TEST(Streets, FileOfThePositionsInPrintZones) {
  InstStation s;
  s.Hear("W3ABC-9>TROV:!3351.12S/15112.45E>south east");
  s.Hear("K3ZRO>TROV:!0000.00N/07630.00W-no latitude");
  WriteStreetsFile(s.st);
  auto zone = [](const char* n) { return PadCut(n, 14); };  // a PRINT item and its comma
  EXPECT_EQ(s.dir.Read("STREETS.GPS"), zone(" 38.98 ") + zone(" 76.48 ") + " Type- N0CALL  \r\n" +
                                           zone("-33.852 ") + zone("-151.2075 ") + " Type> W3ABC-9 \r\n");
  EXPECT_FALSE(s.st.pf.files().Exists("TEMP.POS"));
  // with the mode on, every stored report renews it
  s.st.cfg.StreetsMode = true;
  s.Hear("K3NEW>TROV:!3900.00N/07700.00W-new");
  EXPECT_NE(s.dir.Read("STREETS.GPS").find(zone(" 39 ") + zone(" 77 ") + " Type- K3NEW   \r\n"), std::string::npos);
}

}  // namespace
}  // namespace trov

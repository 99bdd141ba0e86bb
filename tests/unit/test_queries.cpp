// Queries and special packets heard from others, the operator's ping and
// weather query, the Morse echo of new texts and its WAV rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/basic.h"
#include "core/script_actions.h"
#include "platform/wav.h"
#include "rx_support.h"
#include "transmit/morse.h"

namespace trov {
namespace {

using testing::RxStation;

// Tones as text: "=" one tick of 800 Hz, "." one tick of silence, " " the
// three-tick gap after a character; anything else shows as "?".
std::string Pattern(const std::vector<Tone>& tones) {
  std::string s;
  for (const auto& t : tones) {
    if (t.frequency == 800 && t.ticks == 1) s += '=';
    else if (t.frequency == 20000 && t.ticks == 1) s += '.';
    else if (t.frequency == 20000 && t.ticks == 3) s += ' ';
    else s += '?';
  }
  return s;
}

std::string Sounded(RxStation& s, const std::string& text) {
  s.pf.TakeTones();
  SendMorse(s.st, text);
  return Pattern(s.pf.TakeTones());
}

TEST(Morse, CharactersAsToneSequences) {
  RxStation s;
  const std::pair<const char*, const char*> cases[] = {
      {"E", "= "},
      {"T", "=== "},
      {"9", "===.===.===.===.= "},
      {"0", "===.===.===.===.=== "},
      {" ", "........ "},
      {"A", "=.=== "},
      {"e", "= "},     // lower case sounds like capitals
      {"#", ""},       // outside the table: silent, without even the gap
      {"E#~E", "= = "},
      {"?", "=.=.===.===.=.= "},
      {"/", "===.=.=.===.= "},
  };
  for (const auto& [text, pattern] : cases) EXPECT_EQ(Sounded(s, text), pattern) << text;
  EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " Paused - Sending CW");
}

TEST(Morse, TimeFieldsOfAnEntryAreLeftOut) {
  RxStation s;
  const std::pair<const char*, const char*> cases[] = {
      // a plain status text: the time of receipt is left out, the text is whole
      {"de W3ABC     231000 TROV station", "de W3ABC    TROV station"},
      // a time-stamped report: its type and time go too
      {"de W3ABC     231000 @231000/3858.80N", "de W3ABC    3858.80N"},
      {"de W3ABC     231000 z231000/3858.80N", "de W3ABC    3858.80N"},
      // a type character without a time is text
      {"de W3ABC     231000 /TROV 5.04", "de W3ABC    /TROV 5.04"},
      // a message (":" in column 14) is sounded whole
      {"de W3ABC     :Hi there", "de W3ABC     :Hi there"},
      // anything without the entry layout is sounded as it stands
      {"de K1A  hello, how are you", "de K1A  hello, how are you"},
  };
  for (const auto& [text, heard] : cases) EXPECT_EQ(Sounded(s, text), Sounded(s, heard)) << text;
}

TEST(Morse, EchoOfANewTextOnlyWithCwOn) {
  RxStation off;
  off.pf.TakeTones();
  off.Hear("W3ABC>TROV:EEE");
  for (const auto& t : off.pf.TakeTones()) EXPECT_NE(t.frequency, 800);
  EXPECT_EQ(off.st.scr().RowText(1).find("Sending CW"), std::string::npos);

  RxStation on;
  on.st.cfg.CwOn = true;
  on.pf.TakeTones();
  on.Hear("W3ABC>TROV:EEE");
  auto tones = on.pf.TakeTones();
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.back().frequency, 1200);  // the new-text beep follows the queued echo
  tones.pop_back();
  EXPECT_EQ(Pattern(tones), Sounded(on, "de W3ABC    EEE"));
  EXPECT_EQ(RTrim(on.st.scr().RowText(25)).substr(4), "W3ABC     231000 EEE");

  on.pf.TakeTones();
  on.Hear("W3ABC>TROV:N0CALL   :Hi{1");  // a new message is echoed too
  EXPECT_NE(Pattern(on.pf.TakeTones()).find(Sounded(on, "de W3ABC     :HI")), std::string::npos);
}

// ---- reading a WAV file back ----
struct Wav {
  int rate = 0;
  std::vector<int16_t> samples;
};

bool ReadWav(const std::string& bytes, Wav* w) {
  auto u16 = [&](size_t p) { return static_cast<unsigned>(static_cast<uint8_t>(bytes[p]) | static_cast<uint8_t>(bytes[p + 1]) << 8); };
  auto u32 = [&](size_t p) { return u16(p) | u16(p + 2) << 16; };
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0) return false;
  if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16 || bytes.compare(36, 4, "data") != 0) return false;
  w->rate = static_cast<int>(u32(24));
  const size_t n = u32(40);
  if (44 + n != bytes.size() || u32(4) != 36 + n) return false;
  for (size_t p = 44; p + 1 < bytes.size(); p += 2) w->samples.push_back(static_cast<int16_t>(u16(p)));
  return true;
}

TEST(Morse, EchoOfABeaconRenderedToWavKeepsItsLengths) {
  RxStation s;
  s.st.cfg.CwOn = true;
  s.Hear("W3ABC>TROV:TEST");
  auto tones = s.pf.TakeTones();
  tones.pop_back();  // the 1200 Hz new-text beep
  s.dir.Write("echo.wav", ToneWav(tones));
  Wav w;
  ASSERT_TRUE(ReadWav(s.dir.Read("echo.wav"), &w));
  ASSERT_EQ(w.rate, kWavRate);

  // Runs of sound and of silence, in ticks, with the zero crossings of each sound.
  struct Run {
    bool sound;
    double ticks;
    int crossings;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < w.samples.size(); ++i) {
    const bool sound = w.samples[i] != 0;
    if (runs.empty() || runs.back().sound != sound) runs.push_back({sound, 0, 0});
    runs.back().ticks += 1.0 / (w.rate * kTickSeconds);
    if (sound && i > 0 && w.samples[i - 1] != 0 && (w.samples[i] > 0) != (w.samples[i - 1] > 0))
      ++runs.back().crossings;
  }
  // "de W3ABC    TEST" in units of one tick: dots 1, dashes 3, 1 between
  // elements, 3 after a character, 8 more and 3 for a blank.
  const std::pair<char, const char*> code[] = {{'D', "-.."}, {'E', "."},    {'W', ".--"},
                                               {'3', "...--"}, {'A', ".-"}, {'B', "-..."},
                                               {'C', "-.-."}, {'T', "-"},   {'S', "..."}};
  std::vector<double> expected;
  auto silence = [&](double n) {
    if (expected.size() % 2 == 1) expected.push_back(0);
    expected.back() += n;
  };
  for (char ch : std::string("DE W3ABC    TEST")) {
    if (ch == ' ') {
      silence(11);
      continue;
    }
    for (const auto& [c, dits] : code) {
      if (c != ch) continue;
      for (const char* p = dits; *p; ++p) {
        if (p != dits) silence(1);
        expected.push_back(*p == '.' ? 1 : 3);
      }
      silence(3);
    }
  }
  ASSERT_EQ(runs.size(), expected.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].sound, i % 2 == 0) << i;
    EXPECT_NEAR(runs[i].ticks, expected[i], 0.01) << i;
    if (runs[i].sound) {
      // 800 Hz: two crossings per cycle
      const double hz = runs[i].crossings / 2.0 / (runs[i].ticks * kTickSeconds);
      EXPECT_NEAR(hz, 800, 60) << i;
    }
  }
}

TEST(Queries, GeneralWeatherAndPingAreNotStored) {
  RxStation s;
  auto& x = s.st.tx;
  x.BeaconNextTime = x.PositNextTime = s.st.Clock() + 500;
  s.Hear("W3ABC>TROV:Ping! 1 2 3");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 NEW");
  EXPECT_DOUBLE_EQ(x.PositNextTime, s.st.Clock() + 500);  // a ping is no query
  for (const char* q : {"W3ABC>TROV:?TROV?", "W3ABC>TROV:?trov? all stations"}) {
    x.BeaconNextTime = x.PositNextTime = s.st.Clock() + 500;
    s.Hear(q);
    EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 NEW") << q;
    EXPECT_EQ(s.st.t.AllCount, 0) << q;
    // within 5 s and a random spread below 60 s (on VHF)
    EXPECT_GE(x.BeaconNextTime, s.st.Clock() + 5) << q;
    EXPECT_LT(x.BeaconNextTime, s.st.Clock() + 65) << q;
    EXPECT_DOUBLE_EQ(x.PositNextTime, x.BeaconNextTime) << q;
  }

  x.BeaconNextTime = x.PositNextTime = s.st.Clock() + 500;
  s.Hear("W3ABC>TROV:?WX?");
  EXPECT_EQ(s.L("W3ABC"), "W3ABC     231000 NEW");
  EXPECT_GE(s.st.tx.PositNextTime, s.st.Clock());
  EXPECT_LT(s.st.tx.PositNextTime, s.st.Clock() + 10);
  EXPECT_DOUBLE_EQ(s.st.tx.BeaconNextTime, s.st.Clock() + 500);

  // a flood of weather queries never pushes the position back
  const double due = s.st.tx.PositNextTime;
  for (int i = 0; i < 2000; ++i) {
    s.pf.vclock().AdvanceTicks(1);
    s.Hear("W3ABC>TROV:?WX?");
  }
  EXPECT_LE(s.st.tx.PositNextTime, due);

  // nor does a flood of every kind of query fill or change any table
  const auto latest = s.st.t.LatestList;
  for (int i = 0; i < 3000; ++i) {
    s.pf.vclock().AdvanceTicks(1);
    const char* kinds[] = {"?TROV?", "Ping! x", "?WX?", "?trov?"};
    s.Hear(std::string("K3Q") + std::to_string(i % 7) + ">TROV:" + kinds[i % 4]);
  }
  EXPECT_EQ(s.st.t.LCount, 8);  // the eight senders, heard
  for (int i = 0; i <= 1; ++i) EXPECT_EQ(s.st.t.LatestList[static_cast<size_t>(i)], latest[static_cast<size_t>(i)]);
  EXPECT_EQ(s.st.t.AllCount, 0);
  EXPECT_EQ(s.st.t.MsgInCount, 0);
  EXPECT_EQ(s.st.t.PCount, 0);
  EXPECT_EQ(s.tnc->TakeSent(), "");
}

TEST(Queries, DirectedQueryAnswersWithoutSpreadAndIsStillAMessage) {
  RxStation s;
  auto& x = s.st.tx;
  x.BeaconNextTime = x.PositNextTime = s.st.Clock() + 500;
  s.Hear("W3ABC>TROV:N0CALL   :?TROV? where are you{5");
  EXPECT_DOUBLE_EQ(x.BeaconNextTime, s.st.Clock() + 5);
  EXPECT_DOUBLE_EQ(x.PositNextTime, s.st.Clock() + 5);
  EXPECT_EQ(s.st.t.MsgInCount, 1);
  EXPECT_EQ(s.tnc->TakeSent(), "W3ABC    :ack5\r");
}

TEST(Queries, DgpsForwardedOnlyAsCorrectionData) {
  struct Case {
    const char* line;
    bool gps, dgps;
    const char* forwarded;
  };
  const Case cases[] = {
      {"N3DGP>DGPS:RTCM1 corrections 45 data", true, true, "RTCM1 corrections 45 data"},
      {"N3DGP>DGPS:RTCM1 corrections 45 data", true, false, ""},
      {"N3DGP>DGPS:RTCM1 corrections 45 data", false, true, ""},
      {"N3DGP>DGPS:$PGRMO,,2*75", true, true, ""},           // a receiver command
      {"N3DGP>DGPS:RTCM1 data\n$PGRMO,,2*75", true, true, ""},  // a second line inside
      {"N3DGP>DGPS:RTCM1 data\rmore", true, true, ""},
  };
  for (const auto& c : cases) {
    RxStation s;
    s.st.cfg.GpsMode = c.gps;
    s.st.cfg.DgpsOn = c.dgps;
    s.st.instPort.Open("COM2:", 4800, 1024);
    s.Hear(c.line);
    EXPECT_EQ(s.inst->TakeSent(), c.forwarded) << c.line;
    EXPECT_EQ(s.Label(), "To?:") << c.line;  // forwarded although not protocol traffic
    EXPECT_EQ(RTrim(s.st.scr().RowText(1)).substr(59), " DGPS ACTIVE ON FREQ") << c.line;
  }
}

TEST(Queries, PingAndWeatherQueryActions) {
  RxStation s;
  s.st.cfg.UnprotoPath = "WIDE2-2";
  ASSERT_TRUE(RunAction(s.st, "ping"));
  EXPECT_EQ(s.tnc->TakeSent(), "Ping! (test pkt via WIDE2-2)\r");
  ASSERT_TRUE(RunAction(s.st, "wx-query"));
  EXPECT_EQ(s.tnc->TakeSent(), "?WX?\r");
  s.st.cfg.XmtOn = false;  // the query still goes out, the ping does not
  RunAction(s.st, "ping");
  EXPECT_EQ(s.tnc->TakeSent(), "");
  RunAction(s.st, "wx-query");
  EXPECT_EQ(s.tnc->TakeSent(), "?WX?\r");
}

}  // namespace
}  // namespace trov

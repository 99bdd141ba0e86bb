// The station on its own modem: generated traffic heard from a WAV file, its
// own frames written to one and decoded back, the channel access that waits
// for a packet being heard, and PTT keyed only while the audio plays.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "link_support.h"
#include "platform/ptt.h"
#include "platform/sound_card.h"
#include "tnc/afsk.h"
#include "tnc/afsk_testaudio.h"
#include "tnc/ax25.h"
#include "tnc/modem_port.h"
#include "tnc/wav_audio.h"

namespace trov {
namespace {

using namespace testing;

std::string Script(double runFor) {
  return "clock 2026-12-23 12:00:00\nrun " + std::to_string(runFor) + "\ndump plist\ndump link\n";
}

std::string RunOn(const std::string& target, const std::string& script, const TempDir& d) {
  HeadlessPlatform pf(d.path());
  PortOpener open = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    auto p = OpenSerialSpec(target, baud, buf, pf.clock(), e);
    EXPECT_TRUE(p) << *e;
    return p;
  };
  std::unique_ptr<Station> st;
  return RunWithPort(pf, script, open, &st);
}

TEST(ModemStation, PlacesEveryStationHeardFromAWavFile) {
  TempDir d;
  DefaultFixture(d);
  const auto frames = TestFrames(20, 21, 50);  // the P-list holds 24 besides the own
  TestAudioOptions o;
  o.rate = 44100;
  o.noise = 0.3;
  o.deemphasis = true;
  o.clockError = 0.005;
  // quiet while the station initializes its TNC (what is heard then is
  // flushed, as from any TNC)
  std::vector<float> audio(44100 * 3, 0.0f);
  const auto traffic = MakeTestAudio(frames, o);
  audio.insert(audio.end(), traffic.begin(), traffic.end());
  d.Write("heard.wav", MakeWav(audio, 44100));
  const double seconds = static_cast<double>(audio.size()) / o.rate;
  std::string out = RunOn("wav:" + d.path() + "/heard.wav", Script(seconds + 5), d);
  for (const auto& f : frames) {
    UiFrame u;
    ASSERT_EQ(DecodeUiFrame(f, &u), Ax25Result::kOk);
    const std::string call = Ax25CallText(u.source);
    // its P-list entry: the call, then the position it sent
    const std::string entry = "|" + call + std::string(10 - call.size(), ' ');
    size_t at = out.find(entry);
    ASSERT_NE(at, std::string::npos) << call << "\n" << out;
    EXPECT_NE(out.find(u.info.substr(1, 8), at), std::string::npos) << call;
  }
  EXPECT_NE(out.find("modem shown=20 dropped=0"), std::string::npos) << out;
}

TEST(ModemStation, OwnFramesWrittenToAWavFileDecodeBackByteForByte) {
  TempDir d;
  DefaultFixture(d);
  const std::string script = Script(40);
  std::vector<Transmission> sent;
  ThroughSimTnc(script, &sent);
  ASSERT_GE(sent.size(), 3u);
  std::string out = RunOn("wav-out:" + d.path() + "/sent.wav,txdelay=200", script, d);
  WavAudio w;
  std::string error;
  ASSERT_TRUE(ParseWav(d.Read("sent.wav"), &w, &error)) << error;
  EXPECT_EQ(w.rate, 48000);
  AfskReceiver rx(w.rate, false);  // byte for byte with nothing mended
  std::vector<ReceivedFrame> got;
  rx.Feed(w.samples.data(), w.samples.size(), &got);
  ASSERT_EQ(got.size(), sent.size()) << out;
  for (size_t i = 0; i < sent.size(); ++i) {
    UiFrame f;
    std::string want;
    ASSERT_TRUE(ParseMonitorLine("N0CALL>TROV,RELAY:" + sent[i].text, &f) && EncodeUiFrame(f, &want));
    EXPECT_EQ(got[i].bytes, want) << sent[i].text;
  }
  EXPECT_NE(out.find("modem shown=0 dropped=0 sent=" + std::to_string(sent.size())), std::string::npos) << out;
}

// Audio heard from a list of samples at the pace of the clock; what is
// played is noted with the time it started.
class ScriptedAudio : public AudioDevice {
 public:
  ScriptedAudio(Clock& clock, double rate, std::vector<float> in)
      : clock_(clock), rate_(rate), in_(std::move(in)), t0_(clock.Now()) {}
  double Rate() const override { return rate_; }
  bool Capture(std::vector<float>* out) override {
    auto due = std::min(in_.size(), static_cast<size_t>((clock_.Now() - t0_) * rate_));
    if (due > given_) out->insert(out->end(), in_.begin() + static_cast<long>(given_), in_.begin() + static_cast<long>(due));
    given_ = std::max(given_, due);
    return true;
  }
  bool Play(const std::vector<float>& samples) override {
    const double now = clock_.Now() - t0_;
    plays.push_back({now, static_cast<double>(samples.size()) / rate_});
    end_ = std::max(end_, now) + plays.back().second;
    return true;
  }
  bool Playing() override { return clock_.Now() - t0_ < end_; }
  std::vector<std::pair<double, double>> plays;  // start (since the port opened) and length

 private:
  Clock& clock_;
  double rate_;
  std::vector<float> in_;
  double t0_;
  size_t given_ = 0;
  double end_ = 0;
};

class RecordingPtt : public Ptt {
 public:
  RecordingPtt(Clock& clock, std::vector<std::pair<double, bool>>* changes)
      : clock_(clock), t0_(clock.Now()), changes_(changes) {}
  bool Set(bool keyed, std::string*) override {
    changes_->push_back({clock_.Now() - t0_, keyed});
    return true;
  }

 private:
  Clock& clock_;
  double t0_;
  std::vector<std::pair<double, bool>>* changes_;
};

struct AccessRun {
  std::vector<std::pair<double, double>> plays;
  std::vector<std::pair<double, bool>> ptt;
  std::string shown;
};

// A port hearing IN; the station's line goes to it at SENDAT seconds; the
// port is pumped every 10 ms for 8 s.
AccessRun Access(const std::vector<float>& in, double sendAt, double persist) {
  VirtualClock clock;
  clock.Set(2026, 12, 23, 43200);
  AccessRun r;
  auto audio = std::make_unique<ScriptedAudio>(clock, 48000, in);
  auto* a = audio.get();
  ModemOptions o;
  o.persist = persist;
  o.seed = 7;
  ModemPort port(std::move(audio), std::make_unique<RecordingPtt>(clock, &r.ptt), std::make_shared<TextTnc>(), 4096,
                 clock, o);
  EXPECT_TRUE(port.Write("\x03MYCALL N0CALL\rconv\r"));
  bool written = false;
  for (double t = 0; t < 8; t += 0.01, clock.Advance(0.01)) {
    if (!written && t >= sendAt) written = port.Write("hello\r");
    EXPECT_TRUE(port.Pump());
    r.shown += port.Read(port.Waiting());
  }
  r.plays = a->plays;
  return r;
}

TEST(ModemAccess, APacketHeardWhileOneWaitsDelaysItAndPttFollowsTheAudio) {
  // 0.5 s of quiet, then a long packet of about 2.3 s
  std::vector<float> in(24000, 0.0f);
  AfskModulator mod(48000, 0.3);
  const std::string heard = [] {
    UiFrame f;
    std::string b;
    ParseMonitorLine("K3XYZ>TROV:" + std::string(250, 'x'), &f);
    EncodeUiFrame(f, &b);
    return b;
  }();
  mod.Transmission({heard}, 300, 30, &in);
  const double heardEnd = static_cast<double>(in.size()) / 48000;
  ASSERT_GT(heardEnd, 2.5);
  in.resize(in.size() + 48000 * 2, 0.0f);

  // always keying in a free slot: the line waits for the packet to end
  AccessRun r = Access(in, 1.0, 1.0);
  EXPECT_NE(r.shown.find("K3XYZ>TROV:xxx"), std::string::npos);
  ASSERT_EQ(r.plays.size(), 1u);
  EXPECT_GE(r.plays[0].first, heardEnd);
  EXPECT_LT(r.plays[0].first, heardEnd + 0.3);  // the carrier drops soon after, then one slot
  // PTT: keyed as the audio starts, unkeyed as it ends, once
  ASSERT_EQ(r.ptt.size(), 2u);
  EXPECT_TRUE(r.ptt[0].second);
  EXPECT_NEAR(r.ptt[0].first, r.plays[0].first, 1e-9);
  EXPECT_FALSE(r.ptt[1].second);
  EXPECT_GE(r.ptt[1].first, r.plays[0].first + r.plays[0].second);
  EXPECT_LE(r.ptt[1].first, r.plays[0].first + r.plays[0].second + 0.011);

  // on a quiet channel the same line goes at once; with the persistence
  // of 63/256 after a few slots
  std::vector<float> quiet(48000 * 8, 0.0f);
  r = Access(quiet, 1.0, 1.0);
  ASSERT_EQ(r.plays.size(), 1u);
  EXPECT_NEAR(r.plays[0].first, 1.0, 0.011);
  r = Access(quiet, 1.0, 63.0 / 256);
  ASSERT_EQ(r.plays.size(), 1u);
  EXPECT_GE(r.plays[0].first, 1.0 - 0.011);  // the line comes in the pump of second 1
  EXPECT_LT(r.plays[0].first, 3.0);
}

TEST(ModemPtt, SerialLinesOfAPseudoTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string dev = ptsname(master);
  int probe = open(dev.c_str(), O_RDWR | O_NOCTTY);
  int bits = 0;
  const bool lines = ioctl(probe, TIOCMGET, &bits) == 0;
  std::string error;
  auto ptt = OpenPtt("rts:" + dev, &error);
  if (lines) {
    // a kernel whose pseudo-terminals carry modem lines: RTS follows the key
    ASSERT_TRUE(ptt) << error;
    ASSERT_TRUE(ptt->Set(true, &error));
    ASSERT_EQ(ioctl(probe, TIOCMGET, &bits), 0);
    EXPECT_TRUE(bits & TIOCM_RTS);
    ASSERT_TRUE(ptt->Set(false, &error));
    ASSERT_EQ(ioctl(probe, TIOCMGET, &bits), 0);
    EXPECT_FALSE(bits & TIOCM_RTS);
  } else {
    // Linux pseudo-terminals have no modem lines: a PTT there must fail
    // when the port opens, not key nothing on the air
    EXPECT_FALSE(ptt);
    EXPECT_NE(error.find("ptt=rts:" + dev + ": cannot set the line"), std::string::npos) << error;
    RealClock clock;
    EXPECT_FALSE(OpenSerialSpec("wav-out:/dev/null,ptt=dtr:" + dev, 9600, 2048, clock, &error));
    EXPECT_NE(error.find("cannot set the line"), std::string::npos) << error;
  }
  close(probe);
  close(master);
}

TEST(ModemPtt, Cm108ReportsAndSpecs) {
  // report 0, then the GPIO data and direction bytes
  EXPECT_EQ(Cm108Report(3, true), std::string("\0\0\x04\x04\0", 5));
  EXPECT_EQ(Cm108Report(3, false), std::string("\0\0\0\x04\0", 5));
  EXPECT_EQ(Cm108Report(1, true), std::string("\0\0\x01\x01\0", 5));
  std::string error;
  EXPECT_FALSE(OpenPtt("none", &error));
  EXPECT_EQ(error, "");
  for (const char* bad : {"cm108:9", "cm108:/nonexistent/hidraw0", "rts:", "rts:/nonexistent/tty", "gpio:4"}) {
    EXPECT_FALSE(OpenPtt(bad, &error)) << bad;
    EXPECT_NE(error.find(std::string("ptt=") + bad), std::string::npos) << error;
  }
}

TEST(ModemPort, OptionsAndOpeningFailures) {
  std::string target, ptt, error;
  ModemOptions o;
  int rate = 48000;
  ASSERT_TRUE(ParseModemTarget("USB Audio,ptt=cm108,txdelay=250,txtail=50,persist=128,slottime=50,rate=44100", &target,
                               &ptt, &o, &rate, &error));
  EXPECT_EQ(target, "USB Audio");
  EXPECT_EQ(ptt, "cm108");
  EXPECT_EQ(o.txdelayMs, 250);
  EXPECT_EQ(o.txtailMs, 50);
  EXPECT_EQ(o.persist, 0.5);
  EXPECT_EQ(o.slotSeconds, 0.05);
  EXPECT_EQ(rate, 44100);
  for (const char* bad : {",txdelay=", ",txdelay=-1", ",persist=0", ",rate=1000", ",color=red", ",ptt"}) {
    EXPECT_FALSE(ParseModemTarget(bad, &target, &ptt, &o, &rate, &error)) << bad;
    EXPECT_NE(error.find("bad option"), std::string::npos);
  }
  RealClock clock;
  TempDir d;
  d.Write("bad.wav", "not audio");
  for (const auto& [given, why] : std::vector<std::pair<std::string, std::string>>{
           {"wav:", "wav:: no file"},
           {"wav:" + d.path() + "/missing.wav", "No such file or directory"},
           {"wav:" + d.path() + "/bad.wav", "not a WAV file"},
           {"wav-out:" + d.path() + "/no/such/dir/x.wav", "No such file or directory"},
           {"wav:x.wav,txdelay=abc", "bad option"}}) {
    EXPECT_FALSE(OpenSerialSpec(given, 9600, 2048, clock, &error)) << given;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace trov

namespace trov {
namespace {

// The sound card through SDL's dummy driver, which has no hardware: the
// library is found, capture and playback open, and what is played drains.
TEST(ModemSoundCard, OpensPlaysAndDrainsOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto card = OpenSoundCard("", 48000, &error);
  ASSERT_TRUE(card) << error;
  EXPECT_GE(card->Rate(), 8000);
  std::vector<float> heard;
  EXPECT_TRUE(card->Capture(&heard));
  ASSERT_TRUE(card->Play(std::vector<float>(static_cast<size_t>(card->Rate() / 10), 0.25f)));
  EXPECT_TRUE(card->Playing());
  // a tenth of a second of audio; the deadline is only there so a driver
  // that never plays fails the test instead of hanging it
  bool drained = false;
  for (int i = 0; i < 500 && !drained; ++i, usleep(10000)) drained = !card->Playing();
  EXPECT_TRUE(drained);
  EXPECT_FALSE(OpenSoundCard("no such card", 48000, &error));
  EXPECT_NE(error.find("no capture device called \"no such card\""), std::string::npos) << error;
}

}  // namespace
}  // namespace trov

namespace trov {
namespace {

// A main loop held up for longer than the audio buffer holds: the samples
// beyond it are dropped, the port goes on, and what is heard afterwards
// decodes.
TEST(ModemPort, AudioBeyondTheBufferIsDroppedAndTheStreamStaysInStep) {
  VirtualClock clock;
  clock.Set(2026, 12, 23, 43200);
  std::vector<float> in(48000 * 40, 0.0f);
  UiFrame f;
  std::string frame;
  ASSERT_TRUE(ParseMonitorLine("K3XYZ>TROV:after the wait", &f) && EncodeUiFrame(f, &frame));
  AfskModulator(48000, 0.3).Transmission({frame}, 300, 30, &in);
  in.resize(in.size() + 48000, 0.0f);
  ModemPort port(std::make_unique<ScriptedAudio>(clock, 48000, in), nullptr, std::make_shared<TextTnc>(), 4096, clock);
  ASSERT_TRUE(port.Write("\x03MYCALL N0CALL\rconv\r"));
  clock.Advance(39.5);  // held up; more than the buffer holds comes at once
  std::string shown;
  for (int i = 0; i < 300; ++i, clock.Advance(0.01)) {
    ASSERT_TRUE(port.Pump());
    shown += port.Read(port.Waiting());
  }
  EXPECT_NE(shown.find("K3XYZ>TROV:after the wait"), std::string::npos) << shown;
}

}  // namespace
}  // namespace trov

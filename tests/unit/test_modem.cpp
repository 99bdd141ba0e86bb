// The sound-card modem, layer by layer: the bit layer against frames written
// out by hand, the modulator against the receiver, WAV files, and the
// receiver's counts on the generated test traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tnc/afsk.h"
#include "tnc/afsk_testaudio.h"
#include "tnc/ax25.h"
#include "tnc/hdlc.h"
#include "tnc/wav_audio.h"

namespace trov {
namespace {

std::vector<uint8_t> Bits(const std::string& s) {
  std::vector<uint8_t> b;
  for (char c : s)
    if (c == '0' || c == '1') b.push_back(static_cast<uint8_t>(c - '0'));
  return b;
}

// 7E FF 01 and its check B846, each byte low bit first; a zero after every
// five ones.
const char* kHandFrame =
    "0 11111 0 1 0"    // 7E: the flag's pattern, broken up by a stuffed zero
    " 11111 0 111"     // FF
    " 1 0000000"       // 01
    " 01100010"        // 46, the check's low byte
    " 00011101";       // B8

TEST(HdlcBits, CheckStuffingFlagsAndNrziAgainstTheHandWrittenForm) {
  EXPECT_EQ(Fcs16("123456789"), 0x906E);  // the check value of this CRC
  EXPECT_EQ(Fcs16(std::string("\x7E\xFF\x01", 3)), 0xB846);
  std::vector<uint8_t> bits;
  AppendStuffedFrame(std::string("\x7E\xFF\x01", 3), &bits);
  EXPECT_EQ(bits, Bits(kHandFrame));
  bits.clear();
  AppendFlags(2, &bits);
  EXPECT_EQ(bits, Bits("01111110 01111110"));
  // a 0 turns the level, a 1 keeps it
  bits = Bits("110100");
  uint8_t level = 0;
  NrziEncode(&bits, &level);
  EXPECT_EQ(bits, Bits("001101"));
  EXPECT_EQ(level, 1);
  std::string back;
  ASSERT_TRUE(UnstuffFrame(Bits(kHandFrame), &back));
  EXPECT_EQ(back, std::string("\x7E\xFF\x01", 3));
}

// Line levels of FRAME between flags, as a transmitter sends them.
std::vector<uint8_t> OnTheAir(const std::string& frame) {
  std::vector<uint8_t> bits;
  AppendFlags(3, &bits);
  AppendStuffedFrame(frame, &bits);
  AppendFlags(2, &bits);
  uint8_t level = 0;
  NrziEncode(&bits, &level);
  return bits;
}

std::vector<HdlcFrame> Receive(const std::vector<uint8_t>& levels, bool repair = true,
                               const std::vector<float>* sure = nullptr, bool mendTwo = false) {
  HdlcReceiver rx(repair, 3);
  rx.SetMendTwo(mendTwo);
  std::vector<HdlcFrame> out;
  for (size_t i = 0; i < levels.size(); ++i) rx.Level(levels[i], &out, sure ? (*sure)[i] : 1.0f);
  return out;
}

TEST(HdlcBits, ReceiverFindsMendsAndRefuses) {
  const std::string frame("\x7E\xFF\x01\x00\xFE\x7D", 6);
  const auto air = OnTheAir(frame);
  auto got = Receive(air);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, frame);
  EXPECT_FALSE(got[0].repaired);

  // one wrong level, the one the demodulator was least sure of: mended
  std::vector<float> sure(air.size(), 1.0f);
  auto one = air;
  const size_t at = 24 + 30;  // inside the frame, past the flags
  one[at] ^= 1;
  sure[at] = 0.1f;
  got = Receive(one, true, &sure);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, frame);
  EXPECT_TRUE(got[0].repaired);
  EXPECT_TRUE(Receive(one, false, &sure).empty());  // not without mending

  // the same wrong level when many others were as weak: not mended, since a
  // chance match of the check must not be shown
  std::vector<float> weak(air.size(), 0.1f);
  weak[at] = 0.2f;
  EXPECT_TRUE(Receive(one, true, &weak).empty());

  // two wrong levels apart: no single mend fixes it; mending two does, when
  // both are among the least sure, and not when weaker ones crowd them out
  auto two = one;
  two[at + 12] ^= 1;
  sure[at + 12] = 0.1f;
  EXPECT_TRUE(Receive(two, true, &sure).empty());
  got = Receive(two, true, &sure, true);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, frame);
  EXPECT_TRUE(got[0].repaired && got[0].mendedTwo);
  EXPECT_TRUE(Receive(two, false, &sure, true).empty());
  auto crowded = sure;
  for (size_t k : {at + 5, at + 10, at + 15}) crowded[k] = 0.05f;
  EXPECT_TRUE(Receive(two, true, &crowded, true).empty());
  // neighbouring wrong levels turn the bits on either side of them
  auto next = one;
  next[at + 1] ^= 1;
  sure[at + 1] = 0.1f;
  got = Receive(next, true, &sure, true);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, frame);

  // seven ones in a row abort the frame; a frame cut off before its closing
  // flag or too short is none
  std::vector<uint8_t> bits;
  AppendFlags(2, &bits);
  AppendStuffedFrame(frame, &bits);
  bits.insert(bits.begin() + 40, {1, 1, 1, 1, 1, 1, 1});
  AppendFlags(1, &bits);
  uint8_t level = 0;
  NrziEncode(&bits, &level);
  EXPECT_TRUE(Receive(bits).empty());
  auto cut = air;
  cut.resize(air.size() - 20);
  EXPECT_TRUE(Receive(cut).empty());
  EXPECT_TRUE(Receive(OnTheAir("")).empty());  // shorter than the receiver's least

  // frames back to back, sharing one flag between them
  bits.clear();
  AppendFlags(2, &bits);
  AppendStuffedFrame(frame, &bits);
  AppendFlags(1, &bits);
  AppendStuffedFrame("second", &bits);
  AppendFlags(1, &bits);
  level = 1;
  NrziEncode(&bits, &level);
  got = Receive(bits);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].bytes, "second");
}

std::string Frame(const std::string& line) {
  UiFrame f;
  std::string bytes;
  EXPECT_TRUE(ParseMonitorLine(line, &f) && EncodeUiFrame(f, &bytes)) << line;
  return bytes;
}

std::vector<std::string> Found(const std::vector<float>& audio, double rate, AfskReceiver* rx = nullptr) {
  AfskReceiver own(rate);
  if (!rx) rx = &own;
  std::vector<ReceivedFrame> got;
  rx->Feed(audio.data(), audio.size(), &got);
  std::vector<std::string> out;
  for (auto& g : got) out.push_back(g.bytes);
  return out;
}

TEST(Afsk, ModulatorAgainstReceiverAtTheCommonRates) {
  const std::vector<std::string> frames = {Frame("N0CALL>TROV,RELAY:!3858.80N/07628.80W-first"),
                                           Frame("K3XYZ-7>TROV:>status with ~~~ and \x7F bytes"),
                                           Frame("W3ABC>TROV,RELAY*,WIDE:" + std::string(200, '\xFF'))};
  for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    AfskModulator mod(rate);
    std::vector<float> audio(static_cast<size_t>(rate / 10), 0.0f);
    mod.Transmission({frames[0]}, 100, 20, &audio);
    // two frames in one key-up, a flag between them
    mod.Transmission({frames[1], frames[2]}, 50, 20, &audio);
    audio.resize(audio.size() + static_cast<size_t>(rate / 10), 0.0f);
    EXPECT_EQ(Found(audio, rate), frames);
    // the length a transmission is reckoned to take is the length it has
    std::vector<float> one;
    AfskModulator(rate).Transmission({frames[0]}, 100, 20, &one);
    EXPECT_NEAR(static_cast<double>(one.size()) / rate, TransmissionSeconds({frames[0]}, 100, 20), 1.0 / rate + 1e-9);
  }
}

TEST(Afsk, CarrierDetectFollowsThePacket) {
  const double rate = 48000;
  AfskReceiver rx(rate);
  std::vector<ReceivedFrame> got;
  auto noise = TestNoise(static_cast<size_t>(rate * 3), 0.1, 5);
  int busy = 0;
  for (size_t i = 0; i < static_cast<size_t>(rate); i += 480) {
    rx.Feed(noise.data() + i, 480, &got);
    busy += rx.CarrierDetect();
  }
  EXPECT_LE(busy, 5) << "of 100 looks at noise alone";
  std::vector<float> tx;
  AfskModulator mod(rate, 0.3);
  mod.Transmission({Frame("N0CALL>TROV:" + std::string(100, 'x'))}, 300, 30, &tx);
  ASSERT_LT(tx.size(), noise.size());
  for (size_t i = 0; i < tx.size(); ++i) tx[i] += noise[i] * 0.3f;
  size_t on = 0;
  for (size_t i = 0; i + 480 <= tx.size(); i += 480) {
    rx.Feed(tx.data() + i, 480, &got);
    // it is up within 50 ms of the key-up and stays up
    if (i >= static_cast<size_t>(rate * 0.05)) on += rx.CarrierDetect();
  }
  EXPECT_EQ(got.size(), 1u);
  EXPECT_GE(on, (tx.size() - static_cast<size_t>(rate * 0.05)) / 480 - 2);
  std::vector<float> quiet(static_cast<size_t>(rate * 0.1), 0.0f);
  rx.Feed(quiet.data(), quiet.size(), &got);
  EXPECT_FALSE(rx.CarrierDetect());
}

// The standard set: 100 frames of about 50 bytes of information, sample
// clock off by up to 0.5 %: clean, every frame; with the noise growing from
// none to twice the signal's RMS, at least the floor (the count this seed
// gives less a margin; at least 75 everywhere) and no frame never sent. One
// case a test, so that they run side by side.
struct StandardSetCase {
  double rate;
  bool de;
  int floor;
};
void PrintTo(const StandardSetCase& c, std::ostream* os) {
  *os << c.rate << (c.de ? " Hz de-emphasised" : " Hz flat") << ", at least " << c.floor;
}
class StandardSet : public testing::TestWithParam<StandardSetCase> {};

TEST_P(StandardSet, Counts) {
  const StandardSetCase& c = GetParam();
  const auto frames = TestFrames(100, 8, 50);
  TestAudioOptions o;
  o.rate = c.rate;
  o.clockError = 0.005;
  o.seed = 4;
  o.deemphasis = c.de;
  EXPECT_EQ(Found(MakeTestAudio(frames, o), c.rate), frames) << "clean";
  for (int i = 0; i < 100; ++i) o.noisePerFrame.push_back(2.0 * i / 99);
  auto got = Found(MakeTestAudio(frames, o), c.rate);
  int found = 0;
  for (const auto& g : got) found += std::find(frames.begin(), frames.end(), g) != frames.end();
  EXPECT_EQ(found, static_cast<int>(got.size())) << "frames given that were never sent";
  EXPECT_GE(found, std::max(75, c.floor));
}

INSTANTIATE_TEST_SUITE_P(Afsk, StandardSet,
                         testing::Values(StandardSetCase{44100, false, 93}, StandardSetCase{44100, true, 86},
                                         StandardSetCase{48000, false, 91}, StandardSetCase{48000, true, 83}),
                         [](const testing::TestParamInfo<StandardSetCase>& i) {
                           return std::to_string(static_cast<int>(i.param.rate)) + (i.param.de ? "DeEmphasised" : "Flat");
                         });

TEST(Afsk, NoFrameFromNoiseAlone) {
  // two minutes of white noise at two levels; the check and the address
  // field between them let nothing through
  const double rate = 44100;
  for (double level : {0.05, 0.5}) {
    AfskReceiver rx(rate);
    auto noise = TestNoise(static_cast<size_t>(rate * 60), level, static_cast<uint32_t>(level * 100));
    for (const auto& f : Found(noise, rate, &rx)) {
      UiFrame u;
      EXPECT_NE(DecodeUiFrame(f, &u), Ax25Result::kOk) << MonitorLine(u);
    }
  }
}

TEST(WavFiles, ReadTheCommonFormsAndRefuseTheRest) {
  std::vector<float> s = {0.0f, 0.5f, -0.5f, 0.999f};
  WavAudio w;
  std::string error;
  ASSERT_TRUE(ParseWav(MakeWav(s, 22050), &w, &error)) << error;
  EXPECT_EQ(w.rate, 22050);
  ASSERT_EQ(w.samples.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(w.samples[i], s[i], 1e-4);

  // 8-bit, 24-bit and float, stereo (the left channel taken), an extra chunk
  auto header = [](int format, int channels, int bits, const std::string& data, const std::string& extra) {
    std::string fmt;
    auto put = [&](std::string& o, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) o += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(fmt, static_cast<uint32_t>(format), 2);
    put(fmt, static_cast<uint32_t>(channels), 2);
    put(fmt, 8000, 4);
    put(fmt, static_cast<uint32_t>(8000 * channels * bits / 8), 4);
    put(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
    put(fmt, static_cast<uint32_t>(bits), 2);
    std::string body = "WAVEfmt ";
    put(body, 16, 4);
    body += fmt + extra + "data";
    put(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string riff = "RIFF";
    put(riff, static_cast<uint32_t>(body.size()), 4);
    return riff + body;
  };
  struct Case {
    const char* what;
    int format, channels, bits;
    std::string data;
    float first, second;
  };
  const float half = 0.5f;
  std::string f32(8, '\0');
  std::memcpy(f32.data(), &half, 4);
  std::memcpy(f32.data() + 4, &half, 4);
  for (const Case& c : {Case{"8-bit", 1, 1, 8, std::string("\xC0\x40", 2), 0.5f, -0.5f},
                        Case{"24-bit stereo", 1, 2, 24, std::string("\x00\x00\x40\x11\x11\x11\x00\x00\xC0\x22\x22\x22", 12), 0.5f, -0.5f},
                        Case{"float", 3, 1, 32, f32, 0.5f, 0.5f}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ParseWav(header(c.format, c.channels, c.bits, c.data, std::string("LIST\x04\0\0\0abcd", 12)), &w, &error)) << error;
    ASSERT_EQ(w.samples.size(), 2u);
    EXPECT_NEAR(w.samples[0], c.first, 1e-6);
    EXPECT_NEAR(w.samples[1], c.second, 1e-6);
  }
  // a recording cut short keeps what it has
  std::string cut = MakeWav(s, 22050);
  cut.resize(cut.size() - 3);
  ASSERT_TRUE(ParseWav(cut, &w, &error));
  EXPECT_EQ(w.samples.size(), 2u);
  for (const auto& [bytes, why] : std::vector<std::pair<std::string, std::string>>{
           {"", "not a WAV file"},
           {std::string("RIFF\0\0\0\0WAVE", 12), "WAV file without data"},
           {header(2, 1, 4, "ab", ""), "WAV samples neither PCM nor 32-bit float"},
           {header(1, 0, 16, "ab", ""), "WAV rate or channels out of range"}}) {
    EXPECT_FALSE(ParseWav(bytes, &w, &error));
    EXPECT_EQ(error, why);
  }
}

}  // namespace
}  // namespace trov

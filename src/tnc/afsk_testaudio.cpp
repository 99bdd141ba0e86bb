#include "tnc/afsk_testaudio.h"

#include <cmath>

#include "tnc/afsk.h"
#include "tnc/ax25.h"

namespace trov {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeemphasisSeconds = 750e-6;  // the 212 Hz corner of VHF FM radios

double Rms(const std::vector<float>& v, size_t from) {
  double sum = 0;
  for (size_t i = from; i < v.size(); ++i) sum += static_cast<double>(v[i]) * v[i];
  return v.size() > from ? std::sqrt(sum / static_cast<double>(v.size() - from)) : 0;
}
}  // namespace

double TestRandom::Uniform() {
  // 53 random bits
  uint64_t a = gen_() >> 5, b = gen_() >> 6;
  return static_cast<double>(a * 67108864ull + b) / 9007199254740992.0;
}

double TestRandom::Gauss() {
  if (spare_) {
    spare_ = false;
    return spareValue_;
  }
  double u = 0;
  while (u <= 0) u = Uniform();
  const double v = Uniform();
  const double r = std::sqrt(-2 * std::log(u));
  spare_ = true;
  spareValue_ = r * std::sin(2 * kPi * v);
  return r * std::cos(2 * kPi * v);
}

std::vector<float> MakeTestAudio(const std::vector<std::string>& frames, const TestAudioOptions& o,
                                 std::vector<size_t>* ends) {
  TestRandom rnd(o.seed);
  std::vector<float> out;
  double lastNoise = 0;
  const double alpha = 1 - std::exp(-1 / (kDeemphasisSeconds * o.rate));
  for (size_t f = 0; f <= frames.size(); ++f) {
    const bool tail = f == frames.size();
    const double level = o.randomLevel ? 0.02 + 0.13 * rnd.Uniform() : 0.1;  // RMS of the signal
    const double noise = tail ? lastNoise
                         : f < o.noisePerFrame.size() ? o.noisePerFrame[f]
                                                      : o.noise;
    lastNoise = noise;
    const double sigma = noise * level;
    // the gap, noise alone
    const auto gap = static_cast<size_t>((o.gapSeconds * (1 + rnd.Uniform())) * o.rate);
    for (size_t i = 0; i < gap; ++i) out.push_back(static_cast<float>(sigma * rnd.Gauss()));
    if (tail) break;
    // a sample clock off by e makes the transmitter seem to run at rate (1 + e)
    const double err = o.clockError * (2 * rnd.Uniform() - 1);
    AfskModulator mod(o.rate * (1 + err), 1.0);
    if (o.randomPhase) mod.SetPhase(2 * kPi * rnd.Uniform());
    std::vector<float> tx;
    mod.Transmission({frames[f]}, o.txdelayMs, o.txtailMs, &tx);
    if (o.deemphasis) {
      double y = 0;
      for (auto& s : tx) s = static_cast<float>(y += alpha * (s - y));
    }
    const double scale = level / std::max(1e-12, Rms(tx, 0));
    for (auto s : tx) out.push_back(static_cast<float>(s * scale + sigma * rnd.Gauss()));
    if (ends) ends->push_back(out.size());
  }
  return out;
}

std::vector<std::string> TestFrames(int n, uint32_t seed, size_t infoBytes) {
  TestRandom rnd(seed);
  std::vector<std::string> out;
  auto letter = [&] { return static_cast<char>('A' + rnd.Next() % 26); };
  for (int i = 0; i < n; ++i) {
    UiFrame f;
    f.dest.call = "TROV";
    // a call sign unique to the frame: prefix, a digit, a suffix
    f.source.call = std::string(1, letter()) + letter() + static_cast<char>('0' + i % 10) + letter() +
                    static_cast<char>('A' + (i / 10) % 26) + static_cast<char>('A' + (i / 260) % 26);
    f.source.ssid = static_cast<int>(rnd.Next() % 16);
    Ax25Address relay;
    relay.call = "RELAY";
    relay.repeated = rnd.Next() % 2;
    f.digis.push_back(relay);
    char pos[64];
    std::snprintf(pos, sizeof pos, "!%02d%02d.%02dN/%03d%02d.%02dW-", 25 + static_cast<int>(rnd.Next() % 20),
                  static_cast<int>(rnd.Next() % 60), static_cast<int>(rnd.Next() % 100),
                  70 + static_cast<int>(rnd.Next() % 50), static_cast<int>(rnd.Next() % 60),
                  static_cast<int>(rnd.Next() % 100));
    f.info = pos;
    while (f.info.size() < infoBytes) f.info += static_cast<char>(' ' + rnd.Next() % 95);
    std::string bytes;
    EncodeUiFrame(f, &bytes);
    out.push_back(bytes);
  }
  return out;
}

std::vector<float> TestNoise(size_t samples, double level, uint32_t seed) {
  TestRandom rnd(seed);
  std::vector<float> out(samples);
  for (auto& s : out) s = static_cast<float>(level * rnd.Gauss());
  return out;
}

}  // namespace trov

#include "tnc/afsk.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace trov {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The demodulators work at about this rate: a fifth of the cost at 48 kHz,
// and still ten samples to a bit.
constexpr double kWorkRate = 11000;
// Copies of one frame from several demodulators end within this of each other.
constexpr double kSameFrameSeconds = 0.05;

int FlagsFor(double ms) { return std::max(1, static_cast<int>(std::ceil(ms / 1000 * kBaud / 8))); }
}  // namespace

AfskModulator::AfskModulator(double rate, double amplitude) : rate_(rate), amplitude_(amplitude) {}

void AfskModulator::Levels(const std::vector<uint8_t>& levels, std::vector<float>* out) {
  const double perBit = rate_ / kBaud;
  for (uint8_t l : levels) {
    const double step = 2 * kPi * (l ? kMarkHz : kSpaceHz) / rate_;
    bitClock_ += perBit;
    // sample boundaries from the running clock, so a bit's length does not drift
    const auto n = static_cast<long>(std::floor(bitClock_));
    bitClock_ -= static_cast<double>(n);
    for (long i = 0; i < n; ++i) {
      out->push_back(static_cast<float>(amplitude_ * std::sin(phase_)));
      phase_ += step;
    }
    phase_ = std::fmod(phase_, 2 * kPi);
  }
}

void AfskModulator::Transmission(const std::vector<std::string>& frames, double txdelayMs, double txtailMs,
                                 std::vector<float>* out) {
  std::vector<uint8_t> bits;
  AppendFlags(FlagsFor(txdelayMs), &bits);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i) AppendFlags(1, &bits);
    AppendStuffedFrame(frames[i], &bits);
  }
  AppendFlags(FlagsFor(txtailMs), &bits);
  NrziEncode(&bits, &level_);
  Levels(bits, out);
}

double TransmissionSeconds(const std::vector<std::string>& frames, double txdelayMs, double txtailMs) {
  std::vector<uint8_t> bits;
  AppendFlags(FlagsFor(txdelayMs) + FlagsFor(txtailMs), &bits);
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i) AppendFlags(1, &bits);
    AppendStuffedFrame(frames[i], &bits);
  }
  return static_cast<double>(bits.size()) / kBaud;
}

namespace {
// How far a transition pulls the bit clock: gently once locked, harder while
// it searches.
constexpr double kPullLocked = 0.15, kPullSearching = 0.5;

// A tone correlator's window: LENGTH bits long, SHAPE 0 for flat, 1 for a
// raised cosine. The flat one-bit window is the matched filter of a lone
// bit; the longer raised cosines filter more narrowly and win in heavy noise.
struct BankSpec {
  double bits;
  int shape;
};
constexpr BankSpec kBanks[] = {{1.0, 0}, {1.5, 1}, {2.0, 1}, {2.5, 1}};
// The weights of space against mark each window is tried with: flat audio
// wants them equal; de-emphasised audio has its space tone some 5 dB down.
constexpr float kSpaceWeights[] = {1.0f, 1.5f, 2.2f};

struct Rotator {
  double re = 1, im = 0, cr, ci;
  int n = 0;
  explicit Rotator(double step) : cr(std::cos(step)), ci(-std::sin(step)) {}
  void Next() {
    double r = re * cr - im * ci;
    im = re * ci + im * cr;
    re = r;
    if (++n == 4096) {  // keep it on the unit circle
      n = 0;
      double m = std::sqrt(re * re + im * im);
      re /= m;
      im /= m;
    }
  }
};

struct Bank {
  std::vector<float> w;
  float m = 0, s = 0;  // tone magnitudes now
};

// Deciding a bit from the bits around it as well: the tone's phase runs on
// from bit to bit, so the likeliest of all the tone sequences over a few
// bits, each correlated whole, beats a decision on one bit alone.
constexpr int kSequenceBits = 7;
static_assert(kSequenceBits % 2 == 1, "the bit decided is the middle one");
// The sequence detectors: the window whose bit clock they follow, and the
// level of the space tone against the mark they expect.
struct SequenceSpec {
  int bank;
  float spaceLevel;
};
constexpr SequenceSpec kSequences[] = {{2, 1.0f}, {2, 0.7f}};

struct Demod {
  const Bank* bank;
  float g;
  float spaceLevel = 0;  // a sequence detector when above 0
  std::vector<double> centres;  // of the last bits, in work samples
  float prev = 0;
  double phase = 0;  // in bits; a sample is taken where it passes 1
  float quality = 0;
  bool locked = false;
  int quiet = 0;  // bits since the last transition
  HdlcReceiver hdlc;
  Demod(const Bank* b, float weight, bool repair) : bank(b), g(weight), hdlc(repair) {}
};

}  // namespace

struct AfskReceiver::Impl {
  int decim;
  double work;
  std::vector<float> lowpass;  // decimation filter
  std::vector<float> in;       // input history, doubled for straight reads
  size_t inPos = 0, inLen;
  int phaseOfDecim = 0;
  Rotator mark, space;
  // mixed-down tones, doubled
  std::vector<float> mr, mi, sr, si;
  size_t zPos = 0, zLen;
  std::vector<Bank> banks;
  std::vector<Demod> demods;
  double step;
  std::vector<HdlcFrame> found;
  // the filtered input at the work rate, for the sequence detectors
  static constexpr size_t kRawLen = 256;
  float raw[kRawLen] = {};
  long long nWork = 0;
  float toneRe[2][32], toneIm[2][32];  // e^-jwk for space (0) and mark (1)
  double omega[2];

  Impl(double rate, bool repair)
      : decim(std::max(1, static_cast<int>(std::floor(rate / kWorkRate)))),
        work(rate / decim),
        mark(2 * kPi * kMarkHz / work),
        space(2 * kPi * kSpaceHz / work),
        step(kBaud / work) {
    // windowed-sinc lowpass to 3 kHz ahead of the decimation
    if (decim > 1) {
      int taps = static_cast<int>(std::lround(rate / 2500.0 * 3.3)) | 1;
      double fc = 3000 / rate;
      lowpass.resize(static_cast<size_t>(taps));
      double sum = 0;
      for (int k = 0; k < taps; ++k) {
        double x = k - (taps - 1) / 2.0;
        double sinc = x == 0 ? 2 * fc : std::sin(2 * kPi * fc * x) / (kPi * x);
        double hamming = 0.54 - 0.46 * std::cos(2 * kPi * k / (taps - 1));
        lowpass[static_cast<size_t>(k)] = static_cast<float>(sinc * hamming);
        sum += sinc * hamming;
      }
      for (auto& h : lowpass) h = static_cast<float>(h / sum);
    } else {
      lowpass = {1.0f};
    }
    inLen = lowpass.size();
    in.assign(2 * inLen, 0);
    size_t longest = 0;
    for (const auto& b : kBanks) {
      Bank bank;
      size_t n = std::max<size_t>(2, static_cast<size_t>(std::lround(b.bits * work / kBaud)));
      bank.w.resize(n);
      for (size_t k = 0; k < n; ++k)
        bank.w[k] = b.shape ? static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * (k + 0.5) / n)) : 1.0f;
      float total = std::accumulate(bank.w.begin(), bank.w.end(), 0.0f);
      for (auto& v : bank.w) v /= total;
      longest = std::max(longest, n);
      banks.push_back(std::move(bank));
    }
    zLen = longest;
    for (auto* z : {&mr, &mi, &sr, &si}) z->assign(2 * zLen, 0);
    demods.reserve(std::size(kBanks) * std::size(kSpaceWeights));
    for (const auto& b : banks)
      for (float w : kSpaceWeights) demods.emplace_back(&b, w, repair);
    for (const auto& q : kSequences) {
      demods.emplace_back(&banks[static_cast<size_t>(q.bank)], 1.0f / q.spaceLevel, repair);
      demods.back().spaceLevel = q.spaceLevel;
    }
    omega[0] = 2 * kPi * kSpaceHz / work;
    omega[1] = 2 * kPi * kMarkHz / work;
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 32; ++k) {
        toneRe[t][k] = static_cast<float>(std::cos(omega[t] * k));
        toneIm[t][k] = static_cast<float>(-std::sin(omega[t] * k));
      }
  }

  // The level of the bit centred at C (in work samples) from the likeliest
  // tone sequence over the bits around it; false when the samples are not
  // all there yet.
  bool Sequence(double c, float spaceLevel, int* level, float* sure) const {
    const double T = work / kBaud;
    const double half = kSequenceBits / 2.0;
    long long bound[kSequenceBits + 1];
    for (int j = 0; j <= kSequenceBits; ++j) bound[j] = std::llround(c + (j - half) * T);
    if (bound[0] < 0 || bound[kSequenceBits] > nWork || nWork - bound[0] >= static_cast<long long>(kRawLen))
      return false;
    // each bit's correlation with each tone, phase counted from the bit's start
    float pr[kSequenceBits][2], pi[kSequenceBits][2];
    int len[kSequenceBits];
    for (int j = 0; j < kSequenceBits; ++j) {
      len[j] = static_cast<int>(std::min<long long>(31, bound[j + 1] - bound[j]));
      for (int t = 0; t < 2; ++t) {
        float a = 0, b = 0;
        for (int k = 0; k < len[j]; ++k) {
          const float x = raw[static_cast<size_t>(bound[j] + k) % kRawLen];
          a += x * toneRe[t][k];
          b += x * toneIm[t][k];
        }
        const float amp = t ? 1.0f : spaceLevel;
        pr[j][t] = a * amp;
        pi[j][t] = b * amp;
      }
    }
    // every tone sequence, grown a bit at a time so that sequences sharing
    // their start share its sums; bit j of the index is the tone of bit j
    constexpr int kAll = 1 << kSequenceBits;
    float cr[kAll], ci[kAll], rr[kAll], ri[kAll], energy[kAll];
    cr[0] = ci[0] = ri[0] = energy[0] = 0;
    rr[0] = 1;
    for (int j = 0; j < kSequenceBits; ++j) {
      const int n = 1 << j;
      const float e0 = static_cast<float>(len[j]) * spaceLevel * spaceLevel, e1 = static_cast<float>(len[j]);
      for (int q = 0; q < n; ++q) {
        // the same start, then the mark (into q + n) or the space (in place)
        for (int t = 1; t >= 0; --t) {
          const int to = q + t * n;
          const float r0 = rr[q], i0 = ri[q];
          const float er = toneRe[t][len[j]], ei = toneIm[t][len[j]];
          cr[to] = cr[q] + pr[j][t] * r0 - pi[j][t] * i0;
          ci[to] = ci[q] + pr[j][t] * i0 + pi[j][t] * r0;
          energy[to] = energy[q] + (t ? e1 : e0);
          // the phase runs on across the bits of the sequence
          rr[to] = r0 * er - i0 * ei;
          ri[to] = r0 * ei + i0 * er;
        }
      }
    }
    float best[2] = {0, 0};
    for (int h = 0; h < kAll; ++h) {
      // a sequence of more of the louder tone must not win by its loudness alone
      const float m = (cr[h] * cr[h] + ci[h] * ci[h]) / energy[h];
      const int mid = (h >> (kSequenceBits / 2)) & 1;
      best[mid] = std::max(best[mid], m);
    }
    const float a = std::sqrt(best[1]), b = std::sqrt(best[0]);
    *level = a > b;
    *sure = std::fabs(a - b) / (a + b + 1e-12f);
    return true;
  }

  // One sample at the work rate.
  void Work(float x, std::vector<ReceivedFrame>* out, long long at, AfskReceiver& r) {
    raw[static_cast<size_t>(nWork) % kRawLen] = x;
    ++nWork;
    auto put = [&](std::vector<float>& z, float v) { z[zPos] = z[zPos + zLen] = v; };
    put(mr, static_cast<float>(x * mark.re));
    put(mi, static_cast<float>(x * mark.im));
    put(sr, static_cast<float>(x * space.re));
    put(si, static_cast<float>(x * space.im));
    mark.Next();
    space.Next();
    zPos = (zPos + 1) % zLen;
    // the newest sample sits at zPos - 1; a window of n ends there
    for (auto& b : banks) {
      const size_t n = b.w.size();
      const size_t start = zPos + zLen - n;
      float a = 0, c = 0, e = 0, f = 0;
      for (size_t k = 0; k < n; ++k) {
        const float w = b.w[k];
        a += w * mr[start + k];
        c += w * mi[start + k];
        e += w * sr[start + k];
        f += w * si[start + k];
      }
      b.m = std::sqrt(a * a + c * c);
      b.s = std::sqrt(e * e + f * f);
    }
    for (size_t i = 0; i < demods.size(); ++i) {
      Demod& d = demods[i];
      const float v = d.bank->m - d.g * d.bank->s;
      const double before = d.phase;
      d.phase += step;
      if ((v > 0) != (d.prev > 0)) {
        // a transition belongs half way between two bit centres
        const double frac = d.prev / (d.prev - v);
        double crossing = before + frac * step;
        if (crossing >= 1) crossing -= 1;
        const double err = crossing - 0.5;
        d.phase -= err * (d.locked ? kPullLocked : kPullSearching);
        d.quality += 0.06f * ((std::fabs(err) < 0.2 ? 1.0f : 0.0f) - d.quality);
        if (d.quality > 0.7f) d.locked = true;
        else if (d.quality < 0.5f) d.locked = false;
        d.quiet = 0;
      }
      if (d.phase >= 1) {
        d.phase -= 1;
        // stuffing puts a transition in every seven bits of a packet
        if (++d.quiet > 7) d.locked = false;
        // the value at the bit centre, between the two samples
        const double back = std::clamp(d.phase / step, 0.0, 1.0);
        const double centre = v - back * (v - d.prev);
        int level = centre > 0;
        auto sure = static_cast<float>(std::fabs(centre) / (d.bank->m + d.g * d.bank->s + 1e-9f));
        bool have = true;
        if (d.spaceLevel > 0) {
          // the bit centre in the input, behind the window's own delay; the
          // bit decided is the middle one of those seen
          const double c = static_cast<double>(nWork - 1) - back - (static_cast<double>(d.bank->w.size()) - 1) / 2;
          d.centres.push_back(c);
          if (d.centres.size() > kSequenceBits) d.centres.erase(d.centres.begin());
          have = d.centres.size() == kSequenceBits &&
                 Sequence(d.centres[kSequenceBits / 2], d.spaceLevel, &level, &sure);
        }
        found.clear();
        if (have && d.hdlc.Level(level, &found, sure)) {
          for (auto& h : found) r.Offer(std::move(h), static_cast<int>(i), at, out);
        }
      }
      d.prev = v;
    }
  }
};

AfskReceiver::AfskReceiver(double rate, bool repair)
    : rate_(rate), impl_(std::make_unique<Impl>(rate, repair)), foundBy_(impl_->demods.size(), 0) {}
AfskReceiver::~AfskReceiver() = default;

int AfskReceiver::Demodulators() const { return static_cast<int>(impl_->demods.size()); }

long AfskReceiver::BadChecks() const {
  long n = 0;
  for (const auto& d : impl_->demods) n += d.hdlc.BadChecks();
  return n;
}

bool AfskReceiver::CarrierDetect() const {
  for (const auto& d : impl_->demods)
    if (d.locked) return true;
  return false;
}

void AfskReceiver::Offer(HdlcFrame&& f, int demod, long long at, std::vector<ReceivedFrame>* out) {
  const auto window = static_cast<long long>(kSameFrameSeconds * rate_);
  std::erase_if(recent_, [&](const Recent& r) { return at - r.at > window; });
  ++foundBy_[static_cast<size_t>(demod)];
  for (const auto& r : recent_)
    if (r.bytes == f.bytes) return;
  recent_.push_back({f.bytes, at});
  if (f.repaired) ++repaired_;
  out->push_back(ReceivedFrame{std::move(f.bytes), at, demod, f.repaired});
}

void AfskReceiver::Feed(const float* samples, size_t n, std::vector<ReceivedFrame>* out) {
  Impl& m = *impl_;
  const size_t taps = m.lowpass.size();
  for (size_t i = 0; i < n; ++i) {
    m.in[m.inPos] = m.in[m.inPos + m.inLen] = samples[i];
    m.inPos = (m.inPos + 1) % m.inLen;
    ++samples_;
    if (++m.phaseOfDecim < m.decim) continue;
    m.phaseOfDecim = 0;
    const float* h = m.lowpass.data();
    const float* x = m.in.data() + m.inPos;  // oldest first
    float y = 0;
    for (size_t k = 0; k < taps; ++k) y += h[k] * x[k];
    m.Work(y, out, samples_, *this);
  }
}

}  // namespace trov

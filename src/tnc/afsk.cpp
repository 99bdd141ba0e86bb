#include "tnc/afsk.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <cstring>

namespace trov {

namespace {
// Four floats at a time (the compilers' vector extension): the correlations
// and the sequence search are most of the receiver's work.
typedef float V4 __attribute__((vector_size(16)));
V4 Load(const float* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
float Sum(V4 v) { return v[0] + v[1] + v[2] + v[3]; }
// N rounded up to whole vectors.
size_t Whole(size_t n) { return (n + 3) / 4 * 4; }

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
  size_t taps = 0;       // the window's length
  std::vector<float> w;  // the window, whole vectors
  float m = 0, s = 0;  // tone magnitudes now
};

// Deciding a bit from the bits around it as well: the tone's phase runs on
// from bit to bit, so the likeliest of all the tone sequences over a few
// bits, each correlated whole, beats a decision on one bit alone.
// The sequence detectors: the window whose bit clock they follow, and the
// level of the space tone against the mark they expect.
struct SequenceSpec {
  int bank;
  float spaceLevel;
  float clockWeight;  // space weight of the window whose transitions set the clock
  int bits;           // the bits of a sequence: 7 or 9
  int clockSteep;     // how the clock trusts a transition by its steepness (see Demod)
};
// Two for flat audio, two for de-emphasised (its space tone 5 dB down), each
// pair on the clocks of two windows: in heavy noise the bit clock decides as
// much as the detector, and two clocks rarely slip on the same bit. Nine
// bits pull more out of heavy noise; one of seven keeps the flat clean case
// safe where the longer window suffers more from a clock that is off. The
// clocks of the second pair distrust gentle transitions more.
constexpr SequenceSpec kSequences[] = {
    {2, 1.0f, 1.0f, 7, 1}, {2, 0.55f, 1.43f, 9, 1}, {1, 0.55f, 1.2f, 9, 2}, {1, 1.0f, 1.0f, 9, 2}};

struct Demod {
  const Bank* bank;
  float g;
  float spaceLevel = 0;  // a sequence detector when above 0
  int sequenceBits = 0;
  std::vector<double> centres;  // of the last bits, in work samples
  float prev = 0;
  double phase = 0;  // in bits; a sample is taken where it passes 1
  float quality = 0;
  // A transition that noise made crosses zero gently: with CLOCKSTEEP 1 the
  // pull of one less steep than the usual (SLOPE) is cut in proportion,
  // with 2 by the square; 0 pulls by every transition alike.
  int clockSteep = 0;
  float slope = 0;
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
  float raw[2 * kRawLen] = {};  // doubled, so that a bit's samples read straight
  long long nWork = 0;
  // e^-jwk for space (0) and mark (1), over as many samples as RAW holds
  float toneRe[2][kRawLen], toneIm[2][kRawLen];
  static constexpr int kMaxBitSamples = 31;
  double omega[2];
  float advRe[2], advIm[2];  // e^-jwT, the phase a tone runs on over one bit
  // e^-jwf for fractions f of a sample, in 64ths
  static constexpr int kFractions = 64;
  float fracRe[2][kFractions + 1], fracIm[2][kFractions + 1];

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
    lowpass.insert(lowpass.begin(), Whole(lowpass.size()) - lowpass.size(), 0.0f);
    inLen = lowpass.size();
    in.assign(2 * inLen, 0);
    size_t longest = 0;
    for (const auto& b : kBanks) {
      Bank bank;
      size_t n = std::max<size_t>(2, static_cast<size_t>(std::lround(b.bits * work / kBaud)));
      bank.taps = n;
      // zeros in front, over the oldest samples, fill it to whole vectors
      bank.w.assign(Whole(n), 0.0f);
      float* w = bank.w.data() + (bank.w.size() - n);
      for (size_t k = 0; k < n; ++k)
        w[k] = b.shape ? static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * (k + 0.5) / n)) : 1.0f;
      float total = std::accumulate(bank.w.begin(), bank.w.end(), 0.0f);
      for (auto& v : bank.w) v /= total;
      longest = std::max(longest, bank.w.size());
      banks.push_back(std::move(bank));
    }
    zLen = longest;
    for (auto* z : {&mr, &mi, &sr, &si}) z->assign(2 * zLen, 0);
    demods.reserve(std::size(kBanks) * std::size(kSpaceWeights));
    for (const auto& b : banks)
      // Of these only the flat ones mend: every demodulator that tries mends
      // on a broken frame is one more chance for a wrong mend to pass the
      // check, and the weighted ones found almost nothing by mending that
      // the others did not.
      for (float w : kSpaceWeights) demods.emplace_back(&b, w, repair && w == 1.0f);
    for (const auto& q : kSequences) {
      demods.emplace_back(&banks[static_cast<size_t>(q.bank)], q.clockWeight, repair);
      demods.back().spaceLevel = q.spaceLevel;
      demods.back().hdlc.SetMendTwo(repair);
      demods.back().sequenceBits = q.bits;
      demods.back().clockSteep = q.clockSteep;
    }
    omega[0] = 2 * kPi * kSpaceHz / work;
    omega[1] = 2 * kPi * kMarkHz / work;
    for (int t = 0; t < 2; ++t) {
      advRe[t] = static_cast<float>(std::cos(omega[t] * work / kBaud));
      advIm[t] = static_cast<float>(-std::sin(omega[t] * work / kBaud));
      for (int f = 0; f <= kFractions; ++f) {
        fracRe[t][f] = static_cast<float>(std::cos(omega[t] * f / kFractions));
        fracIm[t][f] = static_cast<float>(-std::sin(omega[t] * f / kFractions));
      }
    }
    for (int t = 0; t < 2; ++t)
      for (size_t k = 0; k < kRawLen; ++k) {
        toneRe[t][k] = static_cast<float>(std::cos(omega[t] * k));
        toneIm[t][k] = static_cast<float>(-std::sin(omega[t] * k));
      }
  }

  // The level of the bit centred at C (in work samples) from the likeliest
  // tone sequence over the bits around it; false when the samples are not
  // all there yet.
  template <int kSequenceBits>
  bool Sequence(double c, float spaceLevel, int* level, float* sure) const {
    static_assert(kSequenceBits % 2 == 1, "the bit decided is the middle one");
    const double T = work / kBaud;
    const double half = kSequenceBits / 2.0;
    // bit j runs from c + (j - half) T; its samples start at the next whole one
    const double edge0 = c - half * T;
    long long bound[kSequenceBits + 1];
    for (int j = 0; j <= kSequenceBits; ++j) bound[j] = static_cast<long long>(std::ceil(edge0 + j * T));
    if (bound[0] < 0 || bound[kSequenceBits] > nWork || nWork - bound[0] >= static_cast<long long>(kRawLen))
      return false;
    // each bit's correlation with each tone, its phase counted from the bit's
    // true start, a fraction of a sample before its first sample: the tone
    // at sample n of bit j is e^-jw(n - edge0 - jT)
    float pr[kSequenceBits][2], pi[kSequenceBits][2];
    int len[kSequenceBits];
    const double late0 = static_cast<double>(bound[0]) - edge0;
    for (int t = 0; t < 2; ++t) {
      const float amp = t ? 1.0f : spaceLevel;
      // e^-jw(bound0 - edge0), then on by e^-jw(bound_j - bound_0) and back by e^jwjT
      const auto at = static_cast<size_t>(std::lround(late0 * kFractions));
      const float sr0 = fracRe[t][at] * amp, si0 = fracIm[t][at] * amp;
      float br = 1, bi = 0;  // e^jwjT
      for (int j = 0; j < kSequenceBits; ++j) {
        len[j] = static_cast<int>(std::min<long long>(kMaxBitSamples, bound[j + 1] - bound[j]));
        const float* x = raw + (bound[j] % static_cast<long long>(kRawLen));
        float a = 0, b = 0;
        for (int k = 0; k < len[j]; ++k) {
          a += x[k] * toneRe[t][k];
          b += x[k] * toneIm[t][k];
        }
        const size_t off = static_cast<size_t>(bound[j] - bound[0]);
        // the bit's phase factor: s0 * tone(off) * e^jwjT
        const float fr0 = sr0 * toneRe[t][off] - si0 * toneIm[t][off];
        const float fi0 = sr0 * toneIm[t][off] + si0 * toneRe[t][off];
        const float fr = fr0 * br - fi0 * bi, fi = fr0 * bi + fi0 * br;
        pr[j][t] = a * fr - b * fi;
        pi[j][t] = a * fi + b * fr;
        const float nr = br * advRe[t] + bi * advIm[t];  // times e^+jwT
        bi = bi * advRe[t] - br * advIm[t];
        br = nr;
      }
    }
    // every tone sequence, grown a bit at a time so that sequences sharing
    // their start share its sums; bit j of the index is the tone of bit j
    // (a mark goes into q + n, a space stays in place)
    constexpr int kAll = 1 << kSequenceBits, kV = kAll / 4;
    V4 cr[kV], ci[kV], rr[kV], ri[kV], energy[kV];
    cr[0] = ci[0] = ri[0] = energy[0] = V4{};
    rr[0] = V4{1, 0, 0, 0};
    const float e0Level = spaceLevel * spaceLevel;
    for (int j = 0; j < kSequenceBits; ++j) {
      const int n = 1 << j;
      const float e0 = static_cast<float>(len[j]) * e0Level, e1 = static_cast<float>(len[j]);
      const float mr = pr[j][1], mi = pi[j][1], sr = pr[j][0], si = pi[j][0];
      if (n < 4) {  // the first two bits, inside the first vector
        for (int q = 0; q < n; ++q) {
          const float r0 = rr[0][q], i0 = ri[0][q];
          cr[0][q + n] = cr[0][q] + mr * r0 - mi * i0;
          ci[0][q + n] = ci[0][q] + mr * i0 + mi * r0;
          energy[0][q + n] = energy[0][q] + e1;
          // the phase runs on across the bits of the sequence
          rr[0][q + n] = r0 * advRe[1] - i0 * advIm[1];
          ri[0][q + n] = r0 * advIm[1] + i0 * advRe[1];
          cr[0][q] += sr * r0 - si * i0;
          ci[0][q] += sr * i0 + si * r0;
          energy[0][q] += e0;
          rr[0][q] = r0 * advRe[0] - i0 * advIm[0];
          ri[0][q] = r0 * advIm[0] + i0 * advRe[0];
        }
        continue;
      }
      const int nv = n / 4;
      for (int q = 0; q < nv; ++q) {
        const V4 r0 = rr[q], i0 = ri[q];
        cr[q + nv] = cr[q] + mr * r0 - mi * i0;
        ci[q + nv] = ci[q] + mr * i0 + mi * r0;
        energy[q + nv] = energy[q] + e1;
        rr[q + nv] = r0 * advRe[1] - i0 * advIm[1];
        ri[q + nv] = r0 * advIm[1] + i0 * advRe[1];
        cr[q] += sr * r0 - si * i0;
        ci[q] += sr * i0 + si * r0;
        energy[q] += e0;
        rr[q] = r0 * advRe[0] - i0 * advIm[0];
        ri[q] = r0 * advIm[0] + i0 * advRe[0];
      }
    }
    // a sequence of more of the louder tone must not win by its loudness
    // alone; the middle bit is bit kSequenceBits / 2 of the index
    constexpr int kMidV = (1 << (kSequenceBits / 2)) / 4;
    static_assert(kMidV >= 1, "the middle bit's halves fill whole vectors");
    V4 most[2] = {};
    for (int h0 = 0; h0 < kV; h0 += 2 * kMidV)
      for (int mid = 0; mid < 2; ++mid)
        for (int k = 0; k < kMidV; ++k) {
          const int h = h0 + mid * kMidV + k;
          const V4 m = (cr[h] * cr[h] + ci[h] * ci[h]) / energy[h];
          for (int u = 0; u < 4; ++u) most[mid][u] = std::max(most[mid][u], m[u]);
        }
    float best[2];
    for (int mid = 0; mid < 2; ++mid)
      best[mid] = std::max(std::max(most[mid][0], most[mid][1]), std::max(most[mid][2], most[mid][3]));
    const float a = std::sqrt(best[1]), b = std::sqrt(best[0]);
    *level = a > b;
    *sure = std::fabs(a - b) / (a + b + 1e-12f);
    return true;
  }

  // One sample at the work rate.
  void Work(float x, std::vector<ReceivedFrame>* out, long long at, AfskReceiver& r) {
    raw[static_cast<size_t>(nWork) % kRawLen] = raw[static_cast<size_t>(nWork) % kRawLen + kRawLen] = x;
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
      V4 a = {}, c = {}, e = {}, f = {};
      for (size_t k = 0; k < n; k += 4) {
        const V4 w = Load(&b.w[k]);
        a += w * Load(&mr[start + k]);
        c += w * Load(&mi[start + k]);
        e += w * Load(&sr[start + k]);
        f += w * Load(&si[start + k]);
      }
      const float ar = Sum(a), ai = Sum(c), sr0 = Sum(e), si0 = Sum(f);
      b.m = std::sqrt(ar * ar + ai * ai);
      b.s = std::sqrt(sr0 * sr0 + si0 * si0);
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
        double pull = d.locked ? kPullLocked : kPullSearching;
        if (d.clockSteep) {
          // the step across the crossing against the tones' level
          const float slope = std::fabs(v - d.prev) / (d.bank->m + d.g * d.bank->s + 1e-9f);
          const double ratio = std::min(1.0, slope / (d.slope + 1e-9));
          pull *= d.clockSteep == 2 ? ratio * ratio : ratio;
          d.slope += 0.05f * (slope - d.slope);
        }
        d.phase -= err * pull;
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
          const double c = static_cast<double>(nWork - 1) - back - (static_cast<double>(d.bank->taps) - 1) / 2;
          d.centres.push_back(c);
          const auto bits = static_cast<size_t>(d.sequenceBits);
          if (d.centres.size() > bits) d.centres.erase(d.centres.begin());
          have = d.centres.size() == bits &&
                 (bits == 9 ? Sequence<9>(d.centres[bits / 2], d.spaceLevel, &level, &sure)
                            : Sequence<7>(d.centres[bits / 2], d.spaceLevel, &level, &sure));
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
    V4 y = {};
    for (size_t k = 0; k < taps; k += 4) y += Load(h + k) * Load(x + k);
    m.Work(Sum(y), out, samples_, *this);
  }
}

}  // namespace trov

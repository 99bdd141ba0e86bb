/*
 * Renders tones as square-wave samples, then puts a 44-byte WAV header in front once the length of
 * the data is known.
 */
#include "platform/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace trov {

namespace {
// Low byte first, as WAV requires, whatever the machine's own byte order.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
constexpr int16_t kLevel = 8000;
// Nothing longer than an hour is rendered: a runaway recording stays small.
constexpr double kMaxSeconds = 3600;
}  // namespace

bool AudibleTone(double frequency) {
  return std::isfinite(frequency) && frequency >= 37 && frequency < 20000;
}

std::string ToneWav(const std::vector<Tone>& tones, int rate) {
  std::string pcm;
  // Sample boundaries come from the running time, so lengths do not drift.
  double elapsed = 0;
  long long done = 0;
  for (const Tone& t : tones) {
    // The negated test drops NaN along with zero and negative lengths.
    if (!(t.ticks > 0) || !std::isfinite(t.ticks)) continue;
    elapsed = std::min(elapsed + t.ticks * kTickSeconds, kMaxSeconds);
    // Two tones of 220.5 samples end at 221 and 441, where rounding each length would give 442.
    const long long end = std::llround(elapsed * rate);
    const bool audible = AudibleTone(t.frequency);
    const double period = audible ? rate / t.frequency : 1;
    for (long long i = 0; done < end; ++i, ++done) {
      int16_t v = 0;
      // At 441 Hz and rate 22050 the period is 50 samples: 25 high, then 25 low.
      if (audible) v = std::fmod(static_cast<double>(i), period) < period / 2 ? kLevel : -kLevel;
      Put16(pcm, static_cast<uint16_t>(v));
    }
  }
  std::string wav = "RIFF";
  // The size field leaves out itself and the "RIFF" before it, 8 of the 44 header bytes.
  Put32(wav, static_cast<uint32_t>(36 + pcm.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, static_cast<uint32_t>(rate));
  Put32(wav, static_cast<uint32_t>(rate * 2));
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<uint32_t>(pcm.size()));
  return wav + pcm;
}

}  // namespace trov

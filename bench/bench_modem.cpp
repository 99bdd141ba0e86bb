// The modem's receiver on one core, every demodulator together: generated
// traffic (noise at the signal's RMS, de-emphasised half the time, the
// sample clock 0.5 % off) at 44.1 and 48 kHz. "realtime" is the seconds of
// audio decoded per second of CPU; the target is 100 or more.
#include <benchmark/benchmark.h>

#include "tnc/afsk.h"
#include "tnc/afsk_testaudio.h"

using namespace trov;

namespace {

void Receive(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const auto frames = TestFrames(20, 3, 50);
  TestAudioOptions o;
  o.rate = rate;
  o.noise = 1.0;
  o.clockError = 0.005;
  auto audio = MakeTestAudio(frames, o);
  o.deemphasis = true;
  const auto de = MakeTestAudio(frames, o);
  audio.insert(audio.end(), de.begin(), de.end());
  long found = 0;
  for (auto _ : state) {
    AfskReceiver rx(rate);
    std::vector<ReceivedFrame> got;
    rx.Feed(audio.data(), audio.size(), &got);
    found = static_cast<long>(got.size());
    benchmark::DoNotOptimize(got.data());
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(audio.size()) / rate, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["frames"] = static_cast<double>(found);
}
BENCHMARK(Receive)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

}  // namespace

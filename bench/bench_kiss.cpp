// The KISS receive path on one core: a stream of frames (the demo traffic,
// KISS-framed) through the KISS decoder, the AX.25 decoder and the monitor
// line, as a KISS link does for every frame it hears. Reported as frames per
// second; the plain KISS deframing is measured on its own beside it.
#include <benchmark/benchmark.h>

#include "platform/simtnc.h"
#include "tnc/ax25.h"
#include "tnc/kiss.h"

using namespace trov;

namespace {

// The demo traffic as one KISS byte stream; the number of frames in *count.
std::string DemoStream(int* count) {
  std::vector<TrafficLine> traffic;
  std::string error;
  LoadTraffic(std::string(TROV_SOURCE_DIR) + "/data/demo/traffic.txt", &traffic, &error);
  TrafficPlayer player(std::move(traffic));
  player.SetStamp([] { return std::string("231200"); });
  std::string stream;
  *count = 0;
  for (const auto& line : player.Due(1e9)) {
    UiFrame f;
    std::string frame;
    if (ParseMonitorLine(line, &f) && EncodeUiFrame(f, &frame)) {
      stream += KissEncode(frame);
      ++*count;
    }
  }
  return stream;
}

void BM_KissToMonitorLines(benchmark::State& state) {
  int count = 0;
  const std::string stream = DemoStream(&count);
  KissDecoder d(400);
  std::vector<KissFrame> frames;
  size_t chars = 0;
  for (auto _ : state) {
    frames.clear();
    // in reads of 512 bytes, as they come off a port
    for (size_t off = 0; off < stream.size(); off += 512) d.Feed(std::string_view(stream).substr(off, 512), &frames);
    for (const auto& k : frames) {
      UiFrame f;
      if (DecodeUiFrame(k.data, &f) == Ax25Result::kOk) chars += MonitorLine(f).size();
    }
  }
  benchmark::DoNotOptimize(chars);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                  benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_KissToMonitorLines);

void BM_KissDeframeOnly(benchmark::State& state) {
  int count = 0;
  const std::string stream = DemoStream(&count);
  KissDecoder d(400);
  std::vector<KissFrame> frames;
  for (auto _ : state) {
    frames.clear();
    d.Feed(stream, &frames);
    benchmark::DoNotOptimize(frames.data());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KissDeframeOnly);

}  // namespace

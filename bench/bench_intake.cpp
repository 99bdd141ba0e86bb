// The whole intake path, line in to tables updated: lines arrive on the TNC
// port, are read by the line reader, checked, decoded and stored. No map or
// list is up and a hooked station keeps the status row quiet; the screen
// updates that remain (each updated entry on row 24) are stubbed by turning
// the screen's drawing off, so what is measured is the receive path itself.
// A third run draws them, for the whole cost as the station pays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "../tests/unit/intake_run.h"

using namespace trov;

namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Intake(benchmark::State& state) {
  intake_run::Run run(state.range(0) != 0, state.range(1) != 0);
  int64_t n = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    n += run.Burst();
    run.pf.TakeTones();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  // The same on the process's processor time: the waits for the disk left out.
  state.counters["cpu_lines/s"] = static_cast<double>(n) / std::max(CpuSeconds() - cpu0, 1e-9);
}
// Arguments: logging (1: the track history and beacon log files written each
// time their stores fill, 0: off) and drawing (0: screen updates stubbed, 1:
// drawn). Rates on the wall clock and on processor time.
BENCHMARK(BM_Intake)->Args({1, 0})->Args({0, 0})->Args({1, 1})->MinTime(2.0)->UseRealTime();

}  // namespace

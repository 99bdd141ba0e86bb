// The whole intake path, line in to tables updated: lines arrive on the TNC
// port, are read by the line reader, checked, decoded and stored. No map or
// list is up and a hooked station keeps the status row quiet; the screen
// updates that remain (each updated entry on row 24) are stubbed by turning
// the screen's drawing off, so what is measured is the receive path itself.
// A third run draws them, for the whole cost as the station pays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "../tests/unit/intake_run.h"

using namespace trov;

namespace {

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Bursts through RUN for as long as the benchmark asks, counted as lines.
void Measure(benchmark::State& state, intake_run::Run& run) {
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

void BM_Intake(benchmark::State& state) {
  intake_run::Run run(state.range(0) != 0, state.range(1) != 0);
  Measure(state, run);
}
// Arguments: logging (1: the track history and beacon log files written each
// time their stores fill, 0: off) and drawing (0: screen updates stubbed, 1:
// drawn). Rates on the wall clock and on processor time.
BENCHMARK(BM_Intake)->Args({1, 0})->Args({0, 0})->Args({1, 1})->MinTime(2.0)->UseRealTime();

// A channel of today: the demo's old forms and, as many again, today's, mixed
// as they are heard now (about a third carried by the destination, a fifth
// compressed, objects, items, status texts, third-party packets, long
// comments). 12 stations of today (24 calls, with and without SSID), so that with the demo's the tables hold
// them all, as on a local channel.
std::vector<std::string> MixedLines() {
  std::vector<std::string> old = intake_run::DemoLines(), out;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  auto two = [](unsigned v) { return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10); };
  const std::string comment(150, 'c');
  for (size_t i = 0; i < old.size(); ++i) {
    out.push_back(old[i]);
    // a third of the stations move each time, the others stay put
    const unsigned n = static_cast<unsigned>(i % 12), r = n % 3 == 0 ? next() : n * 7919;
    const std::string call = "K" + std::to_string(n % 10) + "T" + std::string(1, static_cast<char>('A' + n / 10)) + "X";
    const std::string lat = "39" + two(r % 60) + "." + two(r % 97) + "N", lon = "076" + two(r % 59) + "." + two(r % 89) + "W";
    std::string line;
    switch (i % 15) {
      case 0: case 1: case 2: case 3: case 4: {  // a third: the position in the destination
        std::string dest = "S" + std::string(1, static_cast<char>('P' + r % 10)) + "U" + two(r % 60) + "W";
        std::string info = "`";
        info += static_cast<char>(28 + 76);
        info += static_cast<char>(28 + r % 60);
        info += static_cast<char>(28 + r % 100);
        info += static_cast<char>(28 + r % 10);
        info += static_cast<char>(28 + r % 100);
        info += static_cast<char>(28 + r % 60);
        info += ">/";
        line = call + "-9>" + dest + ",WIDE1-1:" + info + (n % 2 ? "]\"4)}" : " mobile");
        break;
      }
      case 5: case 6: case 7: {  // a fifth compressed, at the same place as the station's plain reports
        auto base91 = [](double v) {
          std::string b(4, ' ');
          long digits = std::lround(v);
          for (int k = 3; k >= 0; --k, digits /= 91) b[static_cast<size_t>(k)] = static_cast<char>(33 + digits % 91);
          return b;
        };
        const double north = 39 + (r % 60 + (r % 97) / 100.0) / 60, west = 76 + (r % 59 + (r % 89) / 100.0) / 60;
        line = call + ">APZ001,WIDE2-1:=/" + base91(380926 * (90 - north)) + base91(190463 * (180 - west)) + ">7P[";
        break;
      }
      case 8: line = call + ">APZ001:;OBJ" + two(n) + "    *092345z" + lat + "/" + lon + ">088/036"; break;
      case 9: line = call + ">APZ001:)AID" + two(n) + "!" + lat + "/" + lon + "A"; break;
      case 10: line = call + ">APZ001:>092345zNet tonight " + two(n); break;
      case 11: line = call + ">APZ001:}W" + two(n) + "GT>APZ001,TCPIP," + call + "*:!" + lat + "/" + lon + "-gated"; break;
      case 12: line = call + ">APZ001:!" + lat + "/" + lon + "-" + comment; break;
      case 13: line = call + ">APZ001:@092345z" + lat + "/" + lon + ">" + two(r % 36) + "0/0" + two(r % 99); break;
      default: line = call + ">APZ001:!" + lat + "\\" + lon + "#PHG5360"; break;
    }
    out.push_back(line + "\r");
  }
  return out;
}

// The same on the mixed channel, the screen stubbed; the argument is logging.
void BM_IntakeMixed(benchmark::State& state) {
  intake_run::Run run(state.range(0) != 0, false, MixedLines());
  Measure(state, run);
}
BENCHMARK(BM_IntakeMixed)->Arg(1)->Arg(0)->MinTime(2.0)->UseRealTime();

}  // namespace

// The whole intake path, line in to tables updated: lines arrive on the TNC
// port, are read by the line reader, checked, decoded and stored. No map or
// list is up and a hooked station keeps the status row quiet; the screen
// updates that remain (each updated entry on row 24) are stubbed by turning
// the screen's drawing off, so what is measured is the receive path itself.
// A third run draws them, for the whole cost as the station pays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/basic.h"
#include "core/station.h"
#include "platform/headless.h"
#include "platform/simtnc.h"
#include "receive/intake.h"

using namespace trov;

namespace {

std::vector<std::string> DemoLines() {
  std::ifstream in(std::string(TROV_SOURCE_DIR) + "/data/demo/traffic.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  for (size_t p; (p = text.find("{TIME}")) != std::string::npos;) text.replace(p, 6, "231200");
  std::vector<TrafficLine> traffic;
  std::string error;
  ParseTraffic(text, &traffic, &error);
  std::vector<std::string> lines;
  for (auto& t : traffic) lines.push_back(t.text + "\r");
  return lines;
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Intake(benchmark::State& state) {
  char tmpl[] = "/tmp/trov-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir + "/HSTS");
  std::filesystem::create_directories(dir + "/LOGS");
  HeadlessPlatform pf(dir);
  Station st(pf, Options{});
  auto pipe = std::make_shared<PipePort>(2048);
  st.tncPort.Configure(&pf, [pipe](const std::string&, int, size_t, std::string*) { return pipe; }, nullptr);
  st.tncPort.Open("COM1:", 9600, 2048);
  pf.vclock().Set(2026, 12, 23, 12 * 3600);
  st.RenewTimeTexts();
  st.t.PList[0] = PadCut("N0CALL    231200 z231200/3858.80N/07628.80W-own", kPRecLen);
  st.core.MyCall = "N0CALL";
  st.cfg.TncPresent = true;
  st.t.HourSlots = 1;
  st.t.HeardCount[1][0] = 12;
  st.ui.CurrentScreen = "OTHR";
  st.lists.Hooked = true;
  st.cfg.LogOn = state.range(0) != 0;  // track history and beacon log files written when full
  st.scr().SetDrawing(state.range(1) != 0);
  const std::vector<std::string> lines = DemoLines();
  size_t next = 0;
  int64_t n = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    // a burst of lines as the port buffer holds them, then the intake
    std::string burst;
    int count = 0;
    while (burst.size() + lines[next].size() < 2048) {
      burst += lines[next];
      next = (next + 1) % lines.size();
      ++count;
    }
    pipe->Feed(burst);
    ProcessTncInput(st);
    // The clock moves on by the time such a burst takes at 9600 baud, so the
    // logs get a new name each minute as they do on the air (a clock that
    // stood still would merge every log write into one ever longer file).
    pf.vclock().Advance(static_cast<double>(burst.size()) * 10 / 9600);
    st.RenewTimeTexts();
    n += count;
    pf.TakeTones();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  // The same on the process's processor time: the waits for the disk left out.
  state.counters["cpu_lines/s"] = static_cast<double>(n) / std::max(CpuSeconds() - cpu0, 1e-9);
  std::filesystem::remove_all(dir);
}
// Arguments: logging (1: the track history and beacon log files written each
// time their stores fill, 0: off) and drawing (0: screen updates stubbed, 1:
// drawn). Rates on the wall clock and on processor time.
BENCHMARK(BM_Intake)->Args({1, 0})->Args({0, 0})->Args({1, 1})->MinTime(2.0)->UseRealTime();

}  // namespace

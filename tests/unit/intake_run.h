// The intake benchmark's traffic and station, shared with the test that holds
// the intake's behaviour fixed: the demo traffic fed through the TNC port in
// bursts as the port buffer holds them, the clock moving on as at 9600 baud.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "core/basic.h"
#include "core/station.h"
#include "platform/headless.h"
#include "platform/simtnc.h"
#include "receive/intake.h"

namespace trov::intake_run {

inline std::vector<std::string> DemoLines() {
  // the old era's hour the digests were recorded from (the demo now mixes both eras)
  std::ifstream in(std::string(TROV_SOURCE_DIR) + "/tests/files/demo_hour_old_era.txt");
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

// A station in a fresh data directory (removed again with the run) on a pipe
// for its TNC port. No map or list is up and a hooked station keeps the
// status row quiet, so what remains is the receive path and row 24.
class Run {
 public:
  Run(bool logging, bool drawing, std::vector<std::string> lines = DemoLines())
      : dir_(MakeDir()), pf(dir_), st(pf, Options{}), pipe_(std::make_shared<PipePort>(2048)),
        lines_(std::move(lines)) {
    auto pipe = pipe_;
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
    st.cfg.LogOn = logging;  // track history and beacon log files written when full
    st.scr().SetDrawing(drawing);
  }
  ~Run() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // One burst: the lines that fit the port buffer, then the intake. Returns
  // the number of lines. The clock moves on by the time such a burst takes at
  // 9600 baud, so the logs get a new name each minute as they do on the air.
  int Burst() {
    burst_.clear();
    int count = 0;
    while (burst_.size() + lines_[next_].size() < 2048) {
      burst_ += lines_[next_];
      next_ = (next_ + 1) % lines_.size();
      ++count;
    }
    pipe_->Feed(burst_);
    ProcessTncInput(st);
    pf.vclock().Advance(static_cast<double>(burst_.size()) * 10 / 9600);
    st.RenewTimeTexts();
    return count;
  }
  const std::string& Dir() const { return dir_; }

 private:
  static std::string MakeDir() {
    // the system's folder for temporary files, as TMPDIR names it
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/trov-intake-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("cannot make a folder under " + tmpl);
    std::string dir = made;
    std::filesystem::create_directories(dir + "/HSTS");
    std::filesystem::create_directories(dir + "/LOGS");
    return dir;
  }
  std::string dir_;

 public:
  HeadlessPlatform pf;
  Station st;

 private:
  std::shared_ptr<PipePort> pipe_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  std::string burst_;
};

}  // namespace trov::intake_run

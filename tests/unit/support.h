// A station on the headless platform in a fresh data directory.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/station.h"
#include "platform/headless.h"

namespace trov::testing {

// Runs STEP, a few ms apart, until it returns true or SECONDS of real time
// have passed; false then. What a test waits for comes at once on a quiet
// machine: the deadline only ends a hang, so a loaded one never fails it.
template <class Step>
bool WaitFor(Step step, double seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!step()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    usleep(2000);
  }
  return true;
}

// Builds a station in a scratch directory, with pipes in place of its two serial ports. The
// directory's path goes to the platform and the platform to the station, while the port openers
// hand out the pipes a test feeds. Ports are only configured here; opening them is left to the
// user.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "trov-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  void Write(const std::string& rel, const std::string& content) const {
    auto p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  // A file that can't be opened reads as "", the same as an empty one.
  std::string Read(const std::string& rel) const {
    std::ifstream in(std::filesystem::path(path_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

struct TestStation {
  // Declared first so it is destroyed last, after the station and platform using it.
  TempDir dir;
  HeadlessPlatform pf{dir.path()};
  std::shared_ptr<PipePort> tnc = std::make_shared<PipePort>(2048);
  std::shared_ptr<PipePort> inst = std::make_shared<PipePort>(1024);
  Station st{pf, Options{}};
  TestStation() {
    pf.vclock().Set(2026, 12, 23, 10 * 3600);
    st.tncPort.Configure(&pf, [this](const std::string&, int, size_t, std::string*) { return tnc; },
                         nullptr);
    st.instPort.Configure(&pf, [this](const std::string&, int, size_t, std::string*) { return inst; },
                          nullptr);
    st.RenewTimeTexts();
  }
};

}  // namespace trov::testing

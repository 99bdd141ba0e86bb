// What the fuzzers share: one station on the headless platform in a fresh
// directory, its two ports on pipes, and the check that aborts on a broken
// invariant.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/station.h"
#include "platform/headless.h"

namespace trov::fuzz {

struct World {
  std::string dir;
  HeadlessPlatform* pf;
  Station* st;
  std::shared_ptr<PipePort> tnc = std::make_shared<PipePort>(2048);
  std::shared_ptr<PipePort> inst = std::make_shared<PipePort>(1024);
  World() {
    char tmpl[] = "/tmp/trov-fuzz-XXXXXX";
    dir = mkdtemp(tmpl);
    pf = new HeadlessPlatform(dir);
    st = new Station(*pf, Options{});
    auto t = tnc;
    auto i = inst;
    st->tncPort.Configure(pf, [t](const std::string&, int, size_t, std::string*) { return t; }, nullptr);
    st->instPort.Configure(pf, [i](const std::string&, int, size_t, std::string*) { return i; }, nullptr);
    st->tncPort.Open("COM1:", 9600, 2048);
    st->instPort.Open("COM2:", 4800, 1024);
  }
};

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace trov::fuzz

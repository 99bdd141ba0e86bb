#include "platform/headless.h"

namespace trov {

HeadlessPlatform::HeadlessPlatform(std::string dataDir)
    : Platform(std::make_unique<VirtualClock>(), std::move(dataDir)) {
  vclock_ = static_cast<VirtualClock*>(clock_.get());
  SeedRandom(1);
}

void HeadlessPlatform::Wait(double) {
  PumpWatched();
  vclock_->AdvanceTicks(1);
  // the hook may set a new deadline in the past (run 0): run it until it does not
  int guard = 0;
  while (clock_->Now() >= deadline_ && hook_ && guard++ < 1000000) hook_();
}

}  // namespace trov

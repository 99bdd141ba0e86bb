// The headless backend: a virtual clock that advances one tick per wait,
// scripted keys and ports, and a hook that runs when a scripted stretch of
// time has passed.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace trov {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::string dataDir);
  VirtualClock& vclock() { return *vclock_; }
  // Each wait advances one tick; when the clock reaches the deadline the hook
  // runs (it may set a new deadline or end the program).
  void Wait(double maxSeconds) override;
  bool Headless() const override { return true; }
  void SetDeadline(double absoluteTime) { deadline_ = absoluteTime; }
  double Deadline() const { return deadline_; }
  void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }

 private:
  VirtualClock* vclock_;
  double deadline_ = 1e300;
  std::function<void()> hook_;
};

}  // namespace trov

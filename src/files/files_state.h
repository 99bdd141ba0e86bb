// The in-memory logs: the track store.
#pragma once

#include <array>
#include <string>

namespace trov {

constexpr int kTrackSize = 200;

struct FilesState {
  std::array<std::string, kTrackSize> TrackStore;
  int TrackCount = 0;
  bool LogForced = false;
};

}  // namespace trov

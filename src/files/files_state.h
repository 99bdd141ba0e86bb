// The in-memory logs (the track store), the backup and replay state.
#pragma once

#include <array>
#include <string>

namespace trov {

constexpr int kTrackSize = 200;

struct FilesState {
  std::array<std::string, kTrackSize> TrackStore;
  int TrackCount = 0;
  bool LogForced = false;
  // the frequency backup last reloaded, the default name of the next save
  std::string FreqFile;
  // replay
  std::string ReplaySource;  // "F" from a file, empty from the track store
  std::string ReplayUnit;
  double ReplayDelay = 0.4;
  bool ReplayPaused = false;
  int ReplaySkipped = 0;  // lines of the replayed file that were no records
  int ReplayShown = 0;    // records plotted by the last replay
};

}  // namespace trov

// What the running process holds: memory and open descriptors, for the
// endurance runs.
#pragma once

namespace trov {

struct ProcessFigures {
  long rssKb = -1;   // resident now
  long peakKb = -1;  // highest resident so far
  int openFds = -1;  // open file descriptors
  long anonKb = -1;  // resident and the process's own (not the pages of shared libraries)
};

ProcessFigures ReadProcessFigures();

}  // namespace trov

#include "platform/process.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trov {

ProcessFigures ReadProcessFigures() {
  ProcessFigures f;
  if (FILE* in = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
      if (std::strncmp(line, "VmRSS:", 6) == 0) f.rssKb = std::strtol(line + 6, nullptr, 10);
      if (std::strncmp(line, "VmHWM:", 6) == 0) f.peakKb = std::strtol(line + 6, nullptr, 10);
      if (std::strncmp(line, "RssAnon:", 8) == 0) f.anonKb = std::strtol(line + 8, nullptr, 10);
    }
    std::fclose(in);
  }
  if (DIR* d = opendir("/proc/self/fd")) {
    int n = 0;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') ++n;
    }
    closedir(d);
    f.openFds = n - 1;  // the listing's own descriptor left out
  }
  return f;
}

}  // namespace trov

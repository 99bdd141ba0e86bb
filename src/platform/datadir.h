// Where the station keeps its files when no --dir is given, and how that
// folder is set up on the first start from the map set that came with the
// program.
#pragma once

#include <string>
#include <vector>

namespace trov {

// $XDG_DATA_HOME/trov, else $HOME/.local/share/trov (a relative
// XDG_DATA_HOME is ignored, as the XDG rules ask). Empty when neither gives
// an absolute folder.
std::string DefaultDataDir(const char* xdgDataHome, const char* home);

// The folders that may hold the map set shipped with the program, best
// first: PREFIX/share/trov/maps beside an installed bin/trov, and the
// checkout's data/maps when the program runs from its build folder.
std::vector<std::string> MapSetCandidates(const std::string& exePath, const std::string& buildDir,
                                          const std::string& sourceDir);
// The first candidate that holds a map catalog, or empty.
std::string FindMapSet(const std::vector<std::string>& candidates);

// The path of the running program (empty when it cannot be told).
std::string SelfPath();

struct DataDirResult {
  bool ok = false;
  bool seeded = false;       // the map set was copied in
  bool restoreMade = false;  // a RESTORE.TNC with the usual TNC settings was written
  std::string error;         // why it failed, with the path
  std::string warning;       // a folder inside that could not be made, with its path
};

// Makes the folder (and its parents) with BAKS, HSTS and LOGS (one that
// cannot be made is a warning, not a failure), and, when it
// has no map catalog yet, writes RESTORE.TNC and copies the map set from
// mapSet into it. Nothing that is there already is replaced; the catalog is
// copied last, so a folder whose copy broke off is completed at the next start.
DataDirResult PrepareDataDir(const std::string& dir, const std::string& mapSet);

// One station per data directory: a lock on DIR/trov.lock held for the life
// of the object. The system lets go of it when the process ends, however it
// ends, so a lock left by a process that is gone never blocks.
class DataDirLock {
 public:
  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  // False with the reason when another process holds the folder (naming
  // it) or the lock file cannot be made.
  bool Take(const std::string& dir, std::string* error);

 private:
  int fd_ = -1;
};

class DosFiles;
// "PATH: REASON" for a file of the data directory that cannot be read (the
// absolute host path, and "No such file or directory", "is a folder", ...),
// for start-up messages.
std::string FileProblem(const DosFiles& files, const std::string& dosName);

}  // namespace trov

#include "platform/datadir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace trov {

namespace fs = std::filesystem;

namespace {
const char* kCatalog = "MAPLIST.TRV";
const char* kRestoreName = "RESTORE.TNC";

// The settings a TNC-2 style TNC comes with, for the parameters the station
// changes at start-up and in terminal mode. Every line after the first goes
// to the TNC as it stands, so the explanation stays on the first line.
const char* kRestoreText =
    "TNC commands sent when TROV quits, one per line below; this first line is never sent."
    " These are TNC-2 factory values: edit them to your own settings.\r\n"
    "Echo ON\r\n"
    "FLow ON\r\n"
    "BK ON\r\n"
    "MCOM OFF\r\n"
    "MCON OFF\r\n"
    "MSTamp OFF\r\n"
    "HEA OFF\r\n"
    "LFadd OFF\r\n"
    "SCR 80\r\n";

bool IsAbsolute(const char* p) { return p && p[0] == '/'; }

// Resolves links and ".." so that two spellings of one folder compare equal; on an error the text
// is compared as given.
std::string Canonical(const std::string& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p : c.string();
}

// Anything under the name (of any case) counts: a file, a folder, a link.
bool Present(const DosFiles& files, const char* name) {
  const std::string path = files.Resolve(name);
  std::error_code ec;
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// Copies one file through a temporary name, so a broken copy never leaves a
// half file under the real name.
bool CopyFile(const fs::path& from, const fs::path& to, std::string* error) {
  // The temporary name lies beside the target, so the rename stays in one folder and replaces the
  // name in a single step. A ".part" left from an earlier run is simply overwritten.
  fs::path tmp = to;
  tmp += ".part";
  std::error_code ec;
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, to, ec);
  if (ec) {
    fs::remove(tmp);
    *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  return true;
}
}  // namespace

std::string DefaultDataDir(const char* xdgDataHome, const char* home) {
  // Null, empty and relative values all fail this test: with "data" and "/home/u" the result is
  // "/home/u/.local/share/trov".
  if (IsAbsolute(xdgDataHome)) return std::string(xdgDataHome) + "/trov";
  if (IsAbsolute(home)) return std::string(home) + "/.local/share/trov";
  return {};
}

std::vector<std::string> MapSetCandidates(const std::string& exePath, const std::string& buildDir,
                                          const std::string& sourceDir) {
  std::vector<std::string> out;
  if (exePath.empty()) return out;
  const fs::path bin = fs::path(exePath).parent_path();
  // For /usr/bin/trov this gives /usr/share/trov/maps.
  out.push_back((bin.parent_path() / "share" / "trov" / "maps").string());
  if (!buildDir.empty() && !sourceDir.empty() && Canonical(bin.string()) == Canonical(buildDir))
    out.push_back(sourceDir + "/data/maps");
  return out;
}

std::string FindMapSet(const std::vector<std::string>& candidates) {
  for (const auto& c : candidates)
    if (DosFiles(c).Exists(kCatalog)) return c;
  return {};
}

std::string SelfPath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

DataDirResult PrepareDataDir(const std::string& dir, const std::string& mapSet) {
  DataDirResult r;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    r.error = "cannot make the data directory " + dir + ": " +
              (ec ? ec.message() : std::string("not a folder"));
    return r;
  }
  DosFiles files(dir);
  for (const char* sub : {"BAKS", "HSTS", "LOGS"}) {
    // an existing folder of any case serves
    if (fs::is_directory(files.Resolve(sub))) continue;
    fs::create_directory(fs::path(dir) / sub, ec);
    // the station runs without it; what would be saved there says so when it fails
    if (ec) {
      r.warning += (r.warning.empty() ? "" : "; ") + std::string("cannot make ") +
                   (fs::path(dir) / sub).string() + ": " + ec.message();
    }
  }
  r.ok = true;
  // A folder without a catalog is new: it gets the TNC settings to hand back
  // at quit, and the maps.
  if (Present(files, kCatalog)) return r;
  if (!Present(files, kRestoreName)) {
    if (!files.WriteAtomic(kRestoreName, kRestoreText)) {
      r.ok = false;
      r.error = "cannot write " + (fs::path(dir) / kRestoreName).string() + ": " +
                std::strerror(errno);
      return r;
    }
    r.restoreMade = true;
  }
  if (mapSet.empty()) return r;

  // Everything but the catalog first, skipping what is there already.
  const fs::path src(mapSet);
  for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), src, ec);
    if (ec) break;
    const fs::path to = fs::path(dir) / rel;
    if (it->is_directory()) {
      fs::create_directories(to, ec);
    } else if (it->is_regular_file() && rel != kCatalog && !fs::exists(to)) {
      if (!CopyFile(it->path(), to, &r.error)) return r.ok = false, r;
    }
  }
  if (ec) {
    r.ok = false;
    r.error = "cannot copy the map set " + mapSet + ": " + ec.message();
    return r;
  }
  if (!CopyFile(src / kCatalog, fs::path(dir) / kCatalog, &r.error)) return r.ok = false, r;
  r.seeded = true;
  return r;
}

namespace {
std::string LockPath(const std::string& dir) { return dir + "/trov.lock"; }

// The process that holds the lock on fd's file, 0 when none does: the
// system's answer, else the number the holder wrote into the file.
long LockHolder(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return 0;
  if (fl.l_pid > 0) return fl.l_pid;
  char buf[32] = {};
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  const long pid = n > 0 ? std::strtol(buf, nullptr, 10) : 0;
  return pid > 0 ? pid : -1;  // held, by a process that cannot be named
}
}  // namespace

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) close(fd_);
}

bool DataDirLock::Take(const std::string& dir, std::string* error) {
  const std::string path = LockPath(dir);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *error = "cannot lock the data directory " + dir + ": " + path + ": " + std::strerror(errno);
    return false;
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &fl) != 0) {
    const long pid = LockHolder(fd);
    close(fd);
    *error = "the data directory " + dir + " is in use by another station" +
             (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
             "; one station per data directory";
    return false;
  }
  // the number is for people and for systems that cannot name the holder
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // the lock holds all the same
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return true;
}

std::string FileProblem(const DosFiles& files, const std::string& dosName) {
  std::string path = files.Resolve(dosName);
  if (path.empty()) {
    // a folder on the way is missing: show the name as it would be
    path = files.Root() + "/" + dosName;
    for (char& c : path)
      if (c == '\\') c = '/';
  }
  std::error_code ec;
  const fs::path abs = fs::absolute(path, ec);
  const std::string shown = (ec ? fs::path(path) : abs).lexically_normal().string();
  struct stat sb {};
  // The checks run from the most basic to the least, so a missing file is not reported as a
  // permission problem.
  if (stat(path.c_str(), &sb) != 0) return shown + ": " + std::strerror(errno);
  if (S_ISDIR(sb.st_mode)) return shown + ": is a folder";
  if (access(path.c_str(), R_OK) != 0) return shown + ": " + std::strerror(errno);
  // Reached when the file exists, is no folder and may be read, so no closer reason is known here.
  return shown + ": cannot be read";
}

}  // namespace trov

#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace trov {

namespace {
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsDir(const std::string& p) {
  struct stat sb {};
  return stat(p.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

// The entry of dir whose name equals want without regard to case, by reading
// the folder; none when there is none.
std::optional<std::string> ScanFor(const std::string& dir, const std::string& want) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::string lw = Lower(want);
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    if (Lower(e->d_name) == lw) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Folder listings for names that are not on disk as written. Each new log
// name is such a miss, and reading a folder of thousands of logs for each
// one costs more than the rest of the intake; so a folder is read once and
// inotify reports every change to it after that, which keeps the listing
// exact whoever makes the change.
class FolderNames {
 public:
  FolderNames() = default;
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;
  ~FolderNames() {
    if (fd_ >= 0) close(fd_);
  }

  // The entry of dir equal to want without regard to case; none when there is none.
  std::optional<std::string> Match(const std::string& dir, const std::string& want) {
    Drain();
    struct stat sb {};
    if (stat(dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode)) return std::nullopt;
    Folder* f = nullptr;
    for (size_t i = 0; i < folders_.size(); ++i) {
      if (folders_[i].path != dir) continue;
      if (folders_[i].dev == sb.st_dev && folders_[i].ino == sb.st_ino) {
        f = &folders_[i];
      } else {
        Drop(i);  // another folder under that name now
      }
      break;
    }
    if (!f) f = Load(dir, sb);
    if (!f) return ScanFor(dir, want);
    auto it = f->names.find(Lower(want));
    if (it == f->names.end() || it->second.empty()) return std::nullopt;
    if (it->second.size() == 1) return it->second[0];
    return ScanFor(dir, want);  // several spellings: the folder's own order decides, as before
  }

  // True when dir is a folder listed here (still the same one) that has no
  // entry equal to want in any spelling: a name to create without a look.
  bool SurelyLacks(const std::string& dir, const std::string& want) {
    Drain();
    const Folder* f = nullptr;
    for (const auto& x : folders_)
      if (x.path == dir) f = &x;
    if (!f) return false;
    struct stat sb {};
    if (stat(dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode) || f->dev != sb.st_dev || f->ino != sb.st_ino)
      return false;
    auto it = f->names.find(Lower(want));
    return it == f->names.end() || it->second.empty();
  }

 private:
  static constexpr size_t kMaxFolders = 16;
  struct Folder {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    int wd = -1;
    std::unordered_map<std::string, std::vector<std::string>> names;  // lower case -> as on disk
  };

  static void Add(Folder& f, const std::string& name) {
    auto& v = f.names[Lower(name)];
    if (std::find(v.begin(), v.end(), name) == v.end()) v.push_back(name);
  }
  static void Remove(Folder& f, const std::string& name) {
    auto it = f.names.find(Lower(name));
    if (it == f.names.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), name), v.end());
    if (v.empty()) f.names.erase(it);
  }

  void Drop(size_t i) {
    const int wd = folders_[i].wd;
    folders_.erase(folders_.begin() + static_cast<long>(i));
    for (const auto& f : folders_)
      if (f.wd == wd) return;  // the same folder by another name keeps the watch
    inotify_rm_watch(fd_, wd);
  }

  Folder* Load(const std::string& dir, const struct stat& sb) {
    if (fd_ == -2) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || folders_.size() >= kMaxFolders) return nullptr;
    // the watch first: a change while the folder is read is then reported too
    const int wd = inotify_add_watch(fd_, dir.c_str(),
                                     IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0) return nullptr;
    DIR* d = opendir(dir.c_str());
    if (!d) {
      bool shared = false;
      for (const auto& f : folders_) shared = shared || f.wd == wd;
      if (!shared) inotify_rm_watch(fd_, wd);
      return nullptr;
    }
    Folder f;
    f.path = dir;
    f.dev = sb.st_dev;
    f.ino = sb.st_ino;
    f.wd = wd;
    while (dirent* e = readdir(d)) Add(f, e->d_name);
    closedir(d);
    folders_.push_back(std::move(f));
    return &folders_.back();
  }

  void Drain() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buf[16384];
    while (true) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        return;
      }
      for (ssize_t off = 0; off < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
        off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        if (ev->mask & IN_Q_OVERFLOW) {
          while (!folders_.empty()) Drop(folders_.size() - 1);  // changes were lost: read again
          continue;
        }
        const std::string name = ev->len ? std::string(ev->name) : std::string();
        for (size_t i = folders_.size(); i-- > 0;) {
          Folder& f = folders_[i];
          if (f.wd != ev->wd) continue;
          if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
            Drop(i);
          } else if (!name.empty() && (ev->mask & (IN_CREATE | IN_MOVED_TO))) {
            Add(f, name);
          } else if (!name.empty() && (ev->mask & IN_DELETE)) {
            Remove(f, name);
          } else if (!name.empty() && (ev->mask & IN_MOVED_FROM)) {
            // two names swapped report each as moved away and back
            struct stat sb {};
            if (lstat((f.path + "/" + name).c_str(), &sb) != 0) Remove(f, name);
          }
        }
      }
      // a read that left room for another event took all there were
      if (static_cast<size_t>(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf) return;
    }
  }

  int fd_ = -2;  // -2: not opened yet; -1: inotify not available
  std::vector<Folder> folders_;
};

// The entry of dir whose name equals want without regard to case, or want
// itself; *found tells which.
std::string MatchEntry(const std::string& dir, const std::string& want, FolderNames& folders,
                       bool* found) {
  std::string exact = dir + "/" + want;
  *found = true;
  if (access(exact.c_str(), F_OK) == 0) return want;
  auto match = folders.Match(dir, want);
  *found = match.has_value();
  return match ? *match : want;
}

// The components of a DOS name below the root: drive and leading "\" dropped,
// trailing blanks of each component dropped, as DOS does.
bool Components(const std::string& dosName, std::vector<std::string>& parts) {
  std::string n = dosName;
  if (n.size() >= 2 && n[1] == ':') n = n.substr(2);
  std::string cur;
  auto flush = [&]() {
    while (!cur.empty() && cur.back() == ' ') cur.pop_back();
    size_t i = 0;
    while (i < cur.size() && cur[i] == ' ') ++i;
    cur = cur.substr(i);
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    cur.clear();
  };
  for (char c : n) {
    if (c == '\\' || c == '/') {
      flush();
    } else if (static_cast<unsigned char>(c) < 32) {
      return false;
    } else {
      cur += c;
    }
  }
  flush();
  for (const auto& p : parts) {
    if (p == "..") return false;  // names stay inside the data directory
  }
  return !parts.empty();
}
}  // namespace

struct DosFiles::Cache {
  FolderNames folders;
};

DosFiles::Cache& DosFiles::cache() const {
  if (!cache_) cache_ = std::make_shared<Cache>();
  return *cache_;
}

std::string DosFiles::Resolve(const std::string& dosName, int* error) const {
  bool found = false;
  return Resolve(dosName, error, &found);
}

std::string DosFiles::Resolve(const std::string& dosName, int* error, bool* found) const {
  std::vector<std::string> parts;
  if (!Components(dosName, parts)) {
    if (error) *error = err::kBadFileName;
    return {};
  }
  std::string path = root_.empty() ? "." : root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string name = MatchEntry(path, parts[i], cache().folders, found);
    std::string next = path + "/" + name;
    if (!last && !IsDir(next)) {
      if (error) *error = err::kPathNotFound;
      return {};
    }
    path = next;
  }
  return path;
}

bool DosFiles::Exists(const std::string& dosName) const {
  std::string p = Resolve(dosName);
  return !p.empty() && access(p.c_str(), F_OK) == 0 && !IsDir(p);
}

std::optional<std::string> DosFiles::ReadAll(const std::string& dosName, int* error) const {
  int e = 0;
  std::string p = Resolve(dosName, &e);
  if (p.empty()) {
    if (error) *error = e;
    return std::nullopt;
  }
  if (IsDir(p)) {
    if (error) *error = err::kFileNotFound;
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    if (error) *error = errno == ENOENT ? err::kFileNotFound : err::kBadFileNumber;
    return std::nullopt;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::vector<std::string>> DosFiles::ReadLines(const std::string& dosName,
                                                            int* error) const {
  auto all = ReadAll(dosName, error);
  if (!all) return std::nullopt;
  return SplitLines(*all);
}

std::vector<std::string> SplitLines(const std::string& s, bool eofMark) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == kDosEof && eofMark) {
      break;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

TextShape ShapeOfText(const std::string& s) {
  TextShape t;
  const size_t end = std::min(s.find(kDosEof), s.size());
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\n' || c == '\r') {
      if (c == '\n' || i + 1 >= end || s[i + 1] != '\n') ++t.lines;
      continue;
    }
    if (!t.binary && (c < 32 || c == 127) && c != '\t') {
      t.binary = true;
      t.binaryAt = i;
      t.binaryByte = c;
    }
    if (c != ' ' && c != '\t') t.blank = false;
  }
  t.endsMidLine = end > 0 && s[end - 1] != '\n' && s[end - 1] != '\r';
  if (t.endsMidLine) ++t.lines;
  return t;
}

std::string TextFault(const TextShape& t) {
  if (t.binary) {
    char b[80];
    std::snprintf(b, sizeof b, "binary (byte 0x%02X at offset %zu)", t.binaryByte, t.binaryAt);
    return b;
  }
  return t.blank ? "empty" : "";
}

namespace {
bool WriteFully(int fd, const std::string& content) {
  size_t off = 0;
  while (off < content.size()) {
    ssize_t w = write(fd, content.data() + off, content.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(w);
  }
  return true;
}

// A temporary name beside p that no other process uses.
std::string TemporaryName(const std::string& p) {
  return p + "." + std::to_string(getpid()) + ".tmp~";
}

std::string DirOf(const std::string& p) {
  const size_t k = p.rfind('/');
  return k == std::string::npos ? std::string(".") : p.substr(0, k);
}

// Names the unnamed file open at fd as path.
bool LinkUnnamed(int fd, const std::string& path) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The whole file through a temporary name and a rename. Where the system
// can, the file has no name at all until it is written; whatever fails on
// the way (a full disk, a file-size limit) takes the temporary file with
// it, so a failed save never keeps the disk full.
bool WriteThroughTemporary(const std::string& p, const std::string& content, int* error, bool durable) {
  const std::string tmp = TemporaryName(p);
  int fd = open(DirOf(p).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  const bool unnamed = fd >= 0;
  if (!unnamed) fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (error) *error = errno == ENOENT ? err::kPathNotFound : err::kBadFileName;
    return false;
  }
  bool named = !unnamed;
  bool ok = WriteFully(fd, content);
  if (ok && durable && fsync(fd) != 0) ok = false;
  if (ok && unnamed) {
    unlink(tmp.c_str());  // a name of this process left by an earlier run that was killed
    ok = named = LinkUnnamed(fd, tmp);
  }
  if (close(fd) != 0) ok = false;
  if (!ok || rename(tmp.c_str(), p.c_str()) != 0) {
    if (named) unlink(tmp.c_str());
    if (error) *error = err::kDeviceIo;
    return false;
  }
  return true;
}

// A file under a name its folder does not have: written without a name, then
// named at once, so the name never stands for a part of it and a failed
// write leaves nothing behind. False when it was not made; *tried tells
// whether the system could try at all (else the caller writes another way).
bool WriteUnderNewName(const std::string& p, const std::string& content, bool* tried) {
  const int fd = open(DirOf(p).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  *tried = fd >= 0;
  if (fd < 0) return false;
  bool ok = WriteFully(fd, content);
  if (ok) {
    ok = LinkUnnamed(fd, p);
    // someone made the name meanwhile: the caller appends to theirs
    if (!ok && errno == EEXIST) *tried = false;
  }
  close(fd);
  return ok;
}

// content behind what the file at p holds, in one write; a write that fails
// part way is cut off again, so the file keeps exactly what it held.
bool AppendInPlace(const std::string& p, const std::string& content, bool isNew, int* error) {
  // not a pipe's or a device's open that waits, whatever others left under the name
  const int fd = open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    if (error) *error = errno == ENOENT ? err::kPathNotFound : err::kBadFileName;
    return false;
  }
  struct stat sb {};
  if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    close(fd);
    if (error) *error = err::kBadFileName;
    return false;
  }
  bool ok = WriteFully(fd, content);
  if (!ok && ftruncate(fd, sb.st_size) == 0 && isNew && sb.st_size == 0) unlink(p.c_str());
  if (close(fd) != 0) ok = false;
  if (!ok && error) *error = err::kDeviceIo;
  return ok;
}

}  // namespace

bool DosFiles::WriteAtomic(const std::string& dosName, const std::string& content, int* error,
                           bool durable) const {
  int e = 0;
  std::string p = Resolve(dosName, &e);
  if (p.empty()) {
    if (error) *error = e;
    return false;
  }
  return WriteThroughTemporary(p, content, error, durable);
}

bool DosFiles::Append(const std::string& dosName, const std::string& content, int* error) const {
  Cache& c = cache();
  // A new log's name: the folder's listing says the folder lacks it, and
  // looking the name up on the disk (a search of the folder) is left out.
  std::string p;
  std::vector<std::string> parts;
  bool lacking = false;
  if (Components(dosName, parts)) {
    p = root_.empty() ? "." : root_;
    for (const auto& part : parts) p += "/" + part;
    lacking = c.folders.SurelyLacks(DirOf(p), parts.back());
  }
  bool exists = !lacking;
  if (!lacking) {
    int e = 0;
    p = Resolve(dosName, &e, &exists);
    if (p.empty()) {
      if (error) *error = e;
      return false;
    }
  }
  // Only what is added is written: the log never is rewritten whole.
  if (!exists) {
    bool tried = false;
    if (WriteUnderNewName(p, content, &tried)) return true;
    if (tried) {
      if (error) *error = err::kDeviceIo;
      return false;
    }
  }
  return AppendInPlace(p, content, !exists, error);
}

bool DosFiles::Delete(const std::string& dosName) const {
  std::string p = Resolve(dosName);
  return !p.empty() && unlink(p.c_str()) == 0;
}

bool DosFiles::Rename(const std::string& fromDos, const std::string& toDos) const {
  std::string a = Resolve(fromDos), b = Resolve(toDos);
  return !a.empty() && !b.empty() && rename(a.c_str(), b.c_str()) == 0;
}

bool DosFiles::MakeDir(const std::string& dosName) const {
  std::string p = Resolve(dosName);
  return !p.empty() && (mkdir(p.c_str(), 0755) == 0 || IsDir(p));
}

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  // '*' matches any run, '?' one character; compared without case.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  std::string P = Lower(pattern), N = Lower(name);
  while (n < N.size()) {
    if (p < P.size() && (P[p] == '?' || P[p] == N[n])) {
      ++p;
      ++n;
    } else if (p < P.size() && P[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < P.size() && P[p] == '*') ++p;
  return p == P.size();
}

std::vector<std::string> DosFiles::List(const std::string& dosPattern) const {
  std::vector<std::string> out;
  std::string dirPart, pat = dosPattern;
  size_t cut = dosPattern.find_last_of("\\/");
  if (cut != std::string::npos) {
    dirPart = dosPattern.substr(0, cut);
    pat = dosPattern.substr(cut + 1);
  }
  std::string dir = dirPart.empty() ? (root_.empty() ? "." : root_) : Resolve(dirPart);
  if (dir.empty()) return out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string nm = e->d_name;
    if (nm == "." || nm == "..") continue;
    if (DosWildcardMatch(pat, nm)) out.push_back(nm);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace trov

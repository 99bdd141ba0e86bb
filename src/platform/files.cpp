#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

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

// The entry of dir whose name equals want without regard to case, or want itself.
std::string MatchEntry(const std::string& dir, const std::string& want) {
  std::string exact = dir + "/" + want;
  if (access(exact.c_str(), F_OK) == 0) return want;
  DIR* d = opendir(dir.c_str());
  if (!d) return want;
  std::string lw = Lower(want), found = want;
  while (dirent* e = readdir(d)) {
    if (Lower(e->d_name) == lw) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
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

std::string DosFiles::Resolve(const std::string& dosName, int* error) const {
  std::vector<std::string> parts;
  if (!Components(dosName, parts)) {
    if (error) *error = err::kBadFileName;
    return {};
  }
  std::string path = root_.empty() ? "." : root_;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::string name = MatchEntry(path, parts[i]);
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
  std::vector<std::string> lines;
  std::string cur;
  const std::string& s = *all;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == 26) {
      break;  // DOS end-of-file mark
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

bool DosFiles::WriteAtomic(const std::string& dosName, const std::string& content, int* error,
                           bool durable) const {
  int e = 0;
  std::string p = Resolve(dosName, &e);
  if (p.empty()) {
    if (error) *error = e;
    return false;
  }
  std::string tmp = p + ".tmp~";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    if (error) *error = errno == ENOENT ? err::kPathNotFound : err::kBadFileName;
    return false;
  }
  size_t off = 0;
  bool ok = true;
  while (off < content.size()) {
    ssize_t w = write(fd, content.data() + off, content.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    off += static_cast<size_t>(w);
  }
  if (ok && durable && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok || rename(tmp.c_str(), p.c_str()) != 0) {
    unlink(tmp.c_str());
    if (error) *error = err::kDeviceIo;
    return false;
  }
  return true;
}

bool DosFiles::Append(const std::string& dosName, const std::string& content, int* error) const {
  int e = 0;
  std::string p = Resolve(dosName, &e);
  if (p.empty()) {
    if (error) *error = e;
    return false;
  }
  std::ofstream out(p, std::ios::binary | std::ios::app);
  if (!out) {
    if (error) *error = err::kPathNotFound;
    return false;
  }
  out << content;
  out.flush();
  if (!out) {
    if (error) *error = err::kDeviceIo;
    return false;
  }
  return true;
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

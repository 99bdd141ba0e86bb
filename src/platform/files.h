// DOS file names mapped into the data directory. "\CFIG504.TRV" and
// "BAKS\X.BK" resolve below the data directory; existing names match without
// regard to case. Files that hold state are written whole to a temporary name
// and renamed, so a failed write keeps the old copy; logs grow by appends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trov {

// Platform error codes the error trap knows.
namespace err {
constexpr int kIllegalFunction = 5;
constexpr int kSyntax = 2;
constexpr int kSubscript = 9;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIo = 57;
constexpr int kPastEnd = 62;
constexpr int kBadFileName = 64;
constexpr int kBufferOverflow = 69;
constexpr int kPathNotFound = 76;
}  // namespace err

class DosFiles {
 public:
  explicit DosFiles(std::string root) : root_(std::move(root)) {}
  const std::string& Root() const { return root_; }
  void SetRoot(std::string r) { root_ = std::move(r); }

  // Host path of a DOS name; existing components match case-insensitively.
  // Returns empty and sets *error (64 or 76) for names that cannot be mapped.
  std::string Resolve(const std::string& dosName, int* error = nullptr) const;
  bool Exists(const std::string& dosName) const;

  // Whole text file, split at CR LF / LF / CR; nullopt and *error set
  // (53 not found, 76 path not found, 64 bad name) on failure.
  std::optional<std::vector<std::string>> ReadLines(const std::string& dosName,
                                                    int* error = nullptr) const;
  std::optional<std::string> ReadAll(const std::string& dosName, int* error = nullptr) const;
  // Writes the whole file through a temporary name (unique to the process)
  // and a rename. Durable writes also wait until the data is on the disk
  // (configuration, backups); logs under new names skip that wait. A write
  // that fails removes its temporary file.
  bool WriteAtomic(const std::string& dosName, const std::string& content, int* error = nullptr,
                   bool durable = true) const;
  // Adds content behind what the file holds, writing only what is added. What
  // the file held before is never touched; an append that fails part way (a
  // full disk) is cut off again. A new file is written unnamed and then
  // named, so its name never stands for a part of it.
  bool Append(const std::string& dosName, const std::string& content, int* error = nullptr) const;
  bool Delete(const std::string& dosName) const;
  bool Rename(const std::string& fromDos, const std::string& toDos) const;
  // Names (as found on disk) matching a DOS wildcard such as "BAKS\*.BK".
  std::vector<std::string> List(const std::string& dosPattern) const;
  bool MakeDir(const std::string& dosName) const;

 private:
  // Resolve telling also whether the last name was found on disk.
  std::string Resolve(const std::string& dosName, int* error, bool* found) const;
  struct Cache;  // folder listings
  Cache& cache() const;
  std::string root_;
  mutable std::shared_ptr<Cache> cache_;
};

// The DOS end-of-file mark: nothing after it belongs to a text file.
constexpr char kDosEof = 26;
// Text split at CR LF / LF / CR, up to a DOS end-of-file mark (unless
// eofMark is false: then the mark is a byte like any other).
std::vector<std::string> SplitLines(const std::string& content, bool eofMark = true);
// What a file that should be text lines looks like, up to the end-of-file mark.
struct TextShape {
  bool blank = true;         // nothing but blanks and line ends (or nothing at all)
  bool binary = false;       // a control byte no text file holds
  size_t binaryAt = 0;       // its offset
  unsigned char binaryByte = 0;
  bool endsMidLine = false;  // the last line has no line end: cut short
  size_t lines = 0;
};
TextShape ShapeOfText(const std::string& content);
// "empty", "binary (byte 0x01 at offset 7)", or empty when neither.
std::string TextFault(const TextShape& t);

// Matches a name against a DOS wildcard ("*.BK", "TK??????.HST"), ignoring case.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace trov

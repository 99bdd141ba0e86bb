// State of the TNC link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

// Text received from the TNC and not read yet. A line is taken from the front
// by moving an offset; what was read is dropped only when more text comes in,
// so a burst of lines is not moved along once for every line.
class RxText {
 public:
  std::string_view view() const { return std::string_view(data_).substr(start_); }
  size_t size() const { return data_.size() - start_; }
  bool empty() const { return start_ == data_.size(); }
  void clear() {
    data_.clear();
    start_ = 0;
    known_ = false;
  }
  // The position of c counted from the first unread character, or npos. The
  // answer is kept until the text changes: the intake asks whether a line is
  // there before the reader asks where it ends.
  size_t find(char c) const {
    if (!known_ || knownChar_ != c) {
      known_ = true;
      knownChar_ = c;
      const size_t p = data_.find(c, start_);
      knownAt_ = p == std::string::npos ? p : p - start_;
    }
    return knownAt_;
  }
  // Takes n characters from the front (all of them at most).
  void consume(size_t n) {
    start_ += n < size() ? n : size();
    known_ = false;
    if (start_ == data_.size()) clear();
  }
  // The storage to append new text to, with what was read dropped.
  std::string& tail() {
    known_ = false;
    if (start_ > 0) {
      data_.erase(0, start_);
      start_ = 0;
    }
    return data_;
  }
  RxText& operator=(std::string_view s) {
    data_.assign(s);
    start_ = 0;
    known_ = false;
    return *this;
  }
  friend bool operator==(const RxText& a, std::string_view b) { return a.view() == b; }

 private:
  std::string data_;
  size_t start_ = 0;
  mutable bool known_ = false;
  mutable char knownChar_ = 0;
  mutable size_t knownAt_ = 0;
};

struct TncState {
  int ModemControlPort = 0;  // 1020 for COM1:, 764 for COM2:
  RxText TncRxBuffer;
  std::string TncReply;
  // A line longer than any TNC prints is dropped whole: the reader skips
  // to its end, and counts it.
  bool SkippingLine = false;
  uint64_t LongLinesDropped = 0;
  // Lines the reader has given out, for the flood benchmark.
  uint64_t LinesRead = 0;
  // The drop counts last shown on row 1.
  uint64_t DropsShown = 0;
  double LastFixTime = 0;
  double DtrDropTime = 0;
  bool AtFormat = false;
  std::string MyAlias;
  // The own comment that the WIDE alias text stands in for while it is set.
  std::string WideKeptComment;
  std::string TerminalHeading;
  // Monitored packets that came while a command reply was awaited; the
  // intake gets them once the command exchange is over.
  std::vector<std::string> HeldLines;
  // The port the last initialization got no answer on, until one comes.
  std::string SilentPort;
  uint64_t SilentSince = 0;  // characters read from the port when it was found silent
  // terminal mode
  double IdleLimit = 240;
  double IdleDeadline = 0;  // on the absolute clock, so midnight does not stop it
  bool LastWasBackspace = false;
};

}  // namespace trov

// Working values of the line being received.
#pragma once

#include <string>
#include <string_view>

#include "core/basic.h"
#include "receive/forms.h"

namespace trov {

// A text of at most N characters held in place: the short pieces of a line
// (the call, the destination class) are set on every line received, where a
// string emptied for the next line would go through the library to grow.
template <size_t N>
class ShortText {
 public:
  void Set(std::string_view v) {
    n_ = v.size() < N ? v.size() : N;
    MoveBytes(c_, v.data(), n_);
  }
  void Append(char c) {
    if (n_ < N) c_[n_++] = c;
  }
  void clear() { n_ = 0; }
  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  char operator[](size_t i) const { return c_[i]; }
  operator std::string_view() const { return std::string_view(c_, n_); }

 private:
  char c_[N] = {};
  size_t n_ = 0;
};

struct RxState {
  std::string RxLine;
  int RxLen = 0;
  int FromLen = 0;
  ShortText<9> FromCall;
  std::string FromKey;
  // The key of the station that sent the line; FromKey becomes the object's
  // name for an object report, while the sender's LATEST entry keeps this one.
  std::string SenderKey;
  ShortText<2> ToClass;
  int InfoPos = 0;
  std::string RxLabel;
  std::string InfoText;
  // InfoText was set by the report stored from this line; else it is the
  // information field, taken from the line only when it is read.
  bool InfoTextSet = false;
  bool SameText = false;
  int CommentStart = 0;
  bool NoComment = false;  // the report carries no comment (compact weather)
  bool TypeTaken = true;   // the report's first character counts as its type
  ShortText<8> CommentPrefix;
  // a position refused as unreadable: its label and what is wrong, shown
  // once the line's text has been stored
  const char* RefusedLabel = nullptr;
  const char* RefusedWhy = nullptr;
  int Depth = 0;
  // the line as heard held a return, line feed or Ctrl-Z, now shown as "^M"...
  bool HeldLineBreak = false;
  size_t DestAt = 0;         // where the destination call starts in the line
  HeardTime Heard;           // the clock as today's decoders read it
  int HeardForDay = 0;       // the day Heard's month lengths were worked out for             // third-party packets inside one another
  std::string CommentBuf;    // a comment put together from its parts
  // the station whose position report said "Emergency", until the operator
  // clears the alarm
  std::string EmergencyFrom;
  double Moved = 0;
  bool MoveAlarm = false;
  double Scratch = 0;   // shown by the diagnostic dump with the loop counter
  int LoopCounter = 0;
  // outgoing messages: the last number used (1..9) and the last addressee
  int MsgSeq = 0;
  std::string MsgLastTo;
};

}  // namespace trov

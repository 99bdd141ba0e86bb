// KISS framing: frames between FEND bytes, FEND and FESC inside a frame sent
// as FESC TFEND and FESC TFESC, a command byte first (port in the high
// nibble, command in the low one; 0 is a data frame).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

constexpr uint8_t kFend = 0xC0, kFesc = 0xDB, kTfend = 0xDC, kTfesc = 0xDD;

// A data frame for PORT, framed and escaped.
std::string KissEncode(std::string_view frame, int port = 0);

struct KissFrame {
  uint8_t command = 0;  // the command byte as it came
  std::string data;
};

// Takes bytes as they arrive and gives back whole frames; a frame with a bad
// escape or longer than the limit is dropped whole and counted.
class KissDecoder {
 public:
  explicit KissDecoder(size_t maxFrame = 1024) : max_(maxFrame) {}
  void Feed(std::string_view bytes, std::vector<KissFrame>* out);
  long BadFrames() const { return bad_; }

 private:
  size_t max_;
  std::string buf_;
  bool inFrame_ = false;
  bool escape_ = false;
  bool broken_ = false;
  long bad_ = 0;
};

}  // namespace trov

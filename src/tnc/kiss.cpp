/*
 * Escapes a frame for the serial link and, the other way, rebuilds frames from a byte stream. The
 * decoder's buffer and flags persist between Feed calls, so a frame or an escape pair may be split
 * across reads.
 */
#include "tnc/kiss.h"

namespace trov {

std::string KissEncode(std::string_view frame, int port) {
  std::string s;
  s.reserve(frame.size() + 8);
  s.push_back(static_cast<char>(kFend));
  s.push_back(static_cast<char>((port & 0x0F) << 4));
  for (char c : frame) {
    auto u = static_cast<uint8_t>(c);
    if (u == kFend) {
      s.push_back(static_cast<char>(kFesc));
      s.push_back(static_cast<char>(kTfend));
    } else if (u == kFesc) {
      s.push_back(static_cast<char>(kFesc));
      s.push_back(static_cast<char>(kTfesc));
    } else {
      s.push_back(c);
    }
  }
  s.push_back(static_cast<char>(kFend));
  return s;
}

void KissDecoder::Feed(std::string_view bytes, std::vector<KissFrame>* out) {
  for (char c : bytes) {
    auto u = static_cast<uint8_t>(c);
    if (u == kFend) {
      // back-to-back FENDs are idle fill, not empty frames
      if (inFrame_ && (broken_ || escape_)) {
        // An escape still open at the closing FEND is an unfinished pair, so that frame counts as
        // bad too.
        ++bad_;
      } else if (inFrame_ && !buf_.empty()) {
        KissFrame f;
        f.command = static_cast<uint8_t>(buf_[0]);
        f.data = buf_.substr(1);
        out->push_back(std::move(f));
      }
      buf_.clear();
      // The same FEND closes one frame and opens the next, so decoding resumes here after a
      // dropped frame.
      inFrame_ = true;
      escape_ = broken_ = false;
      continue;
    }
    if (!inFrame_ || broken_) continue;  // noise before the first FEND, or the rest of a dropped frame
    if (escape_) {
      escape_ = false;
      if (u == kTfend) u = kFend;
      else if (u == kTfesc) u = kFesc;
      else {
        broken_ = true;  // FESC must be followed by TFEND or TFESC
        continue;
      }
    } else if (u == kFesc) {
      escape_ = true;
      continue;
    }
    if (buf_.size() >= max_) {
      // Marked, not cut short: the next FEND then counts it once and delivers nothing.
      broken_ = true;
      continue;
    }
    buf_.push_back(static_cast<char>(u));
  }
}

}  // namespace trov

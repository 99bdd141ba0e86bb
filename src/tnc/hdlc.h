// The bit layer of a sound-card modem: the HDLC frame check (CRC-16 as in
// X.25), flags and bit stuffing, NRZI, and a receiver that finds frames in a
// stream of bits and mends a frame one or two wrong levels broke.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

constexpr uint8_t kHdlcFlag = 0x7E;

// The frame check sequence of BYTES (sent low byte first).
uint16_t Fcs16(std::string_view bytes);

// The bits of FRAME as they go on the line before NRZI, least significant bit
// of each byte first: its frame check appended, ones stuffed, no flags.
void AppendStuffedFrame(std::string_view frame, std::vector<uint8_t>* bits);
// N flags.
void AppendFlags(int n, std::vector<uint8_t>* bits);
// NRZI in place: a 0 changes the line level, a 1 keeps it. LEVEL is the
// level before the first bit and is left at the last one.
void NrziEncode(std::vector<uint8_t>* bits, uint8_t* level);

// One frame found in the bit stream.
struct HdlcFrame {
  std::string bytes;     // without the frame check
  bool repaired = false;  // the check passed only after a mend
  bool mendedTwo = false; // the mend turned two levels
};

// Takes line levels one at a time (NRZI is undone here) and gives back every
// frame whose check passes, mending one that a single wrong bit on the air
// (or a single wrong data bit) broke when asked to, and one that two wrong
// levels broke when asked to as well.
class HdlcReceiver {
 public:
  // Frames shorter than MINBYTES or longer than MAXBYTES (check included)
  // are not frames.
  explicit HdlcReceiver(bool repair = true, size_t minBytes = 18, size_t maxBytes = 340);
  // One line level (0 or 1) and how sure the demodulator was of it (any
  // scale; only its rank among the frame's levels counts); true when a frame
  // ended here (appended to OUT).
  bool Level(int level, std::vector<HdlcFrame>* out, float sureness = 1);
  // A bit after NRZI, and the sureness of the level that made it.
  bool Bit(int bit, std::vector<HdlcFrame>* out, float sureness = 1);
  // A mend is taken only when the level it turns is among this many of the
  // frame's least sure ones: a check of 16 bits passes one of the many
  // mends that could be tried on a badly broken frame by chance, and such a
  // frame must not be shown.
  static constexpr size_t kMendAmongWeakest = 4;
  // Two wrong levels are mended only when both are among this many of the
  // least sure: six pairs to try, each as likely as one lone mend to pass
  // the check on a frame broken worse.
  static constexpr size_t kPairAmongWeakest = 4;
  // Also mend two wrong levels, when mending at all.
  void SetMendTwo(bool on) { mendTwo_ = on; }
  // Inside what may be a frame: a flag seen and no abort since.
  bool InFrame() const { return inFrame_ && !raw_.empty(); }
  // Candidates between flags that had a frame's length but failed the check.
  long BadChecks() const { return badChecks_; }

 private:
  bool Candidate(std::vector<HdlcFrame>* out);
  // Turns two of the least sure levels when that makes the check pass.
  bool MendTwo(uint16_t want);

  bool repair_;
  bool mendTwo_ = false;
  size_t minBytes_, maxBytes_;
  int lastLevel_ = 0;
  uint8_t shift_ = 0;
  bool inFrame_ = false;
  std::vector<uint8_t> raw_;   // bits since the last flag, stuffing still in
  std::vector<float> sure_;    // the sureness of each
  float lastSure_ = 1;
  std::vector<uint8_t> data_;  // the same unstuffed (scratch)
  std::vector<uint32_t> from_; // where each came from in raw_
  std::vector<uint16_t> syndromes_;
  std::vector<uint32_t> weakest_;  // scratch of MendTwo
  std::vector<int32_t> toData_;
  long badChecks_ = 0;
};

// The bits of one frame back into bytes: unstuffed, whole bytes, check
// passed. False when they are not a frame. (The receiver's own path, for
// tests and fuzzing of the inverse of AppendStuffedFrame.)
bool UnstuffFrame(const std::vector<uint8_t>& bits, std::string* frame);

}  // namespace trov

#include "tnc/hdlc.h"

#include <algorithm>

namespace trov {

namespace {
constexpr uint16_t kPoly = 0x8408;     // x^16 + x^12 + x^5 + 1, bit-reversed
constexpr uint16_t kResidue = 0xF0B8;  // what the register holds after a good frame and its check

uint16_t CrcStep(uint16_t reg, int bit) {
  bool x = (reg ^ bit) & 1;
  reg >>= 1;
  return x ? reg ^ kPoly : reg;
}

// Unstuffs BITS into DATA (and where each data bit was in BITS into FROM);
// false when six ones in a row show it is no frame.
bool Unstuff(const std::vector<uint8_t>& bits, std::vector<uint8_t>* data, std::vector<uint32_t>* from = nullptr) {
  data->clear();
  if (from) from->clear();
  int ones = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    const uint8_t b = bits[i];
    if (ones == 5) {
      if (b) return false;
      ones = 0;
      continue;  // the stuffed zero
    }
    data->push_back(b);
    if (from) from->push_back(static_cast<uint32_t>(i));
    ones = b ? ones + 1 : 0;
  }
  return true;
}

size_t StuffedLength(const std::vector<uint8_t>& data) {
  size_t n = data.size();
  int ones = 0;
  for (uint8_t b : data) {
    ones = b ? ones + 1 : 0;
    if (ones == 5) {
      ++n;
      ones = 0;
    }
  }
  return n;
}

std::string Pack(const std::vector<uint8_t>& data, size_t bytes) {
  std::string s(bytes, '\0');
  for (size_t i = 0; i < bytes * 8; ++i)
    if (data[i]) s[i / 8] = static_cast<char>(static_cast<uint8_t>(s[i / 8]) | (1u << (i % 8)));
  return s;
}
}  // namespace

uint16_t Fcs16(std::string_view bytes) {
  uint16_t reg = 0xFFFF;
  for (char c : bytes) {
    auto u = static_cast<uint8_t>(c);
    for (int i = 0; i < 8; ++i) reg = CrcStep(reg, (u >> i) & 1);
  }
  return static_cast<uint16_t>(~reg);
}

void AppendStuffedFrame(std::string_view frame, std::vector<uint8_t>* bits) {
  std::string all(frame);
  uint16_t fcs = Fcs16(frame);
  all += static_cast<char>(fcs & 0xFF);
  all += static_cast<char>(fcs >> 8);
  int ones = 0;
  for (char c : all) {
    auto u = static_cast<uint8_t>(c);
    for (int i = 0; i < 8; ++i) {
      uint8_t b = (u >> i) & 1;
      bits->push_back(b);
      ones = b ? ones + 1 : 0;
      if (ones == 5) {
        bits->push_back(0);
        ones = 0;
      }
    }
  }
}

void AppendFlags(int n, std::vector<uint8_t>* bits) {
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 8; ++i) bits->push_back((kHdlcFlag >> i) & 1);
}

void NrziEncode(std::vector<uint8_t>* bits, uint8_t* level) {
  for (auto& b : *bits) {
    if (!b) *level ^= 1;
    b = *level;
  }
}

bool UnstuffFrame(const std::vector<uint8_t>& bits, std::string* frame) {
  std::vector<uint8_t> data;
  if (!Unstuff(bits, &data) || data.size() % 8 || data.size() < 24) return false;
  uint16_t reg = 0xFFFF;
  for (uint8_t b : data) reg = CrcStep(reg, b);
  if (reg != kResidue) return false;
  *frame = Pack(data, data.size() / 8 - 2);
  return true;
}

HdlcReceiver::HdlcReceiver(bool repair, size_t minBytes, size_t maxBytes)
    : repair_(repair), minBytes_(minBytes), maxBytes_(maxBytes) {}

bool HdlcReceiver::Level(int level, std::vector<HdlcFrame>* out, float sureness) {
  int bit = level == lastLevel_;
  lastLevel_ = level;
  return Bit(bit, out, sureness);
}

bool HdlcReceiver::Bit(int bit, std::vector<HdlcFrame>* out, float sureness) {
  shift_ = static_cast<uint8_t>((shift_ >> 1) | (bit ? 0x80 : 0));
  if (shift_ == kHdlcFlag) {
    bool found = false;
    if (inFrame_ && raw_.size() >= 7) {
      raw_.resize(raw_.size() - 7);  // the flag's own first bits
      sure_.resize(raw_.size());
      found = Candidate(out);
    }
    raw_.clear();
    sure_.clear();
    inFrame_ = true;
    return found;
  }
  if ((shift_ & 0xFE) == 0xFE) {  // seven ones: an abort, or noise
    inFrame_ = false;
    raw_.clear();
    return false;
  }
  if (!inFrame_) return false;
  raw_.push_back(static_cast<uint8_t>(bit));
  sure_.push_back(sureness);
  if (raw_.size() > maxBytes_ * 8 * 6 / 5 + 16) {  // longer than any frame, stuffed
    inFrame_ = false;
    raw_.clear();
  }
  return false;
}

bool HdlcReceiver::MendTwo(uint16_t want) {
  // the least sure levels, each with what turning it does to the check:
  // level p makes bits p and p + 1 after NRZI; one that would turn a
  // stuffed zero (or the closing flag) cannot be turned
  const size_t n = raw_.size();
  if (n < 2) return false;
  weakest_.clear();
  for (size_t p = 0; p + 1 < n; ++p) weakest_.push_back(static_cast<uint32_t>(p));
  const size_t k = std::min(kPairAmongWeakest, weakest_.size());
  std::partial_sort(weakest_.begin(), weakest_.begin() + static_cast<long>(k), weakest_.end(),
                    [&](uint32_t a, uint32_t b) { return sure_[a] < sure_[b]; });
  weakest_.resize(k);
  toData_.assign(n, -1);
  for (size_t i = 0; i < from_.size(); ++i) toData_[from_[i]] = static_cast<int32_t>(i);
  uint16_t turn[kPairAmongWeakest];
  bool can[kPairAmongWeakest];
  for (size_t i = 0; i < k; ++i) {
    const uint32_t p = weakest_[i];
    can[i] = toData_[p] >= 0 && toData_[p + 1] >= 0;
    turn[i] = can[i] ? syndromes_[static_cast<size_t>(toData_[p])] ^ syndromes_[static_cast<size_t>(toData_[p + 1])] : 0;
  }
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      if (!can[i] || !can[j] || (turn[i] ^ turn[j]) != want) continue;
      for (uint32_t p : {weakest_[i], weakest_[j]})
        for (uint32_t b : {p, p + 1}) data_[static_cast<size_t>(toData_[b])] ^= 1;
      return true;
    }
  return false;
}

bool HdlcReceiver::Candidate(std::vector<HdlcFrame>* out) {
  if (!Unstuff(raw_, &data_, &from_)) return false;
  const size_t n = data_.size();
  if (n % 8 || n / 8 < minBytes_ || n / 8 > maxBytes_) return false;
  uint16_t reg = 0xFFFF;
  for (uint8_t b : data_) reg = CrcStep(reg, b);
  HdlcFrame f;
  if (reg != kResidue) {
    ++badChecks_;
    if (!repair_) return false;
    // The check is linear: flipping data bit i changes the final register by
    // the syndrome of a lone one at i, run on through the bits after it.
    syndromes_.resize(n);
    uint16_t s = kPoly;  // a one entering at the last bit
    for (size_t i = n; i-- > 0;) {
      syndromes_[i] = s;
      s = CrcStep(s, 0);
    }
    const uint16_t want = reg ^ kResidue;
    size_t at = n;
    int width = 0;
    // one wrong level on the air turns two neighbouring bits after NRZI (a
    // lone bit: the first level after the flag)
    for (size_t i = 0; i + 1 < n && !width; ++i)
      if ((syndromes_[i] ^ syndromes_[i + 1]) == want && from_[i + 1] == from_[i] + 1) at = i, width = 2;
    if (!width && syndromes_[0] == want) at = 0, width = 1;
    if (width) {
      // the level turned must be one the demodulator was least sure of
      const float weak = sure_[from_[at]];
      size_t weaker = 0;
      for (float v : sure_) weaker += v < weak;
      if (weaker >= kMendAmongWeakest) width = 0;
      else
        for (int k = 0; k < width; ++k) data_[at + k] ^= 1;
    }
    if (!width) {
      if (!mendTwo_ || !MendTwo(want)) return false;
      f.mendedTwo = true;
    }
    // a mend that would change the stuffing is not what was on the air
    if (StuffedLength(data_) != raw_.size()) return false;
    f.repaired = true;
  }
  f.bytes = Pack(data_, n / 8 - 2);
  out->push_back(std::move(f));
  return true;
}

}  // namespace trov

#include "tnc/wav_audio.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trov {

namespace {
uint32_t Get(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool ParseWavHeader(std::string_view b, WavFormat* out, std::string* error) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return Fail(error, "not a WAV file");
  WavFormat f;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    const size_t len = Get(b, at + 4, 4);
    const size_t body = at + 8;
    if (id == "fmt ") {
      if (len < 16 || body + 16 > b.size()) return Fail(error, "WAV format chunk too short");
      f.format = static_cast<int>(Get(b, body, 2));
      f.channels = static_cast<int>(Get(b, body + 2, 2));
      f.rate = Get(b, body + 4, 4);
      f.bits = static_cast<int>(Get(b, body + 14, 2));
      if (f.format == 0xFFFE && len >= 26 && body + 26 <= b.size())
        f.format = static_cast<int>(Get(b, body + 24, 2));  // the extensible form names its own
    } else if (id == "data") {
      if (!f.format) return Fail(error, "WAV data before its format");
      const bool pcm = f.format == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
      const bool flt = f.format == 3 && f.bits == 32;
      if (!pcm && !flt) return Fail(error, "WAV samples neither PCM nor 32-bit float");
      if (f.channels < 1 || f.channels > 64 || f.rate < 4000 || f.rate > 384000)
        return Fail(error, "WAV rate or channels out of range");
      f.dataOffset = body;
      f.dataBytes = len;
      *out = f;
      return true;
    }
    at = body + len + (len & 1);
  }
  return Fail(error, "WAV file without data");
}

void DecodeWavSamples(const WavFormat& f, std::string_view b, std::vector<float>* out) {
  const size_t frame = f.FrameBytes();
  const size_t n = b.size() / frame;
  for (size_t i = 0; i < n; ++i) {
    const size_t p = i * frame;
    float v;
    if (f.format == 3) {
      uint32_t u = Get(b, p, 4);
      std::memcpy(&v, &u, 4);
      if (!std::isfinite(v)) v = 0;
    } else if (f.bits == 8) {
      v = (static_cast<int>(static_cast<uint8_t>(b[p])) - 128) / 128.0f;
    } else {
      uint32_t u = Get(b, p, f.bits / 8) << (32 - f.bits);
      v = static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    }
    out->push_back(v);
  }
}

bool ParseWav(std::string_view b, WavAudio* out, std::string* error) {
  WavFormat f;
  if (!ParseWavHeader(b, &f, error)) return false;
  out->rate = f.rate;
  out->samples.clear();
  // a recording cut short keeps what it has
  DecodeWavSamples(f, b.substr(f.dataOffset, std::min(f.dataBytes, b.size() - f.dataOffset)), &out->samples);
  return true;
}

WavReader::~WavReader() {
  if (f_) std::fclose(f_);
}

bool WavReader::Open(const std::string& path, std::string* error) {
  f_ = std::fopen(path.c_str(), "rb");
  if (!f_) return Fail(error, std::strerror(errno));
  // the header and any chunks before the samples are in the first few kB
  std::string head(65536, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), f_));
  if (!ParseWavHeader(head, &format_, error)) return false;
  left_ = format_.dataBytes;
  return std::fseek(f_, static_cast<long>(format_.dataOffset), SEEK_SET) == 0 || Fail(error, std::strerror(errno));
}

size_t WavReader::Read(size_t n, std::vector<float>* out) {
  if (!f_) return 0;
  const size_t frame = format_.FrameBytes();
  std::string buf(std::min(n * frame, left_ / frame * frame), '\0');
  buf.resize(std::fread(buf.data(), 1, buf.size(), f_) / frame * frame);
  left_ -= buf.size();
  const size_t before = out->size();
  DecodeWavSamples(format_, buf, out);
  return out->size() - before;
}

std::string WavHeader(int rate, size_t dataBytes) {
  std::string w = "RIFF";
  Put(w, static_cast<uint32_t>(36 + dataBytes), 4);
  w += "WAVEfmt ";
  Put(w, 16, 4);
  Put(w, 1, 2);  // PCM
  Put(w, 1, 2);  // mono
  Put(w, static_cast<uint32_t>(rate), 4);
  Put(w, static_cast<uint32_t>(rate * 2), 4);
  Put(w, 2, 2);
  Put(w, 16, 2);
  w += "data";
  Put(w, static_cast<uint32_t>(dataBytes), 4);
  return w;
}

std::string Pcm16(const float* samples, size_t n) {
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    float v = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
    if (std::isnan(v)) v = 0;
    Put(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
  }
  return s;
}

std::string MakeWav(const std::vector<float>& samples, int rate) {
  return WavHeader(rate, samples.size() * 2) + Pcm16(samples.data(), samples.size());
}

}  // namespace trov

// WAV files as audio for the modem: PCM (8, 16, 24 or 32 bits) or float, any
// rate, the first channel taken; written as 16-bit mono.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

struct WavAudio {
  double rate = 0;
  std::vector<float> samples;  // full scale 1
};

struct WavFormat {
  int format = 0, channels = 0, bits = 0;
  double rate = 0;
  size_t dataOffset = 0;  // where the samples start
  size_t dataBytes = 0;   // as the header gives it (a file cut short has fewer)
  size_t FrameBytes() const { return static_cast<size_t>(channels) * static_cast<size_t>(bits / 8); }
};

// The format of the file that starts with HEAD (up to its data chunk); false
// with the reason when it is not a WAV file this can read.
bool ParseWavHeader(std::string_view head, WavFormat* out, std::string* error);
// Whole sample frames of BYTES, first channel, appended to OUT.
void DecodeWavSamples(const WavFormat& f, std::string_view bytes, std::vector<float>* out);
// False with the reason when BYTES are not a WAV file this can read.
bool ParseWav(std::string_view bytes, WavAudio* out, std::string* error);

// A WAV file read a piece at a time.
class WavReader {
 public:
  ~WavReader();
  bool Open(const std::string& path, std::string* error);
  double Rate() const { return format_.rate; }
  // Up to N more samples appended to OUT; 0 at the end.
  size_t Read(size_t n, std::vector<float>* out);

 private:
  std::FILE* f_ = nullptr;
  WavFormat format_;
  size_t left_ = 0;  // bytes of samples still to read
};
// A 16-bit mono WAV file; samples beyond full scale are clipped.
std::string MakeWav(const std::vector<float>& samples, int rate);
// The 44-byte header of a 16-bit mono PCM file with DATABYTES of samples.
std::string WavHeader(int rate, size_t dataBytes);
// Samples as 16-bit little-endian PCM, clipped.
std::string Pcm16(const float* samples, size_t n);

}  // namespace trov

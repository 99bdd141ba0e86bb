// Test traffic made here: frames as AFSK with white noise at a set level,
// flat or de-emphasised audio, a sample clock that is off, and a new phase
// and level for every frame; seeded, so the same options give the same audio.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace trov {

struct TestAudioOptions {
  double rate = 44100;
  // RMS of the white noise over the RMS of the signal; one value for all
  // frames, or one per frame in noisePerFrame.
  double noise = 0;
  std::vector<double> noisePerFrame;
  // The radio's de-emphasis (6 dB an octave above 212 Hz), as audio taken
  // from a speaker or an unflattened output sounds.
  bool deemphasis = false;
  // Each frame's sample clock off by up to this fraction (0.005: 0.5 %).
  double clockError = 0;
  bool randomPhase = true;
  bool randomLevel = true;
  double txdelayMs = 200;
  double txtailMs = 30;
  // Silence (noise) before each frame, and after the last: at least this
  // long, plus up to as much again.
  double gapSeconds = 0.1;
  uint32_t seed = 1;
};

// Repeatable random numbers (the standard distributions differ from library
// to library; these do not).
class TestRandom {
 public:
  explicit TestRandom(uint32_t seed) : gen_(seed) {}
  double Uniform();  // [0, 1)
  double Gauss();    // mean 0, deviation 1
  uint32_t Next() { return gen_(); }

 private:
  std::mt19937 gen_;
  bool spare_ = false;
  double spareValue_ = 0;
};

// The frames as audio, one transmission each; where each frame's audio ends
// is put in ENDS (in samples) when asked.
std::vector<float> MakeTestAudio(const std::vector<std::string>& frames, const TestAudioOptions& o,
                                 std::vector<size_t>* ends = nullptr);

// N different UI frames (AX.25 bytes, no check) from N stations, each with a
// position report of about INFOBYTES characters; seeded.
std::vector<std::string> TestFrames(int n, uint32_t seed, size_t infoBytes = 50);

// White noise alone at RMS LEVEL (full scale 1).
std::vector<float> TestNoise(size_t samples, double level, uint32_t seed);

}  // namespace trov

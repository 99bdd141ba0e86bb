// Bell 202 audio frequency-shift keying at 1200 baud: mark 1200 Hz, space
// 2200 Hz. The modulator turns frames into samples; the receiver runs
// several demodulators side by side (tone filters of different widths and
// mark/space weights, since radios pass audio flat or de-emphasised, and
// detectors that choose the likeliest tone sequence over seven or nine bits) and
// gives each frame once, however many of them found it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tnc/hdlc.h"

namespace trov {

constexpr double kBaud = 1200, kMarkHz = 1200, kSpaceHz = 2200;

class AfskModulator {
 public:
  // RATE samples a second; AMPLITUDE of the tone, full scale 1.
  explicit AfskModulator(double rate, double amplitude = 0.5);
  // One transmission: flags for TXDELAY ms, the frames with a flag between
  // them, flags for TXTAIL ms, appended to OUT. The phase runs on between
  // calls, as one key-up would.
  void Transmission(const std::vector<std::string>& frames, double txdelayMs, double txtailMs,
                    std::vector<float>* out);
  // Line levels (after NRZI) as tone, one bit each.
  void Levels(const std::vector<uint8_t>& levels, std::vector<float>* out);
  void SetPhase(double radians) { phase_ = radians; }
  void SetAmplitude(double a) { amplitude_ = a; }
  double Rate() const { return rate_; }

 private:
  double rate_, amplitude_;
  double phase_ = 0;
  double bitClock_ = 0;  // where the next bit starts, in samples, fraction kept
  uint8_t level_ = 0;
};

// The length of a transmission of FRAMES, in seconds.
double TransmissionSeconds(const std::vector<std::string>& frames, double txdelayMs, double txtailMs);

struct ReceivedFrame {
  std::string bytes;       // without the frame check
  long long endSample = 0; // where its closing flag ended
  int demodulator = 0;     // which one found it first
  bool repaired = false;
};

class AfskReceiver {
 public:
  // RATE of the samples it is fed; REPAIR mends frames one or two wrong
  // levels broke.
  explicit AfskReceiver(double rate, bool repair = true);
  ~AfskReceiver();
  AfskReceiver(const AfskReceiver&) = delete;
  AfskReceiver& operator=(const AfskReceiver&) = delete;
  // Samples in full scale 1; frames found are appended to OUT.
  void Feed(const float* samples, size_t n, std::vector<ReceivedFrame>* out);
  // A packet is on the air: some demodulator is locked to its bit clock.
  bool CarrierDetect() const;
  long long Samples() const { return samples_; }
  int Demodulators() const;
  // Frames each demodulator found, copies included, for telling them apart.
  const std::vector<long>& FoundBy() const { return foundBy_; }
  long Repaired() const { return repaired_; }
  // Candidates between flags, of a frame's length, whose check failed (all demodulators).
  long BadChecks() const;

 private:
  struct Impl;
  // A frame one demodulator found: given unless another found it just now.
  void Offer(HdlcFrame&& f, int demod, long long at, std::vector<ReceivedFrame>* out);

  double rate_;
  std::unique_ptr<Impl> impl_;
  long long samples_ = 0;
  std::vector<long> foundBy_;
  long repaired_ = 0;
  struct Recent {
    std::string bytes;
    long long at;
  };
  std::vector<Recent> recent_;
};

}  // namespace trov

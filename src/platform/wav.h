// Recorded tones as a WAV file, sounding as the speaker would: a square wave
// for what it can sound, silence for the rest (the 20000 Hz Morse gaps).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace trov {

constexpr int kWavRate = 22050;

// A mono 16-bit PCM WAV file of the tones played one after the other.
std::string ToneWav(const std::vector<Tone>& tones, int rate = kWavRate);
// Whether the speaker makes the frequency heard.
bool AudibleTone(double frequency);

}  // namespace trov

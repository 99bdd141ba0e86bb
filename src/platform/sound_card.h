// A sound card for the modem, through SDL2's capture and playback (the
// library is opened at run time, as the window's is). Polled: captured
// samples wait in SDL's queue until taken, and playback is queued; no
// callback runs in the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace trov {

class AudioDevice;

// DEVICE names the capture and the playback device (its full name, or a part
// of it no other device shares); empty: the default ones. RATE is asked for;
// the device may give another. Null with the reason when it cannot.
std::unique_ptr<AudioDevice> OpenSoundCard(const std::string& device, int rate, std::string* error);

// The names of the capture (CAPTURE true) or playback devices; empty with
// the reason when the sound library cannot be loaded.
std::vector<std::string> SoundDevices(bool capture, std::string* error);

}  // namespace trov

// The Morse echo: a text turned into tones on the speaker, queued so the
// station goes on working while it sounds.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace trov {

struct Station;

constexpr double kMorseTone = 800;
// The speaker does not sound this; it stands for silence.
constexpr double kMorseSilence = 20000;

// The tones of a text: each "-" of a character's pattern one unit of 800 Hz,
// each blank one unit of silence, and 3 ticks of silence after every
// character. Characters outside the table give nothing.
std::vector<Tone> MorseTones(const std::string& text);
// Shows the CW notice and queues the tones of the text.
void SendMorse(Station& st, const std::string& text);

}  // namespace trov

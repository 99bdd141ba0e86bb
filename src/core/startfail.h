// The end of the program when start-up cannot go on (no map catalog, no map
// file, no data directory): the reason stays on the screen and goes to
// stderr with the path concerned.
#pragma once

#include <string>

namespace trov {

class Platform;
struct Station;

// In a window: keeps what the screen shows until a key is pressed or the
// window is closed. Headless it returns at once.
void HoldScreen(Platform& pf);

// Writes "trov: REASON: DETAIL" to stderr, holds the screen (which already
// shows the station's own text) and ends the program with the exit code.
[[noreturn]] void StartupFailure(Station& st, const std::string& reason, const std::string& detail,
                                 int code);

}  // namespace trov

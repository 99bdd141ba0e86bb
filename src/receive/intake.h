// Monitored line intake: header checks, LATEST bookkeeping, dispatch.
#pragma once

#include <string>

namespace trov {

struct Station;

// Reads and handles lines until the TNC port is empty.
void ProcessTncInput(Station& st);
// One monitored line as the line reader returned it.
void HandleTncLine(Station& st, const std::string& line);
// A text on the status row from column 5 (not while the VIEW screen is up, a
// station is hooked or the map borders show).
void StatusRowLine(Station& st, const std::string& line);

}  // namespace trov

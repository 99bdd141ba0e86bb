// Monitored line intake: header checks, LATEST bookkeeping, dispatch.
#pragma once

namespace trov {

struct Station;

// Reads and handles lines until the TNC port is empty.
void ProcessTncInput(Station& st);

}  // namespace trov

// List screens and the hooked-station commands.
#pragma once

#include <string>

namespace trov {

struct Station;

// Shows the updated entry (kind "Pos" or "Bcn") on the list screen that is
// up, or on row 24.
void ShowUpdatedEntry(Station& st, const std::string& kind);
// Centres the map on station PIndex and redraws.
void ShowStation(Station& st);

}  // namespace trov

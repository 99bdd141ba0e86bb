// The map cursor with its position readout, range rings and locator grid.
#pragma once

namespace trov {

struct Station;

void DrawCursor(Station& st);

}  // namespace trov

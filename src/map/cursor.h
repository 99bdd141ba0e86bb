// The map cursor with its position readout, range rings and locator grid,
// and the own grid-square report.
#pragma once

#include <string>

namespace trov {

struct Station;

// Redraws the cursor circle, renews the cursor texts, and writes the readout
// box, or leaves it pending while keys are still coming.
void DrawCursor(Station& st);
// Two range circles about the view centre and the bearing/range of the cursor.
void ShowRangeRings(Station& st);
// The cursor's locator (the published six-character Maidenhead form).
std::string PositionToLocator(Station& st);
// The grid-square lines over the map and the cursor locator; returns it.
std::string DrawLocatorGrid(Station& st);
// Rewrites the own report type for the grid-square mode (GridMode) or back.
void SetOwnGridReport(Station& st);
// The first-start prompt to put the own position on the cursor.
void ShowQthPrompt(Station& st);
// Takes it off the map once the own station is placed.
void ClearQthPrompt(Station& st);

}  // namespace trov

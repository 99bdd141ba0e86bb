// Placing the map's text labels (call signs and town names) so that none is
// written over another or over a symbol: each label has a few spots about its
// point, tried in order, and one with no free spot is left out. A symbol
// takes the text cells its pixels fall in, and a label already standing there
// moves to another of its spots or is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_state.h"

namespace trov {

struct Station;

// Owners of label cells: a station's call is its own, so that a station
// plotted again at the same place may write its label where it stood; every
// town name of a redraw has one of its own.
uint32_t StationLabelOwner(std::string_view call);
uint32_t TownLabelOwner(int index);

// Writes the label at the first spot whose cells hold no other label, no
// symbol and no other text. With wins (the own, hooked or tracked station) a
// label that finds no free spot takes the first one clear of symbols and the
// labels it covers move or are left out. False when the label was left out.
bool PlaceLabel(Station& st, std::vector<LabelSpot> spots, uint32_t owner, bool wins);
// Draws a symbol (as DrawTableSymbol) on the cells it takes: labels standing
// there move to another free spot or are left out, and no label is written
// there afterwards.
void PlaceSymbol(Station& st, char table, char code, double x, double y, int colour);
// A redraw starts with no labels and no symbols.
void ClearLabels(Station& st);

}  // namespace trov

// Placing the map's text labels (call signs and town names) so that none is
// written over another: each label has a few spots about its point, tried in
// order, and one with no free spot is left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

struct Station;

// A place a label may take: the text row and column of its first character,
// and the text as it would stand there (a spot may cut it).
struct LabelSpot {
  int row;
  int col;
  std::string text;
};

// The owner a label's cells are marked with: all town names share one, and a
// station's call is its own, so that a station plotted again at the same
// place may write its label where it stood.
constexpr uint32_t kTownLabel = 1;
uint32_t StationLabelOwner(std::string_view call);

// Writes the label at the first spot whose cells hold no other label and no
// other text. With wins (the hooked or tracked station) a label that finds
// no free spot takes the first one and the labels it covers are wiped.
// False when the label was left out.
bool PlaceLabel(Station& st, const std::vector<LabelSpot>& spots, uint32_t owner, bool wins);
// A redraw starts with no labels.
void ClearLabels(Station& st);

}  // namespace trov

// Drawing the map screen: vectors with their feature styles, labels, scale bar
// and legends, the feature toggles and the CAP search grid.
#pragma once

#include <string>

namespace trov {

struct Station;

// The full map screen of the shown slot, without stations.
void Redraw(Station& st);
// The town names of the shown slot, placed where no other label stands.
void DrawLabels(Station& st);
// Text (and a "$" symbol) ending just left of the point; shift 1 writes it one
// row higher (map names, grid numbers).
void DrawMapLabel(Station& st, double x, double y, const std::string& text, int shift);
// Draws the symbol a "$" label puts on its point; returns the text to write.
std::string LabelSymbol(Station& st, double x, double y, const std::string& text);
// Whether a label's text fits left of its point, inside the map rows.
bool LabelOnScreen(Station& st, double x, double y, const std::string& text);
// Visibility of the polyline a feature code starts, and its colour (the code,
// lowered by 8 when dimmed).
void FeatureStyle(Station& st, int& code, bool& visible);
void FeaturesMenu(Station& st);
void ShowFeaturesOff(Station& st);
void ShowCapGrid(Station& st);

}  // namespace trov

// Drawing the map screen: vectors with their feature styles, labels, scale bar
// and legends, the feature toggles and the CAP search grid.
#pragma once

#include <string>

namespace trov {

struct Station;

// The full map screen of the shown slot, without stations.
void Redraw(Station& st);
void DrawLabels(Station& st);
// Text (and a "$" symbol) ending just left of the point; shift 1 writes it one
// row higher (map names, grid numbers).
void DrawMapLabel(Station& st, double x, double y, const std::string& text, int shift);
// Visibility of the polyline a feature code starts, and its colour (the code,
// lowered by 8 when dimmed).
void FeatureStyle(Station& st, int& code, bool& visible);
void FeaturesMenu(Station& st);
void ShowFeaturesOff(Station& st);
void ShowCapGrid(Station& st);

}  // namespace trov

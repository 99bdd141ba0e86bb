// Station symbols and plotting on the map.
#pragma once

#include <string>

namespace trov {

struct Station;

// Plots P-list record i (with its mark flag) on the map.
void PlotStation(Station& st, int i);
void PlotAllStations(Station& st);
void DrawSymbol(Station& st, char symbol, double x, double y, int colour);

}  // namespace trov

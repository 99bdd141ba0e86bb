#include "map/plot.h"

#include "core/station.h"

namespace trov {

// Not built yet.
void PlotStation(Station&, int) {}
void PlotAllStations(Station&) {}
void DrawSymbol(Station&, char, double, double, int) {}

}  // namespace trov

// Station symbols and plotting on the map.
#pragma once

#include <string>

#include "map/symbols.h"

namespace trov {

struct Station;

struct StationLook {
  int colour = 12;
  char symbol = ' ';
  float receivedAge = 0;  // hours since the record was stored
  float reportAge = 0;    // hours since the time stamp the report carried
};
// Colour and symbol of a P-list record from its report type and ages.
StationLook StationStyle(Station& st, const std::string& rec);
// Hours from a type character and a DDHHMM stamp to now, 0..48.
float ReportAge(Station& st, const std::string& typeAndStamp);

struct CourseSpeed {
  float course = 0;
  float speed = 0;
  int commentStart = 45;
};
CourseSpeed ReadCourseSpeed(const std::string& rec);

// Plots P-list record i (with its mark flag) on the map.
void PlotStation(Station& st, int i);
void PlotAllStations(Station& st);
// The station PIndex.
void PlotHooked(Station& st);
// The call beside the symbol at (x, y), where no other label stands; one that
// wins (the hooked or tracked station) is never left out.
void CallLabel(Station& st, double x, double y, char symbol, float reportAge, double mark,
               const std::string& call, bool wins = false);

}  // namespace trov

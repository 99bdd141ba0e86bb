// Weather-service sites and observations into the P-list and LATEST list.
#pragma once

#include <string>
#include <vector>

namespace trov {

struct Station;

struct NwsResult {
  int taken = 0;    // sites added or updated, observations written
  int skipped = 0;  // lines that are no site or no observation
};

// The sites of a positions file inside the view around the map cursor.
NwsResult TakeNwsSites(Station& st, const std::vector<std::string>& lines);
// The observations of a data file into the sites already in the P-list.
NwsResult TakeNwsData(Station& st, const std::vector<std::string>& lines);

// WX GetNWSsites: reads NWSposns.dat.
void GetNwsSites(Station& st);
// WX LoadWXfile: asks for the data file (NWSDATA.TXT by default) and reads it.
void LoadNwsData(Station& st);

}  // namespace trov

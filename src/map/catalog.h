// The map catalog, the choice of the map for the view, the map slots and the
// view commands.
#pragma once

namespace trov {

struct Station;

// Reads MAPLIST.TRV; a missing catalog ends the program.
void ReadMapList(Station& st);
void ChooseMap(Station& st);
void ShowMap(Station& st);
void LoadMap(Station& st);
void ShowBorders(Station& st);
void FitAllStations(Station& st);
void SaveView(Station& st, int k);
void RecallView(Station& st, int k);
void RememberHomeView(Station& st);
void RecallHomeView(Station& st);
// The notice shown while the own position has not been placed yet.
void ShowDefaultMapNotice(Station& st);

}  // namespace trov

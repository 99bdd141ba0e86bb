// The map catalog, the choice of the map for the view, the map slots and the
// view commands.
#pragma once

#include <string>

namespace trov {

struct Station;

// Reads MAPLIST.TRV; a missing catalog ends the program.
void ReadMapList(Station& st);
// Picks the most detailed catalog map that holds the whole view, then ShowMap.
void ChooseMap(Station& st);
// Makes CurrentMap resident, redraws the map screen and plots the stations.
void ShowMap(Station& st);
// The shown map drawn again as it stands, the cursor where it is.
void RepaintMap(Station& st);
// Reads the file of CurrentMap into a slot (the least used one once all four
// are filled).
void LoadMap(Station& st);
// Centre marks of maps of about the view's range; with BordersOn the borders
// and names of the larger maps and the legend.
void ShowBorders(Station& st);
// Sets the view to take in the P-list stations (the caller then ChooseMap).
void FitAllStations(Station& st);
void SaveView(Station& st, int k);
void RecallView(Station& st, int k);
void RememberHomeView(Station& st);
void RecallHomeView(Station& st);
// The notice shown while the own position has not been placed yet.
void ShowDefaultMapNotice(Station& st);

// ---- the view commands the keys and the map menu call ----
// Range keys on the map: the range times factor, re-centred on the cursor.
void ChangeRange(Station& st, float factor);
// F9: fit all stations and redraw.
void FitAllCommand(Station& st);
// "ALTmap": all symbols again, CurrentMap and AltMap swapped, shown as they are.
void AltMapCommand(Station& st);
// "Bndrys": borders on/off, drawn over the current screen.
void BordersCommand(Station& st);
// F3: half the smallest border range, drawn over the current screen.
void SmallerBordersCommand(Station& st);
// F4: double the smallest border range and redraw.
void LargerBordersCommand(Station& st);
// Space bar: all symbols again, borders off, redraw.
void ClearMapOverlaysCommand(Station& st);
// "SaveMap": asks for 3, 5, 7 or 9 and stores the view there.
void SaveMapCommand(Station& st);

// The file name a catalog name stands for (in MAPS unless it names its own path).
std::string MapFilePath(const std::string& catalogName);

}  // namespace trov

// List screens, the cursor hook and the hooked-station commands, and the
// ordering and clearing of the station lists.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;

// ---- list screens ----
// LATEST ("LSL"); with CommandKey ">" the entries are shown at full length.
void ShowLatest(Station& st);
void ShowPositions(Station& st);  // "POSITS"
// The key to the marks at the foot of the POSITIONS screen (rows 23-24).
void PositionsLegend(Station& st);
void ShowHeardLog(Station& st);   // "LSH"
void ShowDigis(Station& st);      // "LSD"
void ShowAll(Station& st);        // "ALL", pausing every 18 entries
// The ALL-list texts of the LATEST entry LIndex.
void ShowOnlyFrom(Station& st);
// The POSITIONS title and column heads (also used by the list of one symbol).
void PositionsHeading(Station& st);
// One POSITIONS row: call, mark character, columns 11-80.
std::string PositionRow(const Station& st, int i);
char PositionMark(const Station& st, int i);
// The colour of the title bar of the list screen that is up, -1 when none is.
int ListTitleColour(const Station& st);
// Row 1 lies inside a list's title bar: notices there are written on the
// bar's colour and go without their frames, so the bar stays whole. On any
// other screen they are written and framed as they are.
void WriteOnRow1(Station& st, int col, const std::string& text);
void FrameOnRow1(Station& st, double x1, double x2, int colour);
// PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn, Home by name: pages the list on screen or
// changes the map range, then redraws what CommandKey names. False for any
// other key.
bool PageKey(Station& st, const std::string& which);
// The screen a list letter names: L, D, H, P, anything else the map
// re-centred on the cursor.
void RedrawByCommandKey(Station& st);

// Shows the updated entry (kind "Pos" or "Bcn") on the list screen that is
// up, or on row 24.
void ShowUpdatedEntry(Station& st, std::string_view kind);

// ---- cursor, hook and station commands ----
// Enter: release a hook, or hook on the map, or the commands of the list row.
void EnterKey(Station& st);
// Releases the hook (and a pending movement alarm).
void Unhook(Station& st);
// Loads PList(PIndex), puts the cursor on it and hooks it, or only parks.
void HookStation(Station& st);
void ParkStation(Station& st);
// Up/Down on a list screen; false when no list screen is up.
bool MoveMarker(Station& st, int direction);
void ResetMarker(Station& st, float x);
// The list index under the marker, -2 when none.
int MarkerIndex(Station& st);
// + and -: the next or previous P-list station.
void StepStation(Station& st, int direction);
// Centres the map on station PIndex and redraws.
void ShowStation(Station& st);
// G: the tracked station, or the own station.
void ShowTracked(Station& st);
// N: the next weather station with its readout.
void NextWeatherStation(Station& st);
// The P-list index of the station the hook picked, found again by its key
// when the list has moved since; -1 when it is gone.
int HookedEntry(Station& st);
// Rows 22-25 and the circle of the hooked station again, after a redraw.
void ShowHookedStation(Station& st);
// D: deletes the hooked station (not the own one) and redraws the map;
// false when nothing of that kind is hooked.
bool DeleteHooked(Station& st);

// ---- ordering and clearing ----
void OrderLists(Station& st);
void ZeroMem(Station& st);

}  // namespace trov

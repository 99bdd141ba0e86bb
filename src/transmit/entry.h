// Placing things on the map by hand: a new object, a new position for a
// station or object, and the own position, all through one dialog.
#pragma once

#include <string>

namespace trov {

struct Station;

// INPUT POSITION "AddOBJ": a new object at the cursor.
void AddObject(Station& st);
// "EnterL/L": a new object at typed coordinates.
void EnterLatLon(Station& st);
// "FixMY-L/L": the own position at typed coordinates.
void FixMyLatLon(Station& st);
// Insert: the station picked by the hook (or the own station while its
// position is still to be placed) moves to the cursor. False when there is
// nothing to place.
bool Reposition(Station& st);
// Asks for a latitude and a longitude until both are well formed; the
// 19-character position text, or "" when both answers were empty.
std::string AskLatLon(Station& st);

// ---- answer checks (true when the text may stand) ----
// DDMM.mmN / DDDMM.mmW with minutes below 60.
bool ValidLatitude(const std::string& s);
bool ValidLongitude(const std::string& s);
// Up to width digits and at most maxValue; the value zero-filled to width.
bool ValidNumber(const std::string& s, size_t width, int maxValue, std::string* filled);
// A DDHHMM time (shorter answers are zero-filled on the left).
bool ValidDayTime(const std::string& s, std::string* filled);

}  // namespace trov

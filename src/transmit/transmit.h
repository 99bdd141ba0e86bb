// The transmit scheduler and what goes out to the TNC.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;

// A line for converse mode without control characters: a Ctrl-C inside a
// text (a heard object retransmitted, a record an instrument wrote, a call
// heard on the air) would put the TNC in command mode and make the rest of
// the line a TNC command.
std::string ConverseText(std::string_view text);

// Sends whatever is due: beacon, position, objects, messages. CommandKey "X"
// forces everything once without lengthening the periods.
void TransmitCycle(Station& st);
// The message pass alone (the T key sets CommandKey "T" first).
void MessagePass(Station& st);
// Shown before every packet the program writes to the TNC.
void SendingNotice(Station& st);
// One of the general queries that follow the start (part of the 5-second task).
void StartupQuery(Station& st);
// A query for all stations was heard: the beacon and the position become due
// within the spread (1 for a general query, 0 for a directed one).
void RescheduleForQuery(Station& st, double spread);
// The ToGo box and the clock on row 1.
void ShowToGo(Station& st);
// One value of the ToGo box: seconds to go in at most two characters.
std::string ToGoValue(double seconds);
// Row 1: the ToGo box and the clock.
void UpdateStatusRow1(Station& st);
// Queries "?TROV?", "?WX?", "Ping! ": true when the info field was one.
bool HandleQuery(Station& st);
// The Morse echo of the newest ALL-list entry (when the CW control is on).
void EchoNewText(Station& st);

// ---- the own records and the path ----
// The current stamp into the own position record (columns 11-16 and 18-24).
void RefreshOwnStamp(Station& st);
// Asks for a new beacon text, or takes the one given; true when it changed.
bool EditBeaconText(Station& st, const std::string* given = nullptr);
// Asks the TNC for its unproto path; false when its reply named none.
bool ReadPathFromTnc(Station& st);
// The path dialog; a given answer is used instead of asking.
void SetPathFromOperator(Station& st, const std::string* given = nullptr);
// A few lines about the unproto path above the path dialog.
void ShowPathHelp(Station& st);
void SwitchBand(Station& st, bool hf);
void ToggleGridMode(Station& st);

}  // namespace trov

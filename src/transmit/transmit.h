// The transmit scheduler and what goes out to the TNC.
#pragma once

namespace trov {

struct Station;

void TransmitCycle(Station& st);
// Shown before every packet the program writes to the TNC.
void SendingNotice(Station& st);
// A query for all stations was heard: the beacon and the position become due
// within the spread (1 for a general query, 0 for a directed one).
void RescheduleForQuery(Station& st, double spread);
// Row 1: the ToGo box and the clock.
void UpdateStatusRow1(Station& st);
// Queries "?TROV?", "?WX?", "Ping! ": true when the info field was one.
bool HandleQuery(Station& st);
// The Morse echo of the newest ALL-list entry (when the CW control is on).
void EchoNewText(Station& st);

}  // namespace trov

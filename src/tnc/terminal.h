// Terminal mode: the operator talks to the TNC or the instrument directly;
// and the quit that hands the TNC back to the operator's settings.
#pragma once

#include <string>

namespace trov {

struct Station;

// OPERATIONS COMM: the instrument terminal for G, W or D, else the TNC one.
void CommMenu(Station& st);
// Keys go to the TNC, what it sends is shown, until ESC, Alt-X or the idle
// limit. heading: the connect notice that opened it, or empty.
void TncTerminal(Station& st, const std::string& heading);
void InstrumentTerminal(Station& st);
// Q: asks, turns on the TNC's own beacon, replays RESTORE.TNC, saves
// BACKUP.BK and ends the program (or carries on when the operator says so).
void QuitProgram(Station& st);

}  // namespace trov

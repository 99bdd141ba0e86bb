// Terminal mode: the operator talks to the TNC or the instrument directly;
// and the quit that hands the TNC back to the operator's settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
// The TNC handed back as the quit does, in command mode: its own beacon
// ("B E " + every; 120 is every 20 minutes), RESTORE.TNC replayed when there
// is one, AUTOLF (ALFD) on.
void HandBackTnc(Station& st, const std::string& every,
                 const std::optional<std::vector<std::string>>& restore);
// A stop signal: the TNC handed back, BACKUP.BK saved without a question
// (BAKS made when missing), and the program ends, with exit code 1 and a
// line on stderr when the backup could not be saved. Does not return.
[[noreturn]] void EndOnSignal(Station& st, int signo);

}  // namespace trov

// Start-up, the main loop with its fixed order, and the periodic tasks.
#pragma once

namespace trov {

struct Station;

// The program: start-up, the prologue and the loop; returns only through
// ProgramExit.
[[noreturn]] void RunStation(Station& st);
void StartUp(Station& st);
void Prologue(Station& st);
void MainLoopPass(Station& st);
void FiveSecondTask(Station& st);
void HourlyTask(Station& st);

}  // namespace trov

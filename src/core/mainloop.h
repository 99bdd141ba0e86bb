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
// Seconds until the loop has something to do that no key or port data
// announces (the 5-second task, a pending fix, the cursor readout); 0 when
// work waits now, one tick while an instrument is polled.
double SecondsToNextPass(Station& st);
void FiveSecondTask(Station& st);
void HourlyTask(Station& st);

}  // namespace trov

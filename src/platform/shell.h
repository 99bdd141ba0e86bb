// The operator's interactive command shell, run in the terminal the program
// was started from.
#pragma once

#include <functional>

namespace trov {

enum class ShellResult { Ran, NoTerminal, Failed };

// True when standard input is a terminal a shell could run in.
bool HaveTerminal();
// Runs $SHELL (else /bin/sh) with no arguments on the program's terminal and
// waits for it to exit, calling idle between looks so a window stays alive.
// Nothing but the shell's own name goes on its command line.
ShellResult RunInteractiveShell(const std::function<void()>& idle);

}  // namespace trov

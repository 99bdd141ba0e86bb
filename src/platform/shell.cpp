#include "platform/shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace trov {

namespace {
// The user's shell when it names an executable by its full path.
std::string ShellPath() {
  const char* sh = std::getenv("SHELL");
  if (sh && sh[0] == '/' && access(sh, X_OK) == 0) return sh;
  return "/bin/sh";
}
}  // namespace

bool HaveTerminal() { return isatty(STDIN_FILENO) == 1; }

ShellResult RunInteractiveShell(const std::function<void()>& idle) {
  if (!HaveTerminal()) return ShellResult::NoTerminal;
  std::string path = ShellPath();
  // Ctrl-C and Ctrl-\ typed in the shell are the shell's, not the station's.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ShellResult result = ShellResult::Ran;
  if (pid < 0) {
    result = ShellResult::Failed;
  } else {
    int status = 0;
    while (true) {
      pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) break;
      if (w < 0 && errno != EINTR) break;
      if (idle) idle();
      usleep(20000);  // a real pause whatever the idle call does
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) result = ShellResult::Failed;
    // an interactive shell may have taken the terminal's foreground: take it back
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) {
      struct sigaction ign {}, oldTtou {};
      ign.sa_handler = SIG_IGN;
      sigemptyset(&ign.sa_mask);
      sigaction(SIGTTOU, &ign, &oldTtou);
      tcsetpgrp(STDIN_FILENO, getpgrp());
      sigaction(SIGTTOU, &oldTtou, nullptr);
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

}  // namespace trov

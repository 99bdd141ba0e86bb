// State of the TNC link.
#pragma once

#include <string>
#include <vector>

namespace trov {

struct TncState {
  int ModemControlPort = 0;  // 1020 for COM1:, 764 for COM2:
  std::string TncRxBuffer;
  std::string TncReply;
  double LastFixTime = 0;
  double DtrDropTime = 0;
  bool AtFormat = false;
  std::string MyAlias;
  // The own comment that the WIDE alias text stands in for while it is set.
  std::string WideKeptComment;
  std::string TerminalHeading;
  // Monitored packets that came while a command reply was awaited; the
  // intake gets them once the command exchange is over.
  std::vector<std::string> HeldLines;
  // terminal mode
  double IdleLimit = 240;
  double IdleDeadline = 0;  // on the absolute clock, so midnight does not stop it
  bool LastWasBackspace = false;
};

}  // namespace trov

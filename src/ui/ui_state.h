// State of the operator interface.
#pragma once

#include <string>

namespace trov {

struct UiState {
  std::string CommandKey;
  std::string ScanCode;
  std::string CurrentScreen = "OTHR";
  double KeyTime = 0;
  bool StillConnected = false;
  int HelpStep = 0;
  bool MsgShown = false;
};

}  // namespace trov

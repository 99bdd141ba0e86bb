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
  int HelpStep = 0;     // on-screen help: first summary shown, 0 = off
  char HelpTopic = 0;   // the help screen up, by its HELPs letter
  int HelpPage = 0;
  int KeyNumber = 0;    // the value of a digit key
  bool MsgShown = false;
};

}  // namespace trov

// State of the instrument port handlers.
#pragma once

#include <string>

namespace trov {

struct InstState {
  bool BeamActive = false;
  double BeamSetTime = 0;
  int WxShownIndex = -1;
};

}  // namespace trov

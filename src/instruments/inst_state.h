// State of the instrument port handlers.
#pragma once

#include <array>
#include <string>

namespace trov {

struct InstState {
  bool BeamActive = false;
  double BeamSetTime = 0;
  int WxShownIndex = -1;
  // Rain counter at the end of each ten-minute slot (0-5) with the current
  // slot in element 7 (9 until the first reading), and at the end of each
  // hour (0-23) with the current hour in element 26.
  std::array<int, 8> RainTen{0, 0, 0, 0, 0, 0, 0, 9};
  std::array<int, 27> RainHour{};
};

}  // namespace trov

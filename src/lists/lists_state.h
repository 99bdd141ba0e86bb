// State of the list screens.
#pragma once

namespace trov {

struct ListsState {
  int FirstShown = 1;  // first index shown on a list screen
  int PageStep = 16;
  bool Hooked = false;
};

}  // namespace trov

// State of the list screens, the hook and the object entry.
#pragma once

#include <string>

namespace trov {

struct ListsState {
  int PageStep = 16;
  bool Hooked = false;  // a station is hooked (HookActive)
  int TitleColour = -1;  // of the title bar the list screen up was drawn with

  // pages of the LATEST-based screens and of the POSITIONS screen
  int LatestTop = 0, LatestEnd = 0;
  int PosTop = 0, PosEnd = 0;

  int HookedIndex = -1;  // P-list index of the hooked station; -1 parked or free
  std::string HookedKey;  // its key, to find it again once the list has moved
  int StepIndex = 0;     // reached by the plus and minus keys
  float MarkerX = 131;   // marker circle on a list screen
  float MarkerY = 62;
  int MarkerRow = 0;     // text row under the marker (6..22), 0 off the list
  int WxIndex = -1;      // the weather station found last (-1: search from the own entry)
  // the hook circle on the map, to be erased before the next one
  float HookX = 0, HookY = 0;
  bool HookDrawn = false;

  // object and position entry
  std::string EntryMode;      // "ADD", "FIX" or "" (re-positioning)
  std::string EntryPosition;  // "/" + latitude + "/" + longitude
};

}  // namespace trov

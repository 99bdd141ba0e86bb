// The one-letter menus of the command keys and the SETUP menu.
#pragma once

#include <string>

namespace trov {

struct Station;

void ControlsMenu(Station& st);
void OperationsMenu(Station& st);
void FileMenu(Station& st);
void HelpsMenu(Station& st);
void InputPositionMenu(Station& st);
void MapCmdsMenu(Station& st);
void WxMenu(Station& st);

// Alt-S; returns the letter chosen ("S" asks the caller to save the
// configuration file).
std::string SetupMenu(Station& st);
// Returns the letter, emptied for SPM so that it does not also save.
std::string GpsOptionsMenu(Station& st);
// The setWIDE dialog.
void SetWide(Station& st);
// Asks for the time zone; keeps the old one on an empty answer.
void AskZone(Station& st);

}  // namespace trov

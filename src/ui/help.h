// The help screens and the on-screen help box.
#pragma once

#include <string>
#include <vector>

namespace trov {

struct Station;

// The help screen of a HELPs menu letter (A, D, H, I, M, N, S), first page;
// false for a letter that has none.
bool ShowHelp(Station& st, char letter);
// On a help screen the page keys turn its pages; false when no help is up.
bool TurnHelpPage(Station& st, int delta);
// The on-screen help: a small box of key summaries over the map, stepped by
// Up and Down.
void StartOnScreenHelp(Station& st);
void StepOnScreenHelp(Station& st, int delta);
// The lines of every help page, and the rows a page has for them.
std::vector<std::vector<std::string>> HelpPages();
int HelpPageRows();

}  // namespace trov

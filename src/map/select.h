// Choosing which stations the map shows: the SYMBOLS menus and the legends
// and list of one symbol.
#pragma once

#include <string>

namespace trov {

struct Station;

// The symbol of a menu letter: the character at the letter's place in
// symbols, "/" for a letter that is not listed.
std::string MapLetter(const std::string& letter, const std::string& letters,
                      const std::string& symbols);
// The SYMBOLS menus; a symbol character, "L" for the latest stations, or ""
// when nothing was chosen.
std::string SymbolMenu(Station& st);
void ShowSymbolSelection(Station& st);
void ShowSelectedPositions(Station& st);

// J: choose the symbol shown, then redraw the map or list just those.
void SymbolSelectCommand(Station& st);
// # and *: only marked stations (and the selected symbol) remain.
void MarkedOnlyCommand(Station& st);

}  // namespace trov

// The symbol renderer: one small drawing per symbol character.
#pragma once

#include <array>
#include <string>

namespace trov {

struct Station;

// Black digit and letter glyphs, entries 0-9 digits, 11-20 letters A-J.
extern const std::array<std::string, 21> kSymbolGlyphs;

// Draws a symbol character centred on a pixel point.
void DrawSymbol(Station& st, char symbol, double x, double y, int colour);
void DrawStar(Station& st, double x, double y, int colour);
// The chart of the symbols of every character 32 to 126.
void SymbolChart(Station& st);

}  // namespace trov

// The symbol renderer: one small drawing per symbol character.
#pragma once

#include <array>
#include <string>

namespace trov {

struct Station;
class Screen;

// Black digit and letter glyphs, entries 0-9 digits, 11-20 letters A-J.
extern const std::array<std::string, 21> kSymbolGlyphs;

// Draws a symbol character centred on a pixel point.
void DrawSymbol(Station& st, char symbol, double x, double y, int colour);
// A symbol with its table byte: "/" (or anything that is no table) the
// station's own drawings; "\\" the alternate table; a digit or capital
// letter (or "a"-"j", the compressed form of the digits) an overlay, the
// alternate symbol with that character written on it. An alternate symbol is
// drawn as the own symbol that shows the same kind of thing, or as a plain
// plate; never as nothing.
void DrawTableSymbol(Station& st, char table, char code, double x, double y, int colour);
// The symbol alone (no locator circle), on any screen: what a symbol's
// cells are measured from.
void DrawTableShape(Screen& s, double yAspect, char table, char code, double x, double y, int colour);
// The own symbol drawn for an alternate-table code, or '\0' for the plain plate.
char AlternateShape(char code);
// The overlay character a table byte stands for, or '\0'.
char OverlayOf(char table);
void DrawStar(Station& st, double x, double y, int colour);
// The chart of the symbols of every character 32 to 126.
void SymbolChart(Station& st);
// The same chart in one table ("/", "\\" or an overlay character).
void TableChart(Station& st, char table);

}  // namespace trov

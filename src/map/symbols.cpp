#include "map/symbols.h"

#include <cstring>

#include "core/station.h"
#include "platform/font_data.h"

namespace trov {

// Digits use their own value as index and letters their code minus 54, so A is 11 and J is 20.
// Entry 10 is not reached by either and only keeps the numbering.
const std::array<std::string, 21> kSymbolGlyphs = {
    "c0bm-4,-3er5fd5gl5hu5",          // 0
    "c0u4ged7rl2",                    // 1
    "c0bm-4,-3er5fdgm-6,2ddr7",       // 2
    "c0bm-4,-3er5fdgl2r2fddgl5h",     // 3
    "c0bm+1,-4g6r8bm-2,-3d5lr2",      // 4
    "c0bm+3,-4l7d3r6fddgl5h",         // 5
    "c0bm+3,-3hl5gd5fr5eu2hl5",       // 6
    "c0bm-3,-3ur7g5d2",               // 7
    "c0bul3huer5fdgl5gddfr5euuh",     // 8
    "c0bm-4,2fr5eu5hl5gdfr6",         // 9
    "",                               // 10
    "c0bm-4,+4u5e3f3d5bm-5,-3c0r5",   // A
    "c0bm-4,+4u8r5fddgl4r4fddgl5",    // B
    "c0bm+2,-3hl4gd6fr4e",            // C
    "c0bm-4,+4u8r5fd6gl5",            // D
    "c0bm+2,-3ul6d8r6ubm-2,-3l3",     // E
    "c0bm+2,-3ul6d8u3r5",             // F
    "c0bm+2,-3hl4gd6fr4euul",         // G
    "c0bm+2,-4d8u3l6u5d8",            // H
    "c0bm-1,0u4rl2rd8rl2r",           // I
    "c0bm+2,-4lr2ld8l5hu",            // J
};

namespace {

// Primitives at offsets from the plot point; every one leaves the pen where
// the graphics layer puts it, and the macro strings start from there.
class Pen {
 public:
  Pen(Screen& s, double x, double y, int colour) : s_(s), x_(x), y_(y), c_(colour) {}
  void Point(double dx, double dy) { s_.Point(x_ + dx, y_ + dy, c_); }
  // Puts the pen on a point by drawing it in black.
  void MoveTo(double dx, double dy) { s_.Point(x_ + dx, y_ + dy, 0); }
  void Line(double x1, double y1, double x2, double y2, int c = -1) {
    s_.Line(x_ + x1, y_ + y1, x_ + x2, y_ + y2, Ink(c));
  }
  void Box(double x1, double y1, double x2, double y2) {
    s_.Box(x_ + x1, y_ + y1, x_ + x2, y_ + y2, c_);
  }
  void FBox(double x1, double y1, double x2, double y2, int c = -1) {
    s_.FillBox(x_ + x1, y_ + y1, x_ + x2, y_ + y2, Ink(c));
  }
  void Circle(double r, double dx, double dy, int c = -1, double aspect = -1) {
    s_.Circle(x_ + dx, y_ + dy, r, Ink(c), -1, -1, aspect);
  }
  void Arc(double r, double dx, double dy, double a1, double a2, int c = -1) {
    s_.Circle(x_ + dx, y_ + dy, r, Ink(c), a1, a2);
  }
  // Flood fill in a colour up to a border colour (both the symbol's by default).
  void Fill(double dx, double dy, int c = -1, int border = -1) {
    s_.Paint(x_ + dx, y_ + dy, Ink(c), border < 0 ? Ink(c) : border);
  }
  void Draw(const std::string& macro) { s_.Draw(macro, c_); }
  void Star(double a, double b) {
    Line(a - 5, b - 5, a + 5, b + 5);
    Line(a - 5, b + 5, a + 5, b - 5);
    Line(a - 7, b, a + 7, b);
    Line(a, b - 6, a, b + 6);
  }

 private:
  // -1 stands for the symbol's own colour; 0 is a real colour, black, and passes through.
  int Ink(int c) const { return c < 0 ? c_ : c; }
  Screen& s_;
  double x_, y_;
  int c_;
};

// strchr also finds the terminating zero of a set, so without the first test a zero character
// would match every set.
bool In(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

void DrawGlyphSymbol(double yAspect, Pen& p, char sym) {
  int glyph;
  if (sym >= 'A' && sym <= 'J') {
    p.Circle(8, 0, 0, -1, 0.75 / yAspect);
    glyph = sym - 54;
  } else {
    p.FBox(-5, -5, 6, 4);
    p.Box(-7, -7, 8, 6);
    glyph = sym - '0';
  }
  // a black character three pixels wide on the disc or plate
  p.Fill(0, -1);
  const std::string& g = kSymbolGlyphs[static_cast<size_t>(glyph)];
  p.MoveTo(2, 0);
  p.Draw(g);
  p.MoveTo(1, 0);
  p.Draw(g);
  p.MoveTo(0, 0);
  p.Draw(g);
}

// The first drawing that matches the symbol.
void DrawBody(Pen& p, char s) {
  // The chain tests sets as well as single characters, so a character added to an earlier set
  // never reaches its own branch further down. Characters with no branch get only the centre dot
  // and their additions.
  if (In(s, "=>bvfjakP")) {  // vehicles
    p.Circle(3, -5, 4);
    p.Circle(3, 5, 4);
    if (s == 'b') {
      p.Draw("u6l2r2d2l9h1r2fg3r5e3");
    } else {
      p.FBox(-9, -1, 9, 2);
      if (s == 'P') p.FBox(-7, 0, 7, 1, 9);
    }
  } else if (In(s, "][")) {
    p.Box(-6, -6, 6, 6);
  } else if (In(s, "&}x")) {
    p.Line(0, -6, 8, 0);
    p.Line(0, -6, -8, 0);
    p.Line(0, 6, 8, 0);
    p.Line(0, 6, -8, 0);
  } else if (s == ';') {
    p.Draw("l5m+5,-10m+5,10lm-4,-9m-4,+9");
  } else if (s == '#') {
    p.Draw("d3m-6,+3m+3,-6m-4,-3r5m+2,-4m+2,+4r6m-5,+3m+3,+6m-6,-3");
    p.Fill(0, -1);
  } else if (s == '\'') {
    p.Draw("m-10,+2u2m+8,-4m+2,-6m+2,+6m+8,+4ddm-8,-2m-1,6f2l6e2m-2,-6");
    p.Fill(0, -1);
  } else if (s == 'O') {
    p.Circle(10, 0, -10);
    p.FBox(-4, 0, 4, 4);
    p.Fill(0, -10);
    // The black ellipse must follow the fill, which stops only at the symbol's colour and would
    // paint over it.
    p.Circle(9, 0, -10, 0, 2);
  } else if (s == 'X') {
    p.Circle(6, 6, -4);
    p.FBox(0, 0, 12, 2);
    p.Draw("l12u3m-15,-3g3e6g3h3f6h3m+15,-3u3l16r32");
  } else if (In(s, "Ys")) {
    p.Draw("l8d3r15e3l10");
    p.Fill(0, 1);
  } else if (s == 'o') {
    p.Circle(8, 0, 0);
  } else if (s == ')') {
    // Angles are in radians, so 0 to 3.2 is the upper half of the circle; the next branch draws
    // the lower half from 3.2 round to 0.
    p.Arc(8, 0, 0, 0, 3.2);
  } else if (s == 'u') {
    p.Arc(8, 0, 0, 3.2, 0);
  } else if (s == '!') {
    p.FBox(-7, -5, -5, 5);
    p.FBox(-2, -5, 2, 5);
    p.FBox(5, -5, 7, 5);
  } else if (s == ',') {
    p.FBox(-7, 1, 7, 5);
    p.FBox(1, -5, 7, 5);
  } else if (s == '+') {
    p.FBox(-3, -5, 3, 5);
    p.FBox(-7, -2, 7, 2);
  } else if (s == '-') {
    p.Line(0, -8, -7, -1);
    p.Line(0, -8, 7, -1);
    p.Box(-5, -2, 5, 4);
  } else if (s == '@') {
    p.Arc(18, -7, 0, 0, 2.1);
    p.Arc(18, 5, -4, 4.2, 6.2);
    p.Arc(18, 5, 4, 2.1, 4.2);
  } else if (In(s, "`pT(")) {  // cloud
    p.Arc(14, 3, -3, 0, 3.1);
    p.Arc(16, 26, 0, 0, 2.5);
    p.Arc(13, -21, 0, 0, 3.3);
    p.Arc(18, 8, -16, 0, 2.7);
    p.Arc(10, -12, -12, 0.4, 3.4);
    p.Line(-35, 2, 17, 2);
    p.Line(-12, 0, 41, 0);
    if (s == 'T') {
      p.Draw("c15l40u5g15m+12,-25f7m+14,-25m+10,5m-22,27");
      // The shape was outlined in colour 15 by c15 in the macro, so that must be named as the
      // border; the default would look for the symbol's colour.
      p.Fill(3, -5, -1, 15);
    }
  } else if (s == 't') {
    p.Circle(2, 2, -2);
    p.Circle(3, 5, -4);
    p.Circle(5, 8, -8);
    p.Circle(8, 11, -13);
    p.Circle(12, 14, -20);
    p.Circle(18, 17, -28);
  } else if (s == ':') {
    // This drawing sets its own colour in every step, so the station's colour does not show in it.
    p.FBox(-16, -3, 16, 0, 12);
    p.FBox(-2, -22, 4, 0, 6);
    p.Circle(6, -9, -8, 6);
    p.Fill(-9, -8, 6, 6);
    p.Circle(5, 9, -6, 6);
    p.Fill(9, -6, 6, 6);
    // Drawn after the two brown circles so that it lies on top where they overlap.
    p.Circle(6, 0, -6, 4);
    p.Fill(0, -6, 4, 4);
    p.Arc(30, -20, -20, 5.5, 1, 14);
    p.Arc(26, 20, -20, 2.2, 4, 14);
    p.Arc(20, -22, -14, 5.5, 1, 14);
    p.Arc(22, 7, -16, 2.2, 4, 14);
    p.Arc(15, 21, -14, 2.2, 4, 14);
    p.Arc(17, -3, -14, 5.5, 1, 14);
  } else if (s == 'S') {
    p.Circle(12, 0, 0, -1, 0.3);
    p.Circle(9, 0, 0, -1, 0.3);
    p.Line(12, -6, -12, 6);
    p.Line(-12, -6, 12, 6);
  } else if (s == '\\') {
    p.Line(0, -5, -7, 5);
    p.Line(0, -5, 7, 5);
    p.Line(-7, 5, 7, 5);
  } else if (s == '%') {
    p.Circle(4, 0, -3);
    p.Circle(4, -4, 3);
    p.Circle(4, 4, 3);
  } else if (s == 'z') {
    p.FBox(-7, -5, 7, -4);
    p.FBox(-7, -1, 7, 1);
    p.FBox(-7, 4, 7, 5);
  } else if (s == 'w') {
    // The second row sits 10 pixels lower and half a step sideways, so its arcs fall between those
    // of the first.
    for (int dx : {-20, 0, 20}) p.Arc(10, dx, 0, 3.1, 0);
    for (int dx : {-30, -10, 10, 30}) p.Arc(10, dx, 10, 3.1, 0);
  } else if (s == '$') {
    // This is the full circle with the rays above it; the rays at the sides and below are added by
    // DrawAdditions, which '$' shares with 'p'.
    p.Circle(20, 0, 0, 14);
    p.Line(-25, -20, -20, -15, 14);
    p.Line(25, -20, 20, -15, 14);
    p.Line(0, -27, 0, -20, 14);
  } else if (In(s, "<g")) {
    p.Draw("c12m+8,+16m-16,-32r16m-10,8");
    p.Fill(-5, -15, 12, 12);
  } else if (In(s, "*e")) {
    p.Star(0, 0);
    p.Star(25, 0);
    p.Star(-22, 0);
  } else if (s == '{') {
    for (int i = -25; i <= 50; i += 5)
      for (int j = -20; j <= 10; j += 5) p.Point(i, j);
  } else if (s == 'Q') {
    // The radius doubles from 1 to 64, giving seven rings.
    for (int r = 1; r <= 64; r *= 2) p.Circle(r, 0, 0);
  } else if (s == 'r') {
    p.FBox(-4, -2, 4, 2);
    p.Draw("l5m-4,-16m+4,-16rd32m+4,-16l7r7m-3,-16");
  } else if (In(s, "UR")) {
    p.Circle(3, -10, 4);
    p.Circle(3, 10, 4);
    p.FBox(-16, -1, 15, 3);
    p.Draw("l31u8r5d3u3r5d3u3r5d3u3r5d3u3r5d3u3r3f3");
    if (s == 'R') {
      p.FBox(-6, -5, 8, -2);
      p.FBox(0, -4, 3, 2, 0);
    }
  } else if (s == 'M') {
    p.Draw("bg6u12f6e6d12lu10g5h5d10");
  } else if (In(s, "dK")) {
    p.Draw("l2u8l6d8l4u10m+12,-6m+12,6d10l4u8l6d8l2");
    if (s == 'K') p.Draw("l20u8r40d8l20");
  } else if (s == 'h') {
    p.Draw("l20u8r8u12r2d12r8u6r22d6l22r22d8l9u5l5d5l7");
  }
}

// Additions, in this order, to the drawings of the first stage.
void DrawAdditions(Pen& p, char s) {
  // The tests are independent, so one symbol can collect several additions: 'T' gets rain under
  // its cloud, and 'a' gets the 'v' body and then its own mark. A macro here that opens with a
  // relative move starts from the pen position DrawBody left, so changing the last primitive of a
  // body shifts it.
  if (s == 'Y') p.Draw("r3u15m-10,12r14m-3,-8");
  if (s == 's') p.Draw("l4u4r8f3h6");
  if (s == 'g') {
    p.Draw("c12rd7r16m-10,8");
    p.Fill(3, -5, 12, 12);
  }
  if (In(s, "$p")) {  // the sun
    p.Arc(20, 0, 0, 3.1, 0, 14);
    p.Line(-38, 0, -30, 0, 14);
    p.Line(30, 0, 38, 0, 14);
    p.Line(-25, 20, -20, 15, 14);
    p.Line(25, 20, 20, 15, 14);
    p.Line(0, 27, 0, 20, 14);
  }
  if (In(s, "\"eT")) {  // rain
    for (int i = -30; i <= 40; i += 14) p.Line(i, 8, i + 5, 15);
  }
  if (In(s, "/@")) {
    p.Circle(4, 0, 0);
    // The fill starts one pixel above the centre because the centre dot already has the border
    // colour. The same holds for the other fills at (0, -1) in this function.
    p.Fill(0, -1);
  }
  if (In(s, ".]")) {
    p.Line(-5, -5, 5, 5);
    p.Line(-5, 5, 5, -5);
  }
  if (s == '}') {
    p.Line(-7, 0, 7, 0);
    p.Line(0, -6, 0, 6);
  }
  if (In(s, "va")) p.Draw("m-18,-3u4rd4u4r5d3ru3r5d3ru3r2f3");
  if (s == 'a') p.Draw("bm-7,1c12l9dr4u5rd8lu3r5");
  if (s == '=') p.Draw("m-18,-4u3l2r8d3r8u3r2d3");
  if (s == 'j') p.Draw("m-18,-4u4r7f5");
  if (In(s, "kf")) {
    p.Draw("m+2,0u6r3f3d3l5");
    p.Circle(3, 15, 4);
  }
  if (s == 'f') p.FBox(-14, -1, 4, -2, 12);
  // Fills outlines closed in DrawBody, which tells '[' from ']' and '&' from 'x'.
  if (In(s, "[&\\")) p.Fill(0, -1);
  if (In(s, ">P")) p.Draw("m-15,-4e2r4d3u3r4f3");
  if (In(s, "_W")) {
    p.Circle(8, 0, 0);
    p.Fill(0, -1);
  }
}

}  // namespace

namespace {
// The symbol's own drawing, on any screen.
void DrawShape(Screen& s, double yAspect, char symbol, double x, double y, int colour) {
  Pen p(s, x, y, colour);
  if ((symbol >= 'A' && symbol <= 'J') || (symbol >= '0' && symbol <= '9')) {
    DrawGlyphSymbol(yAspect, p, symbol);
    return;
  }
  p.Point(0, 0);
  DrawBody(p, symbol);
  DrawAdditions(p, symbol);
}

// Grid-square reports: a circle about the size of the locator's square.
void DrawLocatorCircle(Station& st, char symbol, double x, double y) {
  const float range = st.view.ViewRange;
  const int c = st.map.TextFg == 15 ? 15 : 4;
  Pen p(st.scr(), x, y, c);
  if (static_cast<unsigned char>(symbol) == 220 && range > 64) {
    const double k = 8192 / range;
    p.Circle(1.5 * k, 0.6 * k, -0.2 * k, c);
  }
  if (symbol == '?' && range > 4) {
    const double k = 512 / range;
    p.Circle(k, 0.7 * k, -0.05 * k, c);
  }
}
}  // namespace

void DrawSymbol(Station& st, char symbol, double x, double y, int colour) {
  DrawShape(st.scr(), st.view.YAspect, symbol, x, y, colour);
  DrawLocatorCircle(st, symbol, x, y);
}

namespace {
// Alternate-table codes and the station's own drawing that shows the same
// kind of thing; the codes not listed get the plain plate.
constexpr char kAlternateCodes[] = "!#&(*+-/0<>@BDEFGHIJKOQSTU[^_`acdefgknopstuvwx{)";
constexpr char kAlternateShapes[] = "!#&(*+-/o<>@*\"{e*{\"T;OQST$('_\"x\\%etgj\\opstkvw.{:";
static_assert(sizeof kAlternateCodes == sizeof kAlternateShapes);

// A character of the 8 x 8 cell font, black, centred on the plot point.
void WriteOnSymbol(Screen& s, double x, double y, char ch) {
  const auto& rows = font::kGlyphs8x8[static_cast<unsigned char>(ch)];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (rows[r] & (0x80 >> c)) s.Point(x - 4 + c, y - 4 + r, 0);
}
}  // namespace

char AlternateShape(char code) {
  const char* hit = code ? std::strchr(kAlternateCodes, code) : nullptr;
  return hit ? kAlternateShapes[hit - kAlternateCodes] : '\0';
}

char OverlayOf(char table) {
  if ((table >= '0' && table <= '9') || (table >= 'A' && table <= 'Z')) return table;
  if (table >= 'a' && table <= 'j') return static_cast<char>('0' + (table - 'a'));  // compressed form
  return '\0';
}

void DrawTableShape(Screen& s, double yAspect, char table, char code, double x, double y, int colour) {
  const char overlay = OverlayOf(table);
  if (table != '\\' && !overlay) {
    DrawShape(s, yAspect, code, x, y, colour);
    return;
  }
  const char shape = AlternateShape(code);
  Pen p(s, x, y, colour);
  if (shape) {
    DrawShape(s, yAspect, shape, x, y, colour);
    if (!overlay) return;
    p.FBox(-5, -5, 4, 4);  // a plate for the overlay, whatever the shape is like there
  } else {
    p.FBox(-6, -6, 6, 6);
  }
  // the overlay, or for a plain plate the code itself, so every one can be told apart
  WriteOnSymbol(s, x, y, overlay ? overlay : code);
}

void DrawTableSymbol(Station& st, char table, char code, double x, double y, int colour) {
  DrawTableShape(st.scr(), st.view.YAspect, table, code, x, y, colour);
  if (table != '\\' && !OverlayOf(table)) DrawLocatorCircle(st, code, x, y);
}

void DrawStar(Station& st, double x, double y, int colour) {
  Pen p(st.scr(), x, y, colour);
  p.Star(0, 0);
}

void SymbolChart(Station& st) { TableChart(st, '/'); }

void TableChart(Station& st, char table) {
  st.scr().Clear();
  st.ui.CurrentScreen = "HELP";
  if (table == '/') {
    st.scr().Write("TROV SYMBOLS: ");
  } else if (table == '\\') {
    st.scr().Write("TROV SYMBOLS, ALTERNATE TABLE: ");
  } else {
    st.scr().Write(std::string("TROV SYMBOLS, OVERLAY ") + table + ": ");
  }
  for (int c = 32; c <= 126; ++c) {
    DrawTableSymbol(st, table, static_cast<char>(c), ((50 * c - 1500) % 550) + 30,
                    st.view.YAspect * (3 * c - 60), 14);
  }
}

}  // namespace trov

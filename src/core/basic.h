// The arithmetic and text rules the station's records and files are written
// in: VAL, INT, CINT, single precision, the number print form, and 1-based
// fixed-column access to text records.
#pragma once

#include <string>
#include <string_view>

namespace trov {

// Value of the number at the start of the text after leading blanks, read up
// to the first character that cannot continue it; 0 when there is none.
// Accepts sign, digits, one point, and an exponent (E or D).
double Val(std::string_view s);
// True when the text, blanks aside, is one plain decimal number (sign,
// digits, one point) and nothing else; its value then goes to *value.
bool IsNumberText(std::string_view s, double* value);
// Largest integer not above x.
double Int(double x);
// Nearest integer, halves to the even neighbour.
double Cint(double x);
// Single-precision rounding, as every stored value is kept.
inline float Sng(double x) { return static_cast<float>(x); }

// The number as STR$ shows it: "-" or a blank, up to 7 significant digits,
// no trailing zeros, no zero before the point (" .125", " 64", "-5").
std::string NumText(double x);
// The print form written to files and the screen: NumText plus one blank.
inline std::string NumPrint(double x) { return NumText(x) + " "; }

// ---- text helpers ----
std::string Upper(std::string_view s);
std::string RTrim(std::string_view s);
// True when s holds blanks only (or nothing).
bool AllBlanks(std::string_view s);
// RTrim as a view into s.
std::string_view RTrimView(std::string_view s);
bool EndsWith(std::string_view s, std::string_view tail);
// Equality that weighs the lengths first (std::string == "text" always calls
// memcmp); for the checks made on every line received.
inline bool Equals(std::string_view a, std::string_view b) { return a == b; }
// Inline so that a literal prefix compares without a library call.
inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
// Pads with blanks or cuts to exactly width characters.
std::string PadCut(std::string_view s, size_t width);
// The same into out, reusing its storage (s may be a part of out).
void PadCutTo(std::string& out, std::string_view s, size_t width);
std::string Blanks(size_t n);
// MID$(s, start, len): 1-based; out-of-range parts are empty.
std::string Mid(std::string_view s, size_t start, size_t len = std::string::npos);
std::string Left(std::string_view s, size_t n);
// Mid and Left as views into s, for reading without a copy.
std::string_view MidView(std::string_view s, size_t start, size_t len = std::string::npos);
std::string_view LeftView(std::string_view s, size_t n);
std::string Right(std::string_view s, size_t n);
// INSTR(start, s, what): 1-based position or 0.
size_t Instr(size_t start, std::string_view s, std::string_view what);
// Character at a 1-based column, or a blank past the end.
char At(std::string_view s, size_t col);

// Columns a..b (1-based, inclusive) of a record; blanks past its end.
std::string Cols(std::string_view rec, size_t a, size_t b);
// Val(Cols(rec, a, b)) without the copy: a field of plain digits (with one
// point at most) is read directly, anything else goes through Val.
double ColsVal(std::string_view rec, size_t a, size_t b);
// Writes text into a record from column c (1-based), growing it with blanks if
// needed, but never past width (0 = no limit).
void PutCols(std::string& rec, size_t c, std::string_view text, size_t width = 0);

// Two digits with a leading zero.
std::string Two(int n);

}  // namespace trov

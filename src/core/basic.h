// The arithmetic and text rules the station's records and files are written
// in: VAL, INT, CINT, single precision, the number print form, and 1-based
// fixed-column access to text records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// n blanks from p, without the library call.
inline void FillBlanks(char* p, size_t n) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;
  if (n >= 8) {
    for (size_t k = 0; k + 8 <= n; k += 8) std::memcpy(p + k, &kEightBlanks, 8);
    std::memcpy(p + n - 8, &kEightBlanks, 8);
  } else {
    for (size_t k = 0; k < n; ++k) p[k] = ' ';
  }
}
// memmove for the short texts of records and lines, without the library
// call. Up to 32 bytes every byte is read before any is written; longer
// pieces that overlap go to the library.
inline void MoveBytes(char* to, const char* from, size_t n) {
  auto load8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (n > 32) {
    const auto t = reinterpret_cast<uintptr_t>(to), f = reinterpret_cast<uintptr_t>(from);
    if (n > 128 || (t < f + n && f < t + n)) {
      std::memmove(to, from, n);
      return;
    }
    // sixteen at a time, the last sixteen overlapping what went before
    for (size_t k = 0; k + 16 <= n; k += 16) std::memcpy(to + k, from + k, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 16) {
    char a[16], b[16];
    std::memcpy(a, from, 16);
    std::memcpy(b, from + n - 16, 16);
    std::memcpy(to, a, 16);
    std::memcpy(to + n - 16, b, 16);
  } else if (n >= 8) {
    const uint64_t a = load8(from), b = load8(from + n - 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else if (n > 0) {
    const char a = from[0], b = from[n / 2], c = from[n - 1];
    to[0] = a;
    to[n / 2] = b;
    to[n - 1] = c;
  }
}
std::string Upper(std::string_view s);
std::string RTrim(std::string_view s);
// True when s holds blanks only (or nothing).
inline bool AllBlanks(std::string_view s) {
  // from the front: a record that holds anything holds it there
  constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;
  size_t i = 0;
  for (uint64_t w; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    if (w != kEightBlanks) return false;
  }
  for (; i < s.size(); ++i)
    if (s[i] != ' ') return false;
  return true;
}
// RTrim as a view into s.
inline std::string_view RTrimView(std::string_view s) {
  size_t n = s.size();
#if defined(__SSE2__)
  // sixteen at a time: the last character not a blank is the top bit of the mask
  const __m128i blanks = _mm_set1_epi8(' ');
  // thirty-two a turn while the text is long, as a record's blank tail is
  for (; n >= 32; n -= 32) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 32));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
    const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, blanks))) |
                           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, blanks))) << 16;
    if (blank != 0xFFFFFFFFu) return std::string_view(s.data(), n - static_cast<size_t>(__builtin_clz(~blank)));
  }
  for (; n >= 16; n -= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - 16));
    const unsigned kept = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) ^ 0xFFFFu;
    if (kept) return std::string_view(s.data(), n + 16 - static_cast<size_t>(__builtin_clz(kept)));
  }
#endif
  // records end in long runs of blanks: eight at a time first
  constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;
  for (uint64_t w; n >= 8; n -= 8) {
    std::memcpy(&w, s.data() + n - 8, 8);
    if (w != kEightBlanks) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // the last character is the word's top byte: its blank bytes lead
      return std::string_view(s.data(), n - static_cast<size_t>(__builtin_clzll(w ^ kEightBlanks)) / 8);
#else
      break;
#endif
    }
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string_view(s.data(), n);
}
// The n bytes at a and at b are the same; short runs without the library call.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  if (n > 32) return std::memcmp(a, b, n) == 0;
  if (n >= 8) {
    for (size_t k = 0; k + 8 <= n; k += 8)
      if (word(a + k) != word(b + k)) return false;
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) {
    uint32_t x[2], y[2];
    std::memcpy(&x[0], a, 4);
    std::memcpy(&x[1], a + n - 4, 4);
    std::memcpy(&y[0], b, 4);
    std::memcpy(&y[1], b + n - 4, 4);
    return x[0] == y[0] && x[1] == y[1];
  }
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}
inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && SameBytes(s.data() + (s.size() - tail.size()), tail.data(), tail.size());
}
// Equality that weighs the lengths first (std::string == "text" always calls
// memcmp); for the checks made on every line received. Against a literal the
// compare is a few loads, not a library call.
inline bool Equals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), b.size());
}
// Inline so that a literal prefix compares without a library call.
inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameBytes(s.data(), prefix.data(), prefix.size());
}
std::string LTrim(std::string_view s);
std::string Trim(std::string_view s);
// Pads with blanks or cuts to exactly width characters.
std::string PadCut(std::string_view s, size_t width);
// PadCut into out, reusing its storage (s may be a part of out). Inline: a
// record rewritten at its own width is a copy of a known few bytes.
inline void PadCutTo(std::string& out, std::string_view s, size_t width) {
  const size_t n = s.size() < width ? s.size() : width;
  if (out.size() == width) {
    // in place (MoveBytes copes with s inside out)
    MoveBytes(out.data(), s.data(), n);
    FillBlanks(out.data() + n, width - n);
    return;
  }
  out.assign(s.data(), n);  // assign copes with s inside out
  out.resize(width, ' ');
}
// out becomes width blanks, in its own storage.
inline void BlankTo(std::string& out, size_t width) {
  if (out.size() != width) out.resize(width);
  std::memset(out.data(), ' ', width);
}
// PadCut of the parts one after another, written into out's storage (a part
// may be a piece of out itself).
template <size_t N>
[[gnu::always_inline]] inline void PadCutJoinTo(std::string& out, size_t width, const std::string_view (&parts)[N]) {
  const auto lo = reinterpret_cast<uintptr_t>(out.data());
  const auto hi = lo + out.capacity();
  // the parts are few and known: the loops are laid out part by part
#pragma GCC unroll 8
  for (std::string_view s : parts) {
    const auto at = reinterpret_cast<uintptr_t>(s.data());
    if (!s.empty() && at < hi && at + s.size() > lo) {
      std::string joined;
      for (std::string_view t : parts) joined += t;
      PadCutTo(out, joined, width);
      return;
    }
  }
  BlankTo(out, width);
  char* p = out.data();
  size_t n = 0;
#pragma GCC unroll 8
  for (std::string_view s : parts) {
    const size_t k = s.size() < width - n ? s.size() : width - n;
    MoveBytes(p + n, s.data(), k);
    n += k;
  }
}
std::string Blanks(size_t n);
// MID$(s, start, len): 1-based; out-of-range parts are empty.
std::string Mid(std::string_view s, size_t start, size_t len = std::string::npos);
std::string Left(std::string_view s, size_t n);
// Mid and Left as views into s, for reading without a copy.
inline std::string_view MidView(std::string_view s, size_t start, size_t len = std::string::npos) {
  if (start < 1 || start > s.size()) return {};
  const size_t n = s.size() - (start - 1);
  return std::string_view(s.data() + (start - 1), len < n ? len : n);
}
inline std::string_view LeftView(std::string_view s, size_t n) { return std::string_view(s.data(), n < s.size() ? n : s.size()); }
std::string Right(std::string_view s, size_t n);
// INSTR(start, s, what): 1-based position or 0.
size_t Instr(size_t start, std::string_view s, std::string_view what);
// Character at a 1-based column, or a blank past the end.
inline char At(std::string_view s, size_t col) { return col - 1 < s.size() ? s[col - 1] : ' '; }
// INSTR(start, s, c) for one character: the search is usually a few columns
// long, too short for the library's vector search to pay.
inline size_t InstrChar(size_t start, std::string_view s, char c) {
  if (start < 1) start = 1;
  if (start > s.size()) return 0;
  const size_t end = s.size() < start + 15 ? s.size() : start + 15;
  for (size_t i = start - 1; i < end; ++i)
    if (s[i] == c) return i + 1;
  if (end >= s.size()) return 0;
  const void* p = std::memchr(s.data() + end, c, s.size() - end);
  return p ? static_cast<size_t>(static_cast<const char*>(p) - s.data()) + 1 : 0;
}
// s = v in s's own storage; cheaper than assign, whose general replace is
// made for overlapping pieces (v may still be a part of s).
[[gnu::always_inline]] inline void AssignTo(std::string& s, std::string_view v) {
  const auto at = reinterpret_cast<uintptr_t>(v.data()), lo = reinterpret_cast<uintptr_t>(s.data());
  if (at < lo + s.capacity() + 1 && at + v.size() > lo) {
    s.assign(v.data(), v.size());
  } else if (v.size() <= s.size()) {
    // no longer than before: copied over, then cut (a cut is only a new length)
    MoveBytes(s.data(), v.data(), v.size());
    s.resize(v.size());
  } else {
    s.clear();
    s.append(v.data(), v.size());
  }
}

// s = a string literal, which is never a part of s: to a text of the same
// length, as the labels of received lines are, it is one small copy.
template <size_t N>
[[gnu::always_inline]] inline void AssignLiteral(std::string& s, const char (&lit)[N]) {
  if (s.size() == N - 1) {
    std::memcpy(s.data(), lit, N - 1);
  } else {
    s.assign(lit, N - 1);
  }
}

// Columns a..b (1-based, inclusive) of a record; blanks past its end.
std::string Cols(std::string_view rec, size_t a, size_t b);
// Val(Cols(rec, a, b)) without the copy: a field of plain digits (with one
// point at most) is read directly, anything else goes through Val.
double ColsVal(std::string_view rec, size_t a, size_t b);
// The general case of PutCols below: the record grows, or the text is a part of it.
void PutColsGrowing(std::string& rec, size_t c, std::string_view text, size_t width);
// Writes text into a record from column c (1-based), growing it with blanks if
// needed, but never past width (0 = no limit).
inline void PutCols(std::string& rec, size_t c, std::string_view text, size_t width = 0) {
  // text from elsewhere that falls inside the record as it is: a plain copy
  const size_t end = c - 1 + text.size();
  const auto at = reinterpret_cast<uintptr_t>(text.data()), lo = reinterpret_cast<uintptr_t>(rec.data());
  if (c >= 1 && end <= rec.size() && (width == 0 || end <= width) &&
      (at >= lo + rec.capacity() + 1 || at + text.size() <= lo)) {
    MoveBytes(rec.data() + (c - 1), text.data(), text.size());
    return;
  }
  PutColsGrowing(rec, c, text, width);
}

// Two digits with a leading zero.
std::string Two(int n);

}  // namespace trov

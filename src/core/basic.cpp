/*
 * Reads and prints numbers by BASIC's rules and gives 1-based column access to fixed-width text
 * records. Nothing here keeps state, and columns outside a record read as blanks, so a field of a
 * short record can be read without a length check. ColsVal reads plain fields itself and hands the
 * others to Cols and Val, which together define the result it must match. PutColsGrowing is the
 * slow half of the header's inline PutCols.
 */
#include "core/basic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace trov {

bool IsNumberText(std::string_view s, double* value) {
  // Trim takes off blanks but not tabs. A blank inside the text fails the test below, so "1 2" is
  // refused although Val would read it as 12.
  std::string t = Trim(s);
  size_t i = 0, digits = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  }
  // No digits refuses "", "-" and "."; leftover text refuses "5x" and also "1E3", which Val
  // accepts. On refusal *value is left as it was.
  if (digits == 0 || i != t.size()) return false;
  if (value) *value = Val(t);
  return true;
}

double Val(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  bool digits = false, point = false;
  while (i < s.size()) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      num += c;
      digits = true;
    } else if (c == '.' && !point) {
      num += c;
      // A second point ends the number, so "1.2.3" reads as 1.2.
      point = true;
    } else if (c == ' ') {
      // blanks inside a number are skipped, as the BASIC reader does
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  // exponent
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    // D exponents are rewritten with e, the form strtod understands.
    std::string ex = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex += s[j++];
    size_t k = j;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ex += s[k++];
    // An exponent counts only with one to three digits: "1E" reads as 1, and "5E1234" as 5.
    if (k > j && k - j <= 3) num += ex;
  }
  double v = std::strtod(num.c_str(), nullptr);
  // An overflow such as "1E999" becomes infinity in strtod and is returned as 0.
  if (!std::isfinite(v)) return 0;
  return v;
}

double Int(double x) { return std::floor(x); }

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
double Cint(double x) { return std::nearbyint(x); }

std::string NumText(double x) {
  float f = static_cast<float>(x);
  if (!std::isfinite(f)) return " 0";
  if (f == 0) return " 0";
  std::string sign = f < 0 ? "-" : " ";
  double a = std::fabs(static_cast<double>(f));
  // 7 significant digits
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", a);
  // buf: d.dddddde[+-]XX
  std::string m(buf);
  size_t epos = m.find('e');
  int exp10 = std::atoi(m.c_str() + epos + 1);
  // 64 prints as "6.400000e+01", which gives digits "6400000", cut below to "64", and exp10 1.
  std::string digits = m.substr(0, 1) + m.substr(2, epos - 2);  // 7 digits
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // The last test counts the places a plain form would need. .00125 needs 3 + 3 - 1 = 5 and stays
  // plain; .001234567 needs 9 and becomes 1.234567E-03.
  if (exp10 >= 7 || exp10 < -7 || (exp10 < 0 && static_cast<int>(digits.size()) - exp10 - 1 > 7)) {
    // exponent form: d.dddE+XX
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    out += eb;
  } else if (exp10 < 0) {
    out = "." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
  } else {
    size_t intLen = static_cast<size_t>(exp10) + 1;
    // Zeros dropped above are put back before the point: 6400 has digits "64" and intLen 4. For
    // 12.5, "125" is split after two digits.
    if (digits.size() <= intLen) {
      out = digits + std::string(intLen - digits.size(), '0');
    } else {
      out = digits.substr(0, intLen) + "." + digits.substr(intLen);
    }
  }
  return sign + out;
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}



std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }


std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string PadCut(std::string_view s, size_t width) {
  std::string r(s.substr(0, std::min(s.size(), width)));
  r.resize(width, ' ');
  return r;
}

std::string Blanks(size_t n) { return std::string(n, ' '); }

std::string Mid(std::string_view s, size_t start, size_t len) { return std::string(MidView(s, start, len)); }

std::string Left(std::string_view s, size_t n) { return std::string(LeftView(s, n)); }

std::string Right(std::string_view s, size_t n) {
  if (n >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - n));
}

size_t Instr(size_t start, std::string_view s, std::string_view what) {
  if (start < 1) start = 1;
  if (start > s.size() + 1) return 0;
  // An empty search text is found at start itself, but not past the end, so an empty s gives 0.
  if (what.empty()) return start <= s.size() ? start : 0;
  size_t p = what.size() == 1 ? s.find(what[0], start - 1) : s.find(what, start - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string Cols(std::string_view rec, size_t a, size_t b) {
  if (b < a) return {};
  std::string r(b - a + 1, ' ');
  // the columns the record has; column 0 and those past its end stay blank
  const size_t first = std::max<size_t>(a, 1), last = std::min(b, rec.size());
  // The offset first - a keeps columns aligned. Columns 4 to 8 of a five-character record give its
  // last two characters and three blanks.
  if (first <= last) rec.substr(first - 1, last - first + 1).copy(r.data() + (first - a), last - first + 1);
  return r;
}

double ColsVal(std::string_view rec, size_t a, size_t b) {
  if (a >= 1 && b >= a && b <= rec.size()) {
    // Up to 15 digits and their power of ten are exact in a double, and the
    // division rounds the true quotient once, as the full reader rounds the
    // decimal: the same value.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    uint64_t m = 0;
    // places stays -1 until the point is met, then counts the digits after it: "45.50" gives m
    // 4550 and places 2, so 45.5.
    int digits = 0, places = -1;
    bool plain = true;
    for (char c : rec.substr(a - 1, b - a + 1)) {
      if (c >= '0' && c <= '9') {
        m = m * 10 + static_cast<uint64_t>(c - '0');
        ++digits;
        if (places >= 0) ++places;
      } else if (c == '.' && places < 0) {
        places = 0;
      } else {
        plain = false;
        break;
      }
    }
    // A sign, a blank or a second point has cleared plain, and Val takes over. With very many
    // digits m may have wrapped, but it is then not used.
    if (plain && digits > 0 && digits <= 15)
      return places > 0 ? static_cast<double>(m) / kTens[places] : static_cast<double>(m);
  }
  return Val(Cols(rec, a, b));
}

void PutColsGrowing(std::string& rec, size_t c, std::string_view text, size_t width) {
  if (c < 1) return;
  size_t end = c - 1 + text.size();
  if (width && end > width) end = width;
  // Covers empty text and a start column beyond width; the record is not even padded.
  if (end <= c - 1) return;
  const auto at = reinterpret_cast<uintptr_t>(text.data()), lo = reinterpret_cast<uintptr_t>(rec.data());
  if (at >= lo + rec.capacity() + 1 || at + text.size() <= lo) {
    // the usual case, text from elsewhere: one copy
    if (rec.size() < end) rec.resize(end, ' ');
    MoveBytes(rec.data() + (c - 1), text.data(), end - (c - 1));
    return;
  }
  if (rec.size() < end) rec.resize(end, ' ');
  for (size_t i = c - 1; i < end; ++i) rec[i] = text[i - (c - 1)];
}

std::string Two(int n) {
  // Other values keep their full length: 123 gives "123" and -5 gives "-5".
  if (n >= 0 && n <= 99) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace trov

#include "platform/escapes.h"

#include <cstdio>

#include <cctype>
#include <string>

namespace trov {

// On false, out holds what was decoded before the bad escape. It is cleared first, so it must not
// be the same string as in.
bool Unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      *out += in[i];
      continue;
    }
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case 'r': *out += '\r'; break;
      case 'n': *out += '\n'; break;
      case 't': *out += '\t'; break;
      case '\\': *out += '\\'; break;
      case 'x': {
        std::string hex = in.substr(i + 1, 2);
        // Both digits are checked first because stoi would also take a sign or a blank, or throw.
        if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[1])))
          return false;
        *out += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

namespace {
// Bytes below blank and DEL as \xNN; with all, the bytes above DEL too and
// the backslash left as it is.
std::string EscapeBytes(const std::string& in, bool all) {
  std::string esc;
  for (char ch : in) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' && !all) {
      esc += "\\\\";
    } else if (c < 32 || c == 127 || (all && c > 127)) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      esc += b;
    } else {
      esc += ch;
    }
  }
  return esc;
}
}  // namespace

std::string Escape(const std::string& in) { return EscapeBytes(in, false); }

std::string Printable(const std::string& in) { return EscapeBytes(in, true); }

}  // namespace trov

// Text with the escapes \r \n \t \\ and \xNN, as scripts and traffic files
// write what arrives on a port.
#pragma once

#include <string>

namespace trov {

// False for a bad or unfinished escape.
bool Unescape(const std::string& in, std::string* out);
// The other way: backslash and the bytes below blank (and DEL) as escapes.
std::string Escape(const std::string& in);
// Text safe for a terminal or a log: every byte outside printable ASCII as
// \xNN (DOS paths keep their backslashes).
std::string Printable(const std::string& in);

}  // namespace trov

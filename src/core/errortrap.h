// The central error trap: serial faults are shown and retried, file faults
// are reported with the file name and skipped, anything else ends the
// program with a diagnostic dump.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trov {

struct Station;

enum class TrapAction { Retry, Continue, Stop };

// A fault with no recovery; the main loop turns it into the diagnostic stop.
struct FatalError {
  int code;
  std::string what;
};

// A notice for the 21 columns at the right of row 1: the label and what the
// port opens, shortened to its last name or its end when it does not fit.
std::string PortNotice(const std::string& label, const std::string& target);
// The row-1 notice of a port that is gone: "I/O-glitch-/dev/ttyS0", or
// "  I/O-glitch-COM1:" when what the port opens is not known.
std::string PortDownNotice(const std::string& portName, const std::string& target);

// The general trap (installed for the whole run after the screen is chosen).
TrapAction Trap(Station& st, int code, const std::string& detail = "");
// The dump and the end of the program; does not return.
[[noreturn]] void DiagnosticStop(Station& st, int code, const std::string& what = "");

// File operations through the trap: the name is remembered for the message,
// a failure is reported and nullopt / false returned so the caller goes on.
std::optional<std::vector<std::string>> TrapReadLines(Station& st, const std::string& dosName);
bool TrapWriteFile(Station& st, const std::string& dosName, const std::string& content,
                   bool durable = true, int* error = nullptr);
bool TrapAppendFile(Station& st, const std::string& dosName, const std::string& content);

}  // namespace trov

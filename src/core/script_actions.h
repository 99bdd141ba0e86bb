// Named operator actions a scenario script can invoke with "do NAME [ARG]",
// for commands whose keys are not wired yet and for tests.
#pragma once

#include <string>

namespace trov {

struct Station;

bool IsScriptAction(const std::string& name);
// Runs the action; false with a reason when the argument is bad.
bool RunScriptAction(Station& st, const std::string& name, const std::string& arg,
                     std::string* error);

}  // namespace trov

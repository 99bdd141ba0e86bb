// Terminal mode: the operator talks to the TNC or the instrument directly.
#pragma once

#include <string>

namespace trov {

struct Station;

void TncTerminal(Station& st, const std::string& heading);

}  // namespace trov

#include "tnc/terminal.h"

#include "core/station.h"

namespace trov {

// Terminal mode is not built yet: a connect notice only keeps its heading.
void TncTerminal(Station& st, const std::string& heading) { st.tnc.TerminalHeading = heading; }

}  // namespace trov

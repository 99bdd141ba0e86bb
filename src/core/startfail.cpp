#include "core/startfail.h"

#include <cstdio>

#include "core/station.h"
#include "platform/escapes.h"

namespace trov {

void HoldScreen(Platform& pf) {
  if (pf.Headless()) return;
  while (pf.ReadKey()) {
  }
  // each wait blocks until a key, the window's close or the time-out
  while (pf.Running() && !pf.CloseRequested() && !pf.KeyWaiting()) pf.Wait(1.0);
}

void StartupFailure(Station& st, const std::string& reason, const std::string& detail, int code) {
  // names from a file may hold any byte: none goes to the terminal raw
  std::fprintf(stderr, "trov: %s: %s\n", Printable(reason).c_str(), Printable(detail).c_str());
  if (!st.pf.Headless()) {
    st.At(3, 1, "Press a key to close.");
    HoldScreen(st.pf);
  }
  throw ProgramExit{code};
}

}  // namespace trov

#include "ui/keys.h"

#include "core/basic.h"
#include "core/station.h"
#include "map/cursor.h"

namespace trov {

// The command keys are not wired yet: a key is noted as the last command key
// and its time kept for the screen saver; the cursor readout held back while
// keys were coming is written once they stop.
void HandleKey(Station& st) {
  auto k = st.pf.ReadKey();
  if (st.view.InfoBoxPending && st.Clock() - st.ui.KeyTime > 0.1) DrawCursor(st);
  if (!k) return;
  st.ui.CommandKey = Upper(*k);
  st.ui.ScanCode = k->size() > 1 ? k->substr(1, 1) : "";
  st.ui.KeyTime = st.Clock();
}

}  // namespace trov

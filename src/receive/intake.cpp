#include "receive/intake.h"

#include "core/station.h"
#include "tnc/tnc.h"

namespace trov {

// Line decoding is not built yet: lines are read and dropped.
void ProcessTncInput(Station& st) {
  while (st.tncPort.Waiting() > 0) st.rx.LastLine = ReadTncLine(st, 1);
}

}  // namespace trov

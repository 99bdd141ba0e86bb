#include "receive/report.h"

#include "core/station.h"

namespace trov {

void StoreReportFromMovementCheck(Station& st) {
  if (st.t.PIndex >= 0 && st.t.PIndex <= kMaxP) st.t.PList[static_cast<size_t>(st.t.PIndex)] = st.t.NewRec;
}

}  // namespace trov

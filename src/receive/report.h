// Position and object report decoding and the store-report routine.
#pragma once

namespace trov {

struct Station;

// Stores NewRec for PIndex starting at the movement check (the own record
// from an instrument).
void StoreReportFromMovementCheck(Station& st);

}  // namespace trov

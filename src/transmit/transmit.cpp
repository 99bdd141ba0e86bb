#include "transmit/transmit.h"

#include "core/station.h"

namespace trov {

// The scheduler and the queries are not built yet.
void TransmitCycle(Station&) {}
void SendingNotice(Station&) {}
void RescheduleForQuery(Station&, double) {}
void UpdateStatusRow1(Station&) {}

}  // namespace trov

#include "core/station.h"
#include "transmit/transmit.h"

namespace trov {

// Queries and the new-text echo are not built yet.
bool HandleQuery(Station&) { return false; }
void EchoNewText(Station&) {}

}  // namespace trov

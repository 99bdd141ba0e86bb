#include "receive/messages.h"

#include "core/station.h"

namespace trov {

// Message handling is built with the message traffic; until then a message
// line only keeps its "Msg:" label.
void ReceiveMessage(Station&) {}

}  // namespace trov

// Message traffic in monitored packets.
#pragma once

namespace trov {

struct Station;

// A message line (information column 10 is ":"), with the line in RxLine,
// the colon at InfoPos and the sender's key in FromKey.
void ReceiveMessage(Station& st);

}  // namespace trov

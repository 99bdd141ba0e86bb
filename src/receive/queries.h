// Special packets: DGPS corrections passed on to the GPS receiver, and the
// operator's ping and weather query. (The queries heard from others and the
// new-text echo are declared in transmit/transmit.h.)
#pragma once

#include <string_view>

namespace trov {

struct Station;

// A packet to a "DGPS" destination: the notice, the correction data to the
// instrument port, and whether the packet counts as protocol traffic.
bool DgpsPacket(Station& st, std::string_view info);
// OPERATIONS Ping: a test packet, only while transmission is on.
void SendPing(Station& st);
// WX Query: asks the weather stations to report, even with transmission off.
void SendWxQuery(Station& st);

}  // namespace trov

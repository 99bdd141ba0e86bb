// An instrument port served by gpsd: "gpsd:HOST:PORT", the standard port
// 2947 when it is left out.
#pragma once

#include <memory>
#include <string>

#include "platform/serial.h"

namespace trov {

class Clock;

// Connects to gpsd, asks it to watch with NMEA, and passes on the NMEA
// sentences, each ending in CR LF, exactly as a GPS on a serial line sends
// them. Null (and error set) when gpsd cannot be reached; the port link then
// tries again, as for the other TCP ports.
std::unique_ptr<SerialPort> OpenGpsdPort(const std::string& hostPort, size_t bufferSize, Clock& clock,
                                         std::string* error);

// The stream gpsd sends, over any byte link: NMEA sentences passed on,
// everything else left out, nothing written through.
std::unique_ptr<SerialPort> GpsdStream(std::unique_ptr<SerialPort> link, size_t bufferSize);

// "HOST:PORT" of a gpsd target: localhost and 2947 where they are left out.
std::string GpsdAddress(const std::string& hostPort);

}  // namespace trov

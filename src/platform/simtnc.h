// The simulated TNC: answers the command set the station uses, records what
// it transmits, and plays a monitor traffic file on the station's clock.
#pragma once

#include <memory>
#include <string>

#include "platform/serial.h"

namespace trov {

class Clock;

// "sim:FILE[,speed=N]" opens a simulated TNC playing FILE.
std::unique_ptr<SerialPort> MakeSimTncPort(const std::string& arg, size_t bufferSize, Clock& clock,
                                           std::string* error);

}  // namespace trov

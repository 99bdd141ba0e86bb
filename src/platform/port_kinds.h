// Port kinds that live outside the platform layer register their prefix and
// opener here, each in its own folder; OpenSerialSpec asks them first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial.h"

namespace trov {

using PortKindOpener = std::function<std::unique_ptr<SerialPort>(
    const std::string& target, int baud, size_t bufferSize, Clock& clock, std::string* error)>;

struct PortKind {
  std::string prefix;  // "wav:" ...
  PortKindOpener open;
};

void AddModemPortKinds(std::vector<PortKind>& kinds);  // src/tnc/modem_port.cpp

// The kind TARGET names by its prefix, or null.
const PortKind* FindPortKind(const std::string& target);

}  // namespace trov

#include "platform/simtnc.h"

namespace trov {

// Not built yet.
std::unique_ptr<SerialPort> MakeSimTncPort(const std::string&, size_t, Clock&, std::string* error) {
  if (error) *error = "simulated TNC not available";
  return nullptr;
}

}  // namespace trov

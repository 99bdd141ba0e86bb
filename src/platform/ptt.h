// Keying a transmitter: the RTS or DTR line of a serial port, or the GPIO of
// the common USB sound interfaces (C-Media CM108 and kin) through hidraw.
#pragma once

#include <memory>
#include <string>

namespace trov {

class Ptt {
 public:
  virtual ~Ptt() = default;
  // Keys or unkeys; false with the reason when the line could not be set.
  virtual bool Set(bool keyed, std::string* error) = 0;
};

// "rts:DEVICE", "dtr:DEVICE", "cm108[:HIDRAW][:GPIO]" (the first C-Media
// hidraw device and GPIO 3 when left out) or "none"/"" (VOX: no keying, a
// null result and no error). The line is set unkeyed on opening. Null with
// the reason when the device cannot be opened or its line cannot be set.
std::unique_ptr<Ptt> OpenPtt(const std::string& how, std::string* error);

// The hidraw device of the first C-Media USB sound interface, or "".
std::string FindCm108Hidraw();

// The 5 bytes written to a CM108's hidraw device to set GPIO (1-8) to STATE.
std::string Cm108Report(int gpio, bool state);

}  // namespace trov

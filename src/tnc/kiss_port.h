// A KISS TNC (a serial one, or a software modem's TCP port) behind the text
// TNC the station drives: frames heard become monitor lines, converse lines
// and the beacon go out as UI frames.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/text_tnc.h"
#include "tnc/kiss.h"

namespace trov {

class Clock;

class KissPort : public TextTncPort {
 public:
  KissPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
           Clock& clock);
  // Frames shown, and frames dropped by reason.
  long Shown() const { return shown_; }
  long Dropped() const;
  std::string LinkStatus() const override;

 protected:
  void FromTransport(std::string_view bytes) override;
  void Transmit(const Transmission& t) override;

 private:
  KissDecoder decoder_;
  long shown_ = 0;
  std::map<std::string, long> dropped_;
};

// "kiss:DEVICE[,baud]" or "kiss-tcp:HOST:PORT".
std::unique_ptr<SerialPort> OpenKissPort(const std::string& target, int baud, size_t bufferSize,
                                         Clock& clock, std::string* error);

}  // namespace trov

// A KISS TNC (a serial one, or a software modem's TCP port) behind the text
// TNC the station drives: frames heard become monitor lines, converse lines
// and the beacon go out as UI frames.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_tnc.h"
#include "tnc/kiss.h"

namespace trov {

class Clock;

// What every link that carries AX.25 frames does the same way: a frame
// heard becomes a monitor line (or is dropped and counted by its reason), a
// packet to send becomes a UI frame.
class FrameLink {
 public:
  // The monitor line of FRAME; false when it was dropped.
  bool Heard(std::string_view frame, std::string* line);
  // The UI frame for T; false (counted as unsendable) when a call cannot be carried.
  bool ToSend(const Transmission& t, std::string* frame);
  // A frame dropped before it reached here.
  void Drop(const std::string& why) { ++dropped_[why]; }
  long Shown() const { return shown_; }
  long Dropped() const;
  // " shown=N dropped=N reason=N ..." with EXTRA dropped frames counted in.
  std::string Status(long extraDropped = 0, const std::string& extraText = "") const;

 private:
  long shown_ = 0;
  std::map<std::string, long> dropped_;
};

class KissPort : public TextTncPort {
 public:
  KissPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
           Clock& clock);
  // Frames shown, and frames dropped by reason.
  long Shown() const { return frames_.Shown(); }
  long Dropped() const { return frames_.Dropped() + decoder_.BadFrames(); }
  std::string LinkStatus() const override;

 protected:
  void FromTransport(std::string_view bytes) override;
  void Transmit(const Transmission& t) override;

 private:
  KissDecoder decoder_;
  FrameLink frames_;
};

// "kiss:DEVICE[,baud]" or "kiss-tcp:HOST:PORT".
std::unique_ptr<SerialPort> OpenKissPort(const std::string& target, int baud, size_t bufferSize,
                                         Clock& clock, std::string* error);

}  // namespace trov

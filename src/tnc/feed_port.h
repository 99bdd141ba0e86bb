// A network feed: a server that relays the network's traffic as monitor
// lines. The station's TNC commands stay here; the server gets the login
// line and, with ",tx", one monitor-format line per converse line.
#pragma once

#include <memory>
#include <string>

#include "platform/text_tnc.h"

namespace trov {

class Clock;

class FeedPort : public TextTncPort {
 public:
  FeedPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
           Clock& clock, std::string login, bool tx);
  bool Pump() override;
  std::string LinkStatus() const override;
  std::string TakeNotice() override;
  std::string StandingNotice() const override { return tx_ ? std::string() : kReceiveOnly; }
  static constexpr const char* kReceiveOnly = " *Feed: receive only*";

 protected:
  void FromTransport(std::string_view bytes) override;
  void Transmit(const Transmission& t) override;

 private:
  void LoginWhenReady();

  std::string login_;
  bool tx_;
  bool loggedIn_ = false;
  std::string line_;
  bool longLine_ = false;
  long shown_ = 0, comments_ = 0, tooLong_ = 0, dropped_ = 0, sent_ = 0;
  std::string notice_;
};

// "tcp:HOST:PORT,login=TEXT[,tx]" ("{CALL}" in TEXT is the station's call;
// "login=@FILE" takes the first line of FILE).
std::unique_ptr<SerialPort> OpenFeedPort(const std::string& target, size_t bufferSize, Clock& clock,
                                         std::string* error);

}  // namespace trov

// The text TNC as the station drives it: command mode with its "cmd:" prompt,
// MYCALL, the unproto destination and path, the beacon text and period, and
// converse mode, where each line is one packet. Every link that is not a real
// text TNC (the simulated TNC, the channel, the KISS adapter, the network
// feed) wraps one of these around whatever its transport carries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"

namespace trov {

// One packet the TNC sends: from MYCALL to the unproto destination over its path.
struct Transmission {
  double at = 0;         // seconds since the start
  std::string unproto;   // destination and path, e.g. "TROV VIA RELAY"
  std::string text;
  std::string from;      // MYCALL when it went out
  bool beacon = false;   // the "BT" text sent on the beacon period
};

// The packet as a monitor line: FROM>DEST,PATH:text (without the path when asked).
std::string MonitorText(const Transmission& t, bool withPath);

// The digipeater calls of "DEST VIA A,B" (or "DEST V A B"); the destination in *dest.
std::vector<std::string> SplitUnproto(const std::string& unproto, std::string* dest);

class TextTnc {
 public:
  using Sender = std::function<void(const Transmission&)>;
  // Where converse lines and beacons go.
  void OnSend(Sender s) { send_ = std::move(s); }

  // Bytes from the station at elapsed seconds since the start.
  void Receive(std::string_view bytes, double elapsed);
  // Sends the beacon text when its period has run out (B E n: every n x 10 s).
  void Tick(double elapsed);
  // A packet heard now, printed as one monitor line.
  void Hear(const std::string& line) { Print(line + LineEnd()); }
  // What the TNC has printed since the last call.
  std::string TakeOutput();

  bool Converse() const { return converse_; }
  const std::string& Unproto() const { return unproto_; }
  const std::string& MyCall() const { return mycall_; }
  bool MyCallSet() const { return mycallSet_; }
  const std::string& BeaconText() const { return btext_; }
  int BeaconEvery() const { return beaconEvery_; }
  // Every command line taken in command mode, as typed (the last kMaxCommands).
  const std::vector<std::string>& Commands() const { return commands_; }
  static constexpr size_t kMaxCommands = 1000;

 private:
  void Command(const std::string& line, double elapsed);
  void Print(const std::string& text);
  std::string LineEnd() const { return autoLf_ ? "\r\n" : "\r"; }
  void Send(const std::string& text, double elapsed, bool beacon);

  Sender send_;
  bool converse_ = false;
  bool echo_ = true;
  bool autoLf_ = true;
  bool mycallSet_ = false;
  std::string unproto_ = "CQ";
  std::string mycall_ = "NOCALL";
  std::string btext_;
  int beaconEvery_ = 0;
  double lastBeacon_ = 0;
  std::string line_;
  std::string out_;
  std::vector<std::string> commands_;
};

// The text TNC of one link, kept for the whole run under its name: a link
// that drops and comes back finds MYCALL, the path and converse mode as the
// station left them, as a real TNC would keep them.
std::shared_ptr<TextTnc> LinkTnc(const std::string& name);

// A port that plays the text TNC towards the station and carries its packets
// over a byte transport (a device, a TCP connection). The kinds differ only
// in what the transport carries.
class TextTncPort : public SerialPort {
 public:
  TextTncPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
              Clock& clock);
  ~TextTncPort() override;
  bool Pump() override;
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  void ReadInto(std::string& out, int n) override { rx_.TakeInto(out, n); }
  bool Write(std::string_view text) override;
  int PollFd() const override { return transport_->PollFd(); }
  LineDrops Drops() const override { return rx_.Drops(); }
  bool TakeCut() override { return rx_.TakeCut(); }
  std::string FailReason() const override { return transport_->FailReason(); }
  bool Ready() const override { return transport_->Ready(); }
  TextTnc& Tnc() { return *tnc_; }

 protected:
  // What the transport brought.
  virtual void FromTransport(std::string_view bytes) = 0;
  // One packet to send.
  virtual void Transmit(const Transmission& t) = 0;
  // Writes to the transport; a failure fails the port.
  void SendRaw(std::string_view bytes) {
    if (!transport_->Write(bytes)) ok_ = false;
  }
  // A packet heard, as one monitor line to the station.
  void Hear(const std::string& line) { tnc_->Hear(line); }
  double Now() const;

 private:
  void Collect();

  std::unique_ptr<SerialPort> transport_;
  std::shared_ptr<TextTnc> tnc_;
  RxBuffer rx_;
  Clock& clock_;
  bool ok_ = true;
};

}  // namespace trov

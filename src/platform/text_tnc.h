// The text TNC as the station drives it: command mode with its "cmd:" prompt,
// MYCALL, the unproto destination and path, the beacon text and period, and
// converse mode, where each line is one packet. Every link that is not a real
// text TNC (the simulated TNC, the channel, the KISS adapter, the network
// feed) wraps one of these around whatever its transport carries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trov {

// One packet the TNC sends: from MYCALL to the unproto destination over its path.
struct Transmission {
  double at = 0;         // seconds since the start
  std::string unproto;   // destination and path, e.g. "TROV VIA RELAY"
  std::string text;
  std::string from;      // MYCALL when it went out
  bool beacon = false;   // the "BT" text sent on the beacon period
};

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

}  // namespace trov

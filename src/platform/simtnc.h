// The simulated TNC: the text TNC that records what it transmits in converse
// mode and prints monitored packets from a traffic file at their times. The
// same engine serves the "sim:" port kind and the stand-alone tool that offers
// it on a pseudo-terminal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial.h"
#include "platform/text_tnc.h"

namespace trov {

class Clock;

// One monitored line and the second (from the start) at which it is printed.
struct TrafficLine {
  double at = 0;
  std::string text;
};

// Traffic file: "SECONDS LINE" per line; blank lines and lines starting "#"
// are skipped; \r \n \t \\ \xNN escapes in LINE stand for those bytes.
bool ParseTraffic(const std::string& content, std::vector<TrafficLine>* out, std::string* error);

// Plays traffic lines at their times; "{TIME}" in a line becomes the DDHHMM
// the stamp gives, so recorded traffic carries the time it is played at.
class TrafficPlayer {
 public:
  TrafficPlayer(std::vector<TrafficLine> traffic = {}, double speed = 1)
      : traffic_(std::move(traffic)), speed_(speed > 0 ? speed : 1) {}
  void SetStamp(std::function<std::string()> stamp) { stamp_ = std::move(stamp); }
  // The lines due by elapsed seconds since the start (speed > 1 plays faster).
  std::vector<std::string> Due(double elapsed);
  bool Done() const { return next_ >= traffic_.size(); }

 private:
  std::vector<TrafficLine> traffic_;
  double speed_;
  size_t next_ = 0;
  std::function<std::string()> stamp_;
};

// Reads a traffic file; false with a message when it cannot.
bool LoadTraffic(const std::string& path, std::vector<TrafficLine>* out, std::string* error);

class SimTnc {
 public:
  // speed > 1 plays the traffic that many times faster; TNC is the text TNC it plays.
  SimTnc(std::vector<TrafficLine> traffic, double speed = 1,
         std::shared_ptr<TextTnc> tnc = std::make_shared<TextTnc>());
  ~SimTnc() { tnc_->OnSend(nullptr); }

  // Bytes from the station at elapsed seconds since the start.
  void Receive(std::string_view bytes, double elapsed) { tnc_->Receive(bytes, elapsed); }
  // Queues the traffic lines due by elapsed seconds since the start, and the beacon.
  void Advance(double elapsed);
  // A packet heard now, printed like the traffic.
  void Hear(const std::string& line) { tnc_->Hear(line); }
  // Gives the DDHHMM that a "{TIME}" in a traffic line stands for, so
  // recorded traffic carries the time it is played at.
  void SetStamp(std::function<std::string()> stamp) { player_.SetStamp(std::move(stamp)); }
  // What the TNC has printed since the last call.
  std::string TakeOutput() { return tnc_->TakeOutput(); }

  bool Converse() const { return tnc_->Converse(); }
  bool TrafficDone() const { return player_.Done(); }
  const std::string& Unproto() const { return tnc_->Unproto(); }
  const std::string& MyCall() const { return tnc_->MyCall(); }
  const std::string& BeaconText() const { return tnc_->BeaconText(); }
  const std::vector<Transmission>& Transmitted() const { return sent_; }
  // Every command line taken in command mode, as typed.
  const std::vector<std::string>& Commands() const { return tnc_->Commands(); }

 private:
  std::shared_ptr<TextTnc> tnc_;
  TrafficPlayer player_;
  std::vector<Transmission> sent_;
};

// A pseudo-terminal for a simulated TNC: the master for the TNC's side, and
// the slave held open, raw from the start, so nothing is echoed or changed
// before the station opens it. LINK, when given, is made a link to the slave.
struct SimPty {
  int master = -1;
  int keep = -1;
  std::string slave;
};
bool OpenSimPty(const std::string& link, SimPty* out, std::string* error);
void CloseSimPty(const SimPty& p, const std::string& link);
// DDHHMM of the local time, for "{TIME}" in traffic played in real time.
std::string LocalTimeStamp();

// "sim:FILE[,speed=N][,log=PATH][,channel=HOST:PORT]" opens a simulated TNC
// playing FILE from the moment it is opened; with log, every transmitted
// packet is appended to PATH; with channel, it joins that channel's radio
// port (tools/channel --radio), sending its packets there and hearing the
// others'. FILE may be left out when it joins a channel.
std::unique_ptr<SerialPort> MakeSimTncPort(const std::string& arg, size_t bufferSize, Clock& clock,
                                           std::string* error);

}  // namespace trov

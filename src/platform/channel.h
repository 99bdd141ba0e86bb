// One simulated radio channel shared by several stations. Each member is a
// station's TNC: either a text TNC kept here (the station reaches it on a
// pseudo-terminal or a TCP connection) or a simulated TNC of its own that
// sends and hears monitor lines (the "sim:" port kind joined to the channel).
// Every packet one member sends is heard by all the others; the channel may
// play one digipeater, whose repeated copy everyone hears with a "*".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simtnc.h"
#include "platform/text_tnc.h"

namespace trov {

class Channel {
 public:
  // DIGI: the call or alias of the digipeater the channel plays ("" for none).
  explicit Channel(std::string digi = "") : digi_(std::move(digi)) {}

  // A member whose text TNC is here; returns its id.
  int JoinTnc();
  // A member that sends and hears monitor lines.
  int JoinRadio();
  void Leave(int id) { members_.erase(id); }

  // Bytes from a member's station (commands, converse lines; or, for a
  // radio member, monitor lines of packets it sends).
  void Receive(int id, std::string_view bytes, double elapsed);
  // What a member's station is to get: its TNC's output and the packets heard.
  std::string TakeOutput(int id);
  // Beacons of the members' TNCs and the traffic due by ELAPSED.
  void Advance(double elapsed);
  // Traffic played into the channel beside the stations.
  void SetTraffic(std::vector<TrafficLine> traffic, double speed = 1);
  void SetStamp(std::function<std::string()> stamp) {
    stamp_ = stamp;
    player_.SetStamp(std::move(stamp));
  }
  // Packets on the air since the last call, as "SECONDS LINE" texts.
  std::vector<std::string> TakeAirLog();

  TextTnc* Tnc(int id);
  size_t Members() const { return members_.size(); }

 private:
  struct Member {
    std::unique_ptr<TextTnc> tnc;  // null for a radio member
    std::string pending;           // a radio member's partial line
    std::string out;
  };
  // A packet a member sent, as a monitor line.
  void OnAir(int from, const std::string& line, double elapsed);
  void HearAll(int except, const std::string& line);

  std::string digi_;
  std::map<int, Member> members_;
  int next_ = 1;
  TrafficPlayer player_;
  std::function<std::string()> stamp_;
  std::vector<std::string> air_;
};

}  // namespace trov

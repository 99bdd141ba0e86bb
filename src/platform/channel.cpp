/*
 * Carries monitor lines between the members of one radio channel. Bytes from a station go into its
 * text TNC or, for a radio member, are cut into lines; a packet sent either way is logged with its
 * time, passed to the other members and perhaps repeated by the digipeater. What radio members
 * hear gathers until their output is taken. The caller supplies the clock as elapsed seconds.
 */
#include "platform/channel.h"

#include <strings.h>

#include <cstdio>

namespace trov {

namespace {
constexpr size_t kMaxLine = 512;
// What waits for a member that never reads is bounded.
constexpr size_t kMaxOutput = 1 << 20;
}  // namespace

int Channel::JoinTnc() {
  // Ids start at 1 and are not reused, so 0 can stand for "no member" when a line excludes nobody.
  int id = next_++;
  Member& m = members_[id];
  m.tnc = std::make_unique<TextTnc>();
  // The callback keeps this channel's address, so the Channel must not move while the TNC lives.
  m.tnc->OnSend([this, id](const Transmission& t) { OnAir(id, MonitorText(t, true), t.at); });
  return id;
}

int Channel::JoinRadio() {
  int id = next_++;
  members_[id];
  return id;
}

TextTnc* Channel::Tnc(int id) {
  auto it = members_.find(id);
  return it == members_.end() ? nullptr : it->second.tnc.get();
}

void Channel::Receive(int id, std::string_view bytes, double elapsed) {
  auto it = members_.find(id);
  if (it == members_.end()) return;
  Member& m = it->second;
  if (m.tnc) {
    m.tnc->Receive(bytes, elapsed);
    return;
  }
  for (char c : bytes) {
    if (c != '\r' && c != '\n') {
      // Bytes past 512 are dropped, but the line end still sends what was kept.
      if (m.pending.size() < kMaxLine) m.pending += c;
      continue;
    }
    std::string line;
    line.swap(m.pending);
    // a packet is SOURCE>DEST...:text; anything else is not sent
    size_t gt = line.find('>'), colon = line.find(':');
    if (gt != std::string::npos && colon != std::string::npos && gt > 0 && gt < colon)
      OnAir(id, line, elapsed);
  }
}

std::string Channel::TakeOutput(int id) {
  auto it = members_.find(id);
  if (it == members_.end()) return {};
  Member& m = it->second;
  std::string s;
  s.swap(m.out);
  if (m.tnc) s += m.tnc->TakeOutput();
  return s;
}

void Channel::HearAll(int except, const std::string& line) {
  for (auto& [id, m] : members_) {
    if (id == except) continue;
    if (m.tnc) {
      m.tnc->Hear(line);
    } else if (m.out.size() + line.size() < kMaxOutput) {
      // A line that would overfill the buffer is dropped whole; the older ones stay.
      m.out += line + "\r\n";
    }
  }
}

void Channel::OnAir(int from, const std::string& line, double elapsed) {
  char at[32];
  std::snprintf(at, sizeof at, "%.2f ", elapsed);
  air_.push_back(at + line);
  HearAll(from, line);
  if (digi_.empty()) return;
  // the digipeater repeats a packet whose next hop it is; everyone hears
  // the copy, with a "*" after its call, the sender too
  size_t colon = line.find(':');
  size_t first = line.find(',');
  // A comma after the colon belongs to the text. For "A>B,C,D:hi" the hop is "C" and the copy
  // becomes "A>B,C*,D:hi".
  if (first == std::string::npos || first > colon) return;
  size_t end = line.find_first_of(",:", first + 1);
  std::string hop = line.substr(first + 1, end - first - 1);
  if (strcasecmp(hop.c_str(), digi_.c_str()) != 0) return;
  std::string copy = line.substr(0, end) + "*" + line.substr(end);
  std::snprintf(at, sizeof at, "%.2f ", elapsed);
  air_.push_back(at + copy);
  HearAll(0, copy);
}

void Channel::SetTraffic(std::vector<TrafficLine> traffic, double speed) {
  player_ = TrafficPlayer(std::move(traffic), speed);
  // The new player replaces the old one whole, so the stamp has to be given again.
  if (stamp_) player_.SetStamp(stamp_);
}

void Channel::Advance(double elapsed) {
  for (const auto& line : player_.Due(elapsed)) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f ", elapsed);
    air_.push_back(at + line);
    HearAll(0, line);
  }
  for (auto& [id, m] : members_)
    if (m.tnc) m.tnc->Tick(elapsed);
}

std::vector<std::string> Channel::TakeAirLog() {
  std::vector<std::string> a;
  a.swap(air_);
  return a;
}

}  // namespace trov

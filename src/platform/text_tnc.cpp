#include "platform/text_tnc.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/platform.h"
#include "tnc/ax25.h"

namespace trov {

namespace {
// A line longer than this is cut; the station's lines are far shorter.
constexpr size_t kMaxLine = 512;
// What the TNC prints waits here until taken; a reader that never takes it
// must not grow it without end.
constexpr size_t kMaxOutput = 1 << 20;

std::string UpperCopy(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimCopy(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}
bool IsPacketCall(std::string_view text) { return ParseAx25Call(text, nullptr); }
}  // namespace

// Blanks and commas separate alike, so "TROV VIA A,B", "TROV V A B" and "TROV A,B" all give TROV
// with the path A, B. The keyword counts only as the second word and only in capitals, which is
// why Command passes its upper-case copy.
std::vector<std::string> SplitUnproto(const std::string& unproto, std::string* dest) {
  std::vector<std::string> words;
  std::string w;
  for (char c : unproto) {
    if (c == ' ' || c == ',') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  if (dest) *dest = words.empty() ? "" : words[0];
  std::vector<std::string> path;
  for (size_t i = 1; i < words.size(); ++i) {
    if (i == 1 && (words[i] == "VIA" || words[i] == "V")) continue;
    path.push_back(words[i]);
  }
  return path;
}

std::string MonitorText(const Transmission& t, bool withPath) {
  std::string dest;
  std::vector<std::string> path = SplitUnproto(t.unproto, &dest);
  std::string s = t.from + ">" + dest;
  if (withPath)
    for (const auto& d : path) s += "," + d;
  return s + ":" + t.text;
}

void TextTnc::Print(const std::string& text) {
  // Text that would pass the limit is dropped whole, so no piece is left half printed.
  if (out_.size() + text.size() <= kMaxOutput) out_ += text;
}

std::string TextTnc::TakeOutput() {
  std::string s;
  s.swap(out_);
  return s;
}

void TextTnc::Send(const std::string& text, double elapsed, bool beacon) {
  // The call and path are copied as they stand now, so a later MYCALL or UNPROTO does not alter a
  // packet already recorded. With no callback set the packet is dropped.
  if (send_) send_(Transmission{elapsed, unproto_, text, mycall_, beacon});
}

void TextTnc::Tick(double elapsed) {
  if (beaconEvery_ <= 0 || btext_.empty()) return;
  // A period of 3 means 30 seconds. Because lastBeacon_ becomes the present time, a late Tick
  // sends one beacon and does not catch up on missed ones.
  if (elapsed - lastBeacon_ < beaconEvery_ * 10.0) return;
  lastBeacon_ = elapsed;
  Send(btext_, elapsed, true);
}

void TextTnc::Receive(std::string_view bytes, double elapsed) {
  for (char c : bytes) {
    if (c == '\x03') {  // Ctrl-C: command mode from anywhere
      converse_ = false;
      line_.clear();
      Print("\r\ncmd:");
      continue;
    }
    // CR alone ends a line; skipping LF keeps a CR LF pair from counting as two.
    if (c == '\n') continue;
    if (c != '\r') {
      if (line_.size() < kMaxLine) line_ += c;
      continue;
    }
    std::string line;
    line.swap(line_);
    // The mode is looked at for each line, so "CONV" and "hello" arriving in one write switch the
    // mode and then send "hello" as a packet. An empty line sends nothing in converse mode but
    // brings a new prompt in command mode.
    if (converse_) {
      if (!line.empty()) Send(line, elapsed, false);
    } else {
      Command(line, elapsed);
    }
  }
}

void TextTnc::Command(const std::string& line, double elapsed) {
  if (commands_.size() >= kMaxCommands) commands_.erase(commands_.begin());
  commands_.push_back(line);
  if (echo_) Print(line + "\r\n");
  const std::string t = TrimCopy(line);
  const size_t sp = t.find(' ');
  // For " un trov via a,b" the verb is "UN" and arg is "trov via a,b"; arg keeps its case for
  // texts, while uarg serves calls and keywords.
  const std::string verb = UpperCopy(t.substr(0, sp));
  const std::string arg = sp == std::string::npos ? "" : TrimCopy(t.substr(sp + 1));
  const std::string uarg = UpperCopy(arg);
  auto answer = [&](const std::string& s) { Print(s + "\r\n"); };
  if (verb.empty()) {
  } else if (verb == "CONV" || verb == "CONVERSE" || verb == "K") {
    converse_ = true;
    return;  // no prompt in converse mode
  } else if (verb == "UN" || verb == "UNPROTO") {
    if (arg.empty()) {
      answer("UNPROTO " + unproto_);
    } else {
      std::string dest;
      std::vector<std::string> path = SplitUnproto(uarg, &dest);
      // Everything is checked before unproto_ is touched, so a bad call leaves the old path in
      // force. AX.25 allows eight digipeaters at most.
      bool ok = IsPacketCall(dest) && path.size() <= 8;
      for (const auto& d : path) ok = ok && IsPacketCall(d);
      if (!ok) {
        answer("?bad");
      } else {
        // kept in one form: "TROV VIA A,B", or "TROV" with no path
        unproto_ = dest;
        for (size_t i = 0; i < path.size(); ++i) unproto_ += (i ? "," : " VIA ") + path[i];
      }
    }
  } else if (verb == "MYCALL" || verb == "MY") {
    if (arg.empty()) {
      answer("MYCALL " + mycall_);
    } else if (!IsPacketCall(uarg)) {
      answer("?bad");
    } else {
      mycall_ = uarg;
      mycallSet_ = true;
    }
  } else if (verb == "BT" || verb == "BTEXT") {
    // The text is taken from arg, not uarg, so it is sent in the case it was typed.
    if (arg.empty()) answer("BTEXT " + btext_);
    else btext_ = arg;
  } else if (verb == "B" || verb == "BEACON") {
    // "B E n": every n x 10 seconds, 0 off
    std::istringstream in(uarg);
    std::string how, n;
    in >> how >> n;
    if (how.empty()) {
      answer("BEACON EVERY " + std::to_string(beaconEvery_));
    } else if ((how == "E" || how == "EVERY" || how == "A" || how == "AFTER") && !n.empty() &&
               n.find_first_not_of("0123456789") == std::string::npos && n.size() <= 3) {
      // No more than three digits get here, so the value is at most 999, or 9990 seconds.
      // Resetting lastBeacon_ puts the first beacon a full period after the command.
      beaconEvery_ = std::atoi(n.c_str());
      lastBeacon_ = elapsed;
    } else {
      answer("?bad");
    }
  } else if (verb == "ECHO") {
    echo_ = uarg != "OFF";
  } else if (verb == "AUTOLF" || verb == "ALFD") {
    // This changes only the end of heard lines; answers and echo end in CR LF either way.
    autoLf_ = uarg != "OFF";
  }
  // everything else (FLOW, MON, PACLEN, ...) is taken and changes nothing here
  Print("cmd:");
}

// A TNC holds a single callback, and a port's destructor clears whichever one is set, so the old
// port must be gone before a new one takes the same name.
std::shared_ptr<TextTnc> LinkTnc(const std::string& name) {
  static std::map<std::string, std::shared_ptr<TextTnc>> links;
  auto& t = links[name];
  if (!t) t = std::make_shared<TextTnc>();
  return t;
}

TextTncPort::TextTncPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc,
                         size_t bufferSize, Clock& clock)
    : transport_(std::move(transport)), tnc_(std::move(tnc)), rx_(bufferSize), clock_(clock) {
  // The callback reaches the derived class's Transmit, so the TNC must not be fed before the
  // derived constructor is done.
  tnc_->OnSend([this](const Transmission& t) { Transmit(t); });
}

TextTncPort::~TextTncPort() { tnc_->OnSend(nullptr); }

double TextTncPort::Now() const { return clock_.Now(); }

void TextTncPort::Collect() {
  std::string out = tnc_->TakeOutput();
  if (!out.empty() && !rx_.Append(out)) overflow_ = true;
}

bool TextTncPort::Pump() {
  // what came before a failure still counts; the lines go on into the
  // receive buffer as each piece is decoded, so nothing piles up between
  const bool alive = DrainTransport(*transport_, [this](std::string_view bytes) {
    FromTransport(bytes);
    Collect();
  });
  tnc_->Tick(Now());
  Collect();
  return alive && ok_;
}

bool TextTncPort::Write(std::string_view text) {
  tnc_->Receive(text, Now());
  Collect();
  return ok_;
}

}  // namespace trov

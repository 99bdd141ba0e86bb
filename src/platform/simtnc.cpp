#include "platform/simtnc.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/escapes.h"
#include "platform/platform.h"

namespace trov {

bool ParseTraffic(const std::string& content, std::vector<TrafficLine>* out, std::string* error) {
  std::istringstream in(content);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '#') continue;
    size_t sp = raw.find(' ');
    char* end = nullptr;
    std::string num = raw.substr(0, sp);
    double at = std::strtod(num.c_str(), &end);
    TrafficLine t;
    // strtod must use up the whole field, so "5x" is refused at the "x". The negated comparison
    // also refuses NaN, which would upset the ordering the sort below depends on.
    if (num.empty() || *end != '\0' || !(at >= 0) || sp == std::string::npos ||
        !Unescape(raw.substr(sp + 1), &t.text)) {
      if (error) *error = "traffic:" + std::to_string(n) + ": expected SECONDS LINE";
      return false;
    }
    t.at = at;
    out->push_back(std::move(t));
  }
  // Due stops at the first line that is not yet due, so the list must ascend. Lines with equal
  // times keep their file order.
  std::stable_sort(out->begin(), out->end(),
                   [](const TrafficLine& a, const TrafficLine& b) { return a.at < b.at; });
  return true;
}

// next_ only moves forward, so a line is handed out once and a late call returns everything missed
// in one go. At speed 2, a line marked 10 is due when elapsed reaches 5.
std::vector<std::string> TrafficPlayer::Due(double elapsed) {
  std::vector<std::string> due;
  while (next_ < traffic_.size() && traffic_[next_].at <= elapsed * speed_) {
    std::string text = traffic_[next_].text;
    if (stamp_) {
      // The search restarts from the front after each replacement, so the stamp must not itself
      // contain "{TIME}" or the loop would not end.
      for (size_t p; (p = text.find("{TIME}")) != std::string::npos;) text.replace(p, 6, stamp_());
    }
    due.push_back(std::move(text));
    ++next_;
  }
  return due;
}

bool LoadTraffic(const std::string& path, std::vector<TrafficLine>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot read the traffic file";
    return false;
  }
  std::stringstream ss;
  // An empty file sets the fail state of ss here but still leaves an empty string, so it loads as
  // no traffic.
  ss << in.rdbuf();
  return ParseTraffic(ss.str(), out, error);
}

SimTnc::SimTnc(std::vector<TrafficLine> traffic, double speed, std::shared_ptr<TextTnc> tnc)
    : tnc_(std::move(tnc)), player_(std::move(traffic), speed) {
  // The TNC is shared and may outlive this object; the callback holds a bare this, valid until the
  // destructor takes it off. The object must therefore stay where it was built.
  tnc_->OnSend([this](const Transmission& t) { sent_.push_back(t); });
}

void SimTnc::Advance(double elapsed) {
  for (const auto& line : player_.Due(elapsed)) Hear(line);
  tnc_->Tick(elapsed);
}

namespace {
// A channel line longer than this is no monitor line: cut.
constexpr size_t kMaxChannelLine = 512;

class SimTncPort : public SerialPort {
 public:
  SimTncPort(std::vector<TrafficLine> traffic, double speed, size_t cap, Clock& clock, std::string log,
             std::unique_ptr<SerialPort> channel, std::shared_ptr<TextTnc> tnc)
      : sim_(std::move(traffic), speed, std::move(tnc)), rx_(cap), clock_(clock), start_(clock.Now()),
        log_(std::move(log)), channel_(std::move(channel)) {
    sim_.SetStamp([this] {
      int secs = static_cast<int>(clock_.Seconds());
      char b[16];
      std::snprintf(b, sizeof b, "%02d%02d%02d", clock_.Day() % 100, secs / 3600 % 24, secs / 60 % 60);
      return std::string(b);
    });
  }
  bool Pump() override {
    bool ok = true;
    if (channel_) {
      ok = DrainTransport(*channel_, [this](std::string_view bytes) {
        for (char c : bytes) {
          if (c != '\r' && c != '\n') {
            if (heard_.size() < kMaxChannelLine) heard_ += c;
            continue;
          }
          if (!heard_.empty()) sim_.Hear(heard_);
          heard_.clear();
        }
        Collect();
      });
    }
    sim_.Advance(clock_.Now() - start_);
    ok = Forward() && ok;
    Collect();
    return ok;
  }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  void ReadInto(std::string& out, int n) override { rx_.TakeInto(out, n); }
  bool Write(std::string_view text) override {
    sim_.Receive(text, clock_.Now() - start_);
    return Forward();
  }
  int PollFd() const override { return channel_ ? channel_->PollFd() : -1; }
  LineDrops Drops() const override { return rx_.Drops(); }
  bool TakeCut() override { return rx_.TakeCut(); }

 private:
  void Collect() {
    std::string out = sim_.TakeOutput();
    if (!out.empty() && !rx_.Append(out)) overflow_ = true;
  }
  // What the TNC sent since the last call: to the log, and onto the channel.
  bool Forward() {
    bool ok = true;
    for (; forwarded_ < sim_.Transmitted().size(); ++forwarded_) {
      const auto& t = sim_.Transmitted()[forwarded_];
      if (!log_.empty()) {
        std::ofstream f(log_, std::ios::app);
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", t.at);
        f << at << " " << t.unproto << ": " << t.text << "\n";
      }
      if (channel_ && !channel_->Write(MonitorText(t, true) + "\r\n")) ok = false;
    }
    return ok;
  }

  SimTnc sim_;
  RxBuffer rx_;
  Clock& clock_;
  double start_;
  std::string log_;
  std::unique_ptr<SerialPort> channel_;
  std::string heard_;
  size_t forwarded_ = 0;
};
}  // namespace

bool OpenSimPty(const std::string& link, SimPty* out, std::string* error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    // The message is made before close, which may change errno.
    if (error) *error = std::string("pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) close(master);
    return false;
  }
  out->master = master;
  out->slave = ptsname(master);
  // With one slave descriptor held open, the raw settings last and the master sees no hangup when
  // the station closes its end.
  out->keep = open(out->slave.c_str(), O_RDWR | O_NOCTTY);
  termios tio{};
  if (out->keep >= 0 && tcgetattr(out->keep, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(out->keep, TCSANOW, &tio);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  if (!link.empty()) {
    // symlink fails when the name exists, so a link left by an earlier run has to go first.
    unlink(link.c_str());
    if (symlink(out->slave.c_str(), link.c_str()) != 0) {
      if (error) *error = link + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

void CloseSimPty(const SimPty& p, const std::string& link) {
  if (!link.empty()) unlink(link.c_str());
  if (p.keep >= 0) close(p.keep);
  if (p.master >= 0) close(p.master);
}

// Five past two in the afternoon on the 7th gives "071405".
std::string LocalTimeStamp() {
  time_t t = time(nullptr);
  tm lt{};
  localtime_r(&t, &lt);
  char b[16];
  std::snprintf(b, sizeof b, "%02d%02d%02d", lt.tm_mday, lt.tm_hour, lt.tm_min);
  return b;
}

std::unique_ptr<SerialPort> MakeSimTncPort(const std::string& arg, size_t bufferSize, Clock& clock,
                                           std::string* error) {
  std::string file, log, channel;
  double speed = 1;
  std::istringstream opts(arg);
  bool first = true;
  for (std::string o; std::getline(opts, o, ','); first = false) {
    if (o.rfind("speed=", 0) == 0) {
      speed = std::strtod(o.c_str() + 6, nullptr);
    } else if (o.rfind("log=", 0) == 0) {
      log = o.substr(4);
    } else if (o.rfind("channel=", 0) == 0) {
      channel = o.substr(8);
    } else if (first) {
      file = o;
    } else {
      if (error) *error = "sim:" + arg + ": unknown option " + o;
      return nullptr;
    }
  }
  std::vector<TrafficLine> traffic;
  if (!file.empty() || channel.empty()) {
    if (!LoadTraffic(file, &traffic, error)) {
      if (error) *error = "sim:" + *error;
      return nullptr;
    }
  }
  std::unique_ptr<SerialPort> link;
  if (!channel.empty()) {
    link = OpenTransport("tcp:" + channel, 9600, 8192, error);
    if (!link) return nullptr;
  }
  // the TNC's settings outlive a channel that went away and came back
  return std::make_unique<SimTncPort>(std::move(traffic), speed, bufferSize, clock, log, std::move(link),
                                      LinkTnc("sim:" + arg));
}

}  // namespace trov

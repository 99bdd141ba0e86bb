#include "platform/simtnc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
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
    if (num.empty() || *end != '\0' || !(at >= 0) || sp == std::string::npos ||
        !Unescape(raw.substr(sp + 1), &t.text)) {
      if (error) *error = "traffic:" + std::to_string(n) + ": expected SECONDS LINE";
      return false;
    }
    t.at = at;
    out->push_back(std::move(t));
  }
  std::stable_sort(out->begin(), out->end(),
                   [](const TrafficLine& a, const TrafficLine& b) { return a.at < b.at; });
  return true;
}

SimTnc::SimTnc(std::vector<TrafficLine> traffic, double speed)
    : traffic_(std::move(traffic)), speed_(speed > 0 ? speed : 1) {
  tnc_.OnSend([this](const Transmission& t) { sent_.push_back(t); });
}

void SimTnc::Advance(double elapsed) {
  while (next_ < traffic_.size() && traffic_[next_].at <= elapsed * speed_) {
    std::string text = traffic_[next_].text;
    if (stamp_) {
      for (size_t p; (p = text.find("{TIME}")) != std::string::npos;) text.replace(p, 6, stamp_());
    }
    Hear(text);
    ++next_;
  }
  tnc_.Tick(elapsed);
}

namespace {
class SimTncPort : public SerialPort {
 public:
  SimTncPort(std::vector<TrafficLine> traffic, double speed, size_t cap, Clock& clock, std::string log)
      : sim_(std::move(traffic), speed), rx_(cap), clock_(clock), start_(clock.Now()), log_(std::move(log)) {
    sim_.SetStamp([this] {
      int secs = static_cast<int>(clock_.Seconds());
      char b[16];
      std::snprintf(b, sizeof b, "%02d%02d%02d", clock_.Day() % 100, secs / 3600 % 24, secs / 60 % 60);
      return std::string(b);
    });
  }
  bool Pump() override {
    sim_.Advance(clock_.Now() - start_);
    std::string out = sim_.TakeOutput();
    if (!out.empty() && !rx_.Append(out)) overflow_ = true;
    return true;
  }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  bool Write(std::string_view text) override {
    size_t before = sim_.Transmitted().size();
    sim_.Receive(text, clock_.Now() - start_);
    if (!log_.empty()) {
      std::ofstream f(log_, std::ios::app);
      for (size_t i = before; i < sim_.Transmitted().size(); ++i) {
        const auto& t = sim_.Transmitted()[i];
        char at[32];
        std::snprintf(at, sizeof at, "%.2f", t.at);
        f << at << " " << t.unproto << ": " << t.text << "\n";
      }
    }
    return true;
  }

 private:
  SimTnc sim_;
  RxBuffer rx_;
  Clock& clock_;
  double start_;
  std::string log_;
};
}  // namespace

std::unique_ptr<SerialPort> MakeSimTncPort(const std::string& arg, size_t bufferSize, Clock& clock,
                                           std::string* error) {
  std::string file = arg, log;
  double speed = 1;
  size_t comma = arg.find(',');
  if (comma != std::string::npos) {
    file = arg.substr(0, comma);
    std::istringstream opts(arg.substr(comma + 1));
    for (std::string o; std::getline(opts, o, ',');) {
      if (o.rfind("speed=", 0) == 0) {
        speed = std::strtod(o.c_str() + 6, nullptr);
      } else if (o.rfind("log=", 0) == 0) {
        log = o.substr(4);
      } else {
        if (error) *error = "sim:" + arg + ": unknown option " + o;
        return nullptr;
      }
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "sim:" + file + ": cannot read the traffic file";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<TrafficLine> traffic;
  if (!ParseTraffic(ss.str(), &traffic, error)) return nullptr;
  return std::make_unique<SimTncPort>(std::move(traffic), speed, bufferSize, clock, log);
}

}  // namespace trov

#include "platform/ptt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace trov {

namespace {

// RTS or DTR of a serial device.
class LinePtt : public Ptt {
 public:
  LinePtt(int fd, int line, std::string name) : fd_(fd), line_(line), name_(std::move(name)) {}
  ~LinePtt() override {
    std::string ignored;
    Set(false, &ignored);
    close(fd_);
  }
  bool Set(bool keyed, std::string* error) override {
    int bits = line_;
    if (ioctl(fd_, keyed ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    if (error) *error = name_ + ": cannot set the line (" + std::strerror(errno) + ")";
    return false;
  }

 private:
  int fd_, line_;
  std::string name_;
};

// A GPIO of a CM108-style interface.
class HidPtt : public Ptt {
 public:
  HidPtt(int fd, int gpio, std::string name) : fd_(fd), gpio_(gpio), name_(std::move(name)) {}
  ~HidPtt() override {
    std::string ignored;
    Set(false, &ignored);
    close(fd_);
  }
  bool Set(bool keyed, std::string* error) override {
    const std::string r = Cm108Report(gpio_, keyed);
    if (write(fd_, r.data(), r.size()) == static_cast<ssize_t>(r.size())) return true;
    if (error) *error = name_ + ": cannot set GPIO " + std::to_string(gpio_) + " (" + std::strerror(errno) + ")";
    return false;
  }

 private:
  int fd_, gpio_;
  std::string name_;
};

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::string Cm108Report(int gpio, bool state) {
  // report 0; then the output data and the direction of GPIO 1-8 (1: output)
  const auto mask = static_cast<char>(1u << (gpio - 1));
  return std::string{'\0', '\0', state ? mask : '\0', mask, '\0'};
}

std::string FindCm108Hidraw() {
  DIR* d = opendir("/sys/class/hidraw");
  if (!d) return "";
  std::string found;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.rfind("hidraw", 0) != 0) continue;
    std::ifstream in("/sys/class/hidraw/" + name + "/device/uevent");
    std::string line;
    while (std::getline(in, line)) {
      // HID_ID=0003:00000D8C:0000013C: USB, C-Media's vendor number
      if (line.rfind("HID_ID=", 0) == 0 && line.find(":00000D8C:") != std::string::npos &&
          (found.empty() || name < found.substr(5)))
        found = "/dev/" + name;
    }
  }
  closedir(d);
  return found;
}

std::unique_ptr<Ptt> OpenPtt(const std::string& how, std::string* error) {
  if (error) error->clear();
  if (how.empty() || how == "none" || how == "vox") return nullptr;
  std::unique_ptr<Ptt> ptt;
  std::string why;
  if (how.rfind("rts:", 0) == 0 || how.rfind("dtr:", 0) == 0) {
    const std::string dev = how.substr(4);
    if (dev.empty()) return Fail(error, "ptt=" + how + ": no device"), nullptr;
    int fd = open(dev.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Fail(error, "ptt=" + how + ": " + std::strerror(errno)), nullptr;
    ptt = std::make_unique<LinePtt>(fd, how[0] == 'r' ? TIOCM_RTS : TIOCM_DTR, "ptt=" + how);
  } else if (how == "cm108" || how.rfind("cm108:", 0) == 0) {
    std::string dev, rest = how.size() > 6 ? how.substr(6) : "";
    int gpio = 3;  // the PTT pin of most interfaces
    if (!rest.empty() && rest[0] == '/') {
      size_t colon = rest.find(':');
      dev = rest.substr(0, colon);
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    if (!rest.empty()) {
      if (rest.size() != 1 || rest[0] < '1' || rest[0] > '8')
        return Fail(error, "ptt=" + how + ": expected cm108[:HIDRAW][:GPIO 1-8]"), nullptr;
      gpio = rest[0] - '0';
    }
    if (dev.empty()) dev = FindCm108Hidraw();
    if (dev.empty()) return Fail(error, "ptt=" + how + ": no C-Media USB sound interface found"), nullptr;
    int fd = open(dev.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return Fail(error, "ptt=" + how + ": " + dev + ": " + std::strerror(errno)), nullptr;
    ptt = std::make_unique<HidPtt>(fd, gpio, "ptt=" + how + " (" + dev + ")");
  } else {
    return Fail(error, "ptt=" + how + ": expected rts:DEVICE, dtr:DEVICE, cm108 or none"), nullptr;
  }
  // unkeyed from the start; a line that cannot be set fails now, not on the air
  if (!ptt->Set(false, &why)) return Fail(error, why), nullptr;
  return ptt;
}

}  // namespace trov

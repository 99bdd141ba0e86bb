// Serial ports as the station sees them: open by name, characters waiting,
// read, write, and the modem-control bits. Kinds: a real device (termios),
// a TCP client, an in-memory pipe (tests, scripts) and the simulated TNC.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trov {

class Clock;

// Modem-control bits as on the PC serial controller.
constexpr int kDtr = 1;
constexpr int kRts = 2;

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Moves what the device has into the receive buffer; false when the device failed.
  virtual bool Pump() = 0;
  // Characters in the receive buffer (after pumping).
  virtual int Waiting() = 0;
  // Takes up to n characters from the receive buffer.
  virtual std::string Read(int n) = 0;
  // The same appended to out.
  virtual void ReadInto(std::string& out, int n) { out += Read(n); }
  // Writes text unchanged; false when the device failed.
  virtual bool Write(std::string_view text) = 0;
  virtual int ModemControl() const { return modem_; }
  virtual void SetModemControl(int bits) { modem_ = bits; }
  // A file descriptor to wait on for new data, or -1.
  virtual int PollFd() const { return -1; }
  // What a link that plays a TNC has seen (frames shown and dropped ...), for a dump.
  virtual std::string LinkStatus() const { return {}; }
  // A short notice for row 1 (a link that cannot send), once.
  virtual std::string TakeNotice() { return {}; }
  // Why the last Pump or Write failed ("Input/output error"), when it knows.
  virtual std::string FailReason() const { return {}; }
  // False while a connection is still on its way.
  virtual bool Ready() const { return true; }
  // True once more characters arrived than the receive buffer holds (cleared by reading it).
  bool TakeOverflow() {
    bool o = overflow_;
    overflow_ = false;
    return o;
  }

 protected:
  int modem_ = kDtr | kRts;
  bool overflow_ = false;
};

// A receive buffer of fixed capacity shared by the port kinds.
class RxBuffer {
 public:
  explicit RxBuffer(size_t capacity) : cap_(capacity) {}
  // Appends; returns false (and keeps what fits) when the buffer overflowed.
  bool Append(std::string_view s);
  int Size() const { return static_cast<int>(data_.size() - start_); }
  std::string Take(int n);
  // The same appended to out.
  void TakeInto(std::string& out, int n);
  size_t Capacity() const { return cap_; }
  void Clear() {
    data_.clear();
    start_ = 0;
  }

 private:
  size_t cap_;
  // The characters from start_ on are unread; what was read is dropped when
  // more comes in.
  std::string data_;
  size_t start_ = 0;
};

// An in-memory port: tests and the scenario runner put text in, and read back
// what the program wrote.
class PipePort : public SerialPort {
 public:
  explicit PipePort(size_t capacity = 2048) : rx_(capacity) {}
  bool Pump() override { return true; }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  void ReadInto(std::string& out, int n) override { rx_.TakeInto(out, n); }
  bool Write(std::string_view text) override;
  // Notes the clock second of every write, for reading rhythms from a script.
  void StampWrites(const Clock* clock) { stampClock_ = clock; }
  // Test side.
  void Feed(std::string_view text) {
    if (!rx_.Append(text)) overflow_ = true;
  }
  std::string TakeSent() {
    std::string s;
    s.swap(sent_);
    stamps_.clear();
    return s;
  }
  // What was written, with the clock second of each write: (end offset in
  // the text, seconds of day).
  std::string TakeSent(std::vector<std::pair<size_t, double>>* stamps) {
    stamps->swap(stamps_);
    return TakeSent();
  }
  const std::string& Sent() const { return sent_; }

 private:
  RxBuffer rx_;
  std::string sent_;
  const Clock* stampClock_ = nullptr;
  std::vector<std::pair<size_t, double>> stamps_;
};

// Opens a port by what it names: a device path ("/dev/ttyUSB0"), "tcp:HOST:PORT",
// "sim:FILE" (the simulated TNC), "kiss:DEVICE[,baud]", "kiss-tcp:HOST:PORT"
// or "tcp:HOST:PORT,login=TEXT[,tx]" (a network feed), or a kind registered
// in port_kinds.h ("audio:", "wav:", "wav-out:": the sound-card modem).
// Returns null and sets error when it cannot.
std::unique_ptr<SerialPort> OpenSerialSpec(const std::string& target, int baud, size_t bufferSize,
                                           Clock& clock, std::string* error);

}  // namespace trov

// Serial ports as the station sees them: open by name, characters waiting,
// read, write, and the modem-control bits. Kinds: a real device (termios),
// a TCP client, an in-memory pipe (tests, scripts) and the simulated TNC.
#pragma once

#include <cstdint>
#include <functional>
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

// What the receive buffers keep while the station does not read (a question
// on the screen, a save): more than ten minutes of a 9600 baud line each.
constexpr size_t kTncReceiveBuffer = 1 << 20;
constexpr size_t kInstReceiveBuffer = 1 << 20;

// Lines dropped whole, by reason.
struct LineDrops {
  uint64_t overflow = 0;  // no room left: the station fell behind the line
  uint64_t tooLong = 0;   // longer than any line a TNC prints
  uint64_t cut = 0;       // the link failed in the middle of it
  uint64_t Total() const { return overflow + tooLong + cut; }
  LineDrops& operator+=(const LineDrops& o) {
    overflow += o.overflow;
    tooLong += o.tooLong;
    cut += o.cut;
    return *this;
  }
  bool operator==(const LineDrops&) const = default;
};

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
  // A notice for row 1 that holds as long as the link is what it is (a feed
  // that never sends), where the times to the next sends would mean nothing.
  virtual std::string StandingNotice() const { return {}; }
  // Why the last Pump or Write failed ("Input/output error"), when it knows.
  virtual std::string FailReason() const { return {}; }
  // False while a connection is still on its way.
  virtual bool Ready() const { return true; }
  // The lines the receive buffer dropped since the port was opened.
  virtual LineDrops Drops() const { return {}; }
  // True once when a dropped line had begun in text already read from the
  // port: the reader drops its unfinished line as well.
  virtual bool TakeCut() { return false; }
  // True once when lines were dropped since the last call: asked at every
  // look at the port, so it is a plain flag.
  bool TakeOverflow() {
    bool o = overflow_;
    overflow_ = false;
    return o;
  }

 protected:
  int modem_ = kDtr | kRts;
  bool overflow_ = false;
};

// The receive buffer of fixed capacity shared by the port kinds. A line
// ends at a carriage return or a line feed. What does not fit is dropped in
// whole lines, never in pieces, so no line read from it holds parts of two.
class RxBuffer {
 public:
  explicit RxBuffer(size_t capacity) : cap_(capacity) {}
  // Appends; false when something had to be dropped. The line that does not
  // fit goes from its first character (also the part already held) to its
  // end, and so does every line after it until there is room again.
  bool Append(std::string_view s);
  int Size() const { return static_cast<int>(data_.size() - start_); }
  std::string Take(int n);
  // The same appended to out.
  void TakeInto(std::string& out, int n);
  size_t Capacity() const { return cap_; }
  const LineDrops& Drops() const { return drops_; }
  bool TakeCut() {
    bool c = cut_;
    cut_ = false;
    return c;
  }

 private:
  void Store(std::string_view s);
  // Drops the line in progress from its first character on.
  void DropOpenLine();

  size_t cap_;
  // The characters from start_ on are unread; what was read is dropped when
  // it is more than what is left, so each character is moved about once.
  std::string data_;
  size_t start_ = 0;
  bool lineOpen_ = false;  // the last character stored or skipped ended no line
  bool skipping_ = false;  // the rest of a dropped line is still coming
  size_t skipped_ = 0;
  bool cut_ = false;
  LineDrops drops_;
};

// Reads everything a transport under an adapter holds, a buffer at a time,
// and hands it on; false when the transport failed (what came first is handed on).
bool DrainTransport(SerialPort& transport, const std::function<void(std::string_view)>& take);

// An in-memory port: tests and the scenario runner put text in, and read back
// what the program wrote.
class PipePort : public SerialPort {
 public:
  explicit PipePort(size_t capacity = kTncReceiveBuffer) : rx_(capacity) {}
  // with its cable out the pipe fails as a device whose cable is pulled
  bool Pump() override { return !unplugged_; }
  int Waiting() override { return rx_.Size(); }
  std::string Read(int n) override { return rx_.Take(n); }
  void ReadInto(std::string& out, int n) override { rx_.TakeInto(out, n); }
  bool Write(std::string_view text) override;
  std::string FailReason() const override { return unplugged_ ? "the cable is out" : ""; }
  void Unplug(bool out) { unplugged_ = out; }
  bool Unplugged() const { return unplugged_; }
  // Notes the clock second of every write, for reading rhythms from a script.
  void StampWrites(const Clock* clock) { stampClock_ = clock; }
  LineDrops Drops() const override { return rx_.Drops(); }
  bool TakeCut() override { return rx_.TakeCut(); }
  // Test side.
  void Feed(std::string_view text) {
    if (unplugged_) return;  // nothing reaches the station while the cable is out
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
  bool unplugged_ = false;
  const Clock* stampClock_ = nullptr;
  std::vector<std::pair<size_t, double>> stamps_;
};

// True for a rate a serial line can be set to (300 to 115200, the usual steps).
bool SerialBaudSupported(int baud);

// Opens a port by what it names: a device path ("/dev/ttyUSB0"), "tcp:HOST:PORT",
// "sim:FILE" (the simulated TNC), "kiss:DEVICE[,baud]", "kiss-tcp:HOST:PORT"
// or "tcp:HOST:PORT,login=TEXT[,tx]" (a network feed), or a kind registered
// in port_kinds.h ("audio:", "wav:", "wav-out:": the sound-card modem).
// Returns null and sets error when it cannot.
std::unique_ptr<SerialPort> OpenSerialSpec(const std::string& target, int baud, size_t bufferSize,
                                           Clock& clock, std::string* error);
// A byte transport for an adapter: a device path or "tcp:HOST:PORT". Its
// buffer drops nothing: when it is full the rest waits in the device until
// the adapter has taken what is there.
std::unique_ptr<SerialPort> OpenTransport(const std::string& target, int baud, size_t bufferSize,
                                          std::string* error);

}  // namespace trov

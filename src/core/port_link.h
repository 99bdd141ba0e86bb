// One serial port of the station. A port that cannot be opened, or that fails
// later (a cable pulled, a server gone), is reported once through the error
// trap and opened again every few seconds; meanwhile it reads as empty and
// drops writes. When it opens again that is reported too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial.h"

namespace trov {

class Platform;

// Opens a port by its DOS name ("COM1:") at a speed with a buffer size.
using PortOpener = std::function<std::shared_ptr<SerialPort>(
    const std::string& dosName, int baud, size_t bufferSize, std::string* error)>;

class PortLink {
 public:
  // Short enough that a port back in place is read again within 5 s.
  static constexpr double kRetrySeconds = 2;
  // The code the sink gets when a failed port works again.
  static constexpr int kBackCode = -1;

  // Reports a fault: code 57 (device I/O) or 69 (buffer overflow), with a
  // text; kBackCode with the port's name once it works again.
  using FaultSink = std::function<void(int code, const std::string& detail)>;

  void Configure(Platform* pf, PortOpener opener, FaultSink sink) {
    pf_ = pf;
    opener_ = std::move(opener);
    sink_ = std::move(sink);
  }
  // What a port name opens ("/dev/ttyS0"), for the operator's notices; a
  // port without one (a script's own pipe) has no target.
  using TargetNamer = std::function<std::string(const std::string& dosName)>;
  void NameTargets(TargetNamer namer) { namer_ = std::move(namer); }
  std::string Target() const { return namer_ && !name_.empty() ? namer_(name_) : std::string(); }
  // Characters read from the port since the start.
  uint64_t Taken() const { return taken_; }
  // Opens (or re-opens) the named port; false when it failed (reported).
  bool Open(const std::string& dosName, int baud, size_t bufferSize);
  void Close();
  bool IsOpen() const { return port_ != nullptr; }
  // Wanted but failed, and not working again yet.
  bool Down() const { return down_; }
  bool Wanted() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }
  const std::string& LastError() const { return lastError_; }

  int Waiting();
  std::string Read(int n);
  std::string ReadAll() { return Read(Waiting()); }
  // The same appended to out, without a string between.
  void ReadInto(std::string& out, int n);
  void ReadAllInto(std::string& out) { ReadInto(out, Waiting()); }
  void Write(std::string_view text);
  // The lines the receive buffers dropped whole since the port was first opened.
  LineDrops Drops() const {
    LineDrops d = closedDrops_;
    if (port_) d += port_->Drops();
    return d;
  }
  // True once when the line the reader has begun was dropped: by the
  // receive buffer, or because the link failed in the middle of it.
  // PARTIALHELD: the reader holds the first part of a line (it is counted
  // then, when nothing else counted it).
  bool TakeCut(bool partialHeld);
  int ModemControl() { return port_ ? port_->ModemControl() : modemWanted_; }
  void SetModemControl(int bits);
  SerialPort* Raw() { return port_.get(); }

 private:
  void Fail(const std::string& why);
  void RetryIfDue();
  // The turns of Waiting that are not the usual one.
  [[gnu::noinline]] int WaitingWhileClosed();
  [[gnu::noinline]] int PumpFailed();
  // Reports a failed port that works again, and lines dropped for want of room.
  [[gnu::noinline]] void NoteBack();
  [[gnu::noinline]] void NoteOverflow();
  void ReadHeldThenPort(std::string& out, int n);

  Platform* pf_ = nullptr;
  PortOpener opener_;
  FaultSink sink_;
  TargetNamer namer_;
  uint64_t taken_ = 0;
  std::shared_ptr<SerialPort> port_;
  std::string name_;
  int baud_ = 9600;
  size_t bufferSize_ = 2048;
  double nextRetry_ = 0;
  std::string lastError_;
  int modemWanted_ = kDtr | kRts;
  bool down_ = false;
  std::string held_;  // received before a failure, not read yet
  LineDrops closedDrops_;  // of the ports closed before this one
  bool cut_ = false;
  bool cutUncounted_ = false;  // the failure broke off a line whose start only the reader had
};

}  // namespace trov

// The one system interface the station sees: screen, keyboard, clock, speaker,
// files, serial ports and the waits. Backends: SDL window and headless.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/serial.h"

namespace trov {

constexpr double kTickSeconds = 1.0 / 18.2;

// Seconds since local midnight plus the date; the station may set its own time
// of day, kept as an offset so no privileges are needed.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, [0, 86400).
  double Seconds() const;
  // "MM-DD-YYYY" and "HH:MM:SS" of the station's clock.
  std::string DateText() const;
  std::string TimeText() const;
  int Day() const;
  int Month() const;
  int Year() const;
  // Sets the time of day (seconds since midnight) by shifting the offset.
  void SetTimeOfDay(double secondsOfDay);
  // Absolute local time in seconds (days since 1970 * 86400 + seconds of day).
  double Now() const { return Raw() + offset_; }

 protected:
  virtual double Raw() const = 0;  // local seconds since the epoch
  double offset_ = 0;
};

class RealClock : public Clock {
 protected:
  double Raw() const override;
};

// Advances only when told; starts at a set date and time.
class VirtualClock : public Clock {
 public:
  VirtualClock();
  void Set(int year, int month, int day, double secondsOfDay);
  void Advance(double seconds) { t_ += seconds; }
  void AdvanceTicks(int n);

 protected:
  double Raw() const override { return t_; }

 private:
  double t_;
};

// One key: an ordinary character, or a zero byte followed by the scan code.
using Key = std::string;

namespace scan {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
              F10 = 68;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Ins = 82, Del = 83, CtrlPgDn = 118, CtrlPgUp = 132;
// Alt-letters A..Z.
constexpr int kAlt[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
}  // namespace scan
inline Key ExtendedKey(int scanCode) { return Key{'\0', static_cast<char>(scanCode)}; }

// A mouse event on the screen, in framebuffer pixels.
struct Pointer {
  enum Kind { Click, DoubleClick, WheelUp, WheelDown };
  Kind kind = Click;
  int x = 0, y = 0;
};

struct Tone {
  double frequency;
  double ticks;
};

// SIGTERM, SIGINT and SIGHUP ask the station to end. The handler only notes
// the signal; every wait returns on it and Running() turns false, so the
// station ends as soon as what it is doing lets go, and saves on the way.
// SIGINT and SIGHUP stay ignored when the station was started so (nohup).
void InstallStopSignals();
// The signal that asked the station to end, 0 while none has.
int StopSignal();
// What the handler does (a script stands for a signal with it).
void NoteStopSignal(int signo);
// "SIGTERM" for SIGTERM and so on.
std::string SignalName(int signo);

// What the station asks of its surroundings.
class Platform {
 public:
  virtual ~Platform() = default;
  Screen& screen() { return screen_; }
  Clock& clock() { return *clock_; }
  DosFiles& files() { return files_; }

  // Non-blocking read of one key.
  std::optional<Key> ReadKey();
  bool KeyWaiting() const { return !keys_.empty(); }
  void PushKey(const Key& k) {
    keys_.push_back(k);
    keyTimes_.push_back(std::chrono::steady_clock::now());
  }
  // How the station answered, for a benchmark: the longest gap between two
  // pictures shown and the longest a key waited to be read, in real
  // seconds, since the last call.
  struct Responsiveness {
    double longestPictureGap = 0;
    double longestKeyWait = 0;
    long keys = 0;
    long pictures = 0;
  };
  Responsiveness TakeResponsiveness();
  // Mouse events, read after the keys.
  std::optional<Pointer> ReadPointer() {
    if (pointer_.empty()) return std::nullopt;
    Pointer p = pointer_.front();
    pointer_.pop_front();
    return p;
  }
  void PushPointer(const Pointer& p) { pointer_.push_back(p); }
  bool PointerWaiting() const { return !pointer_.empty(); }

  // Queued tone (plays in the background); a beep is 800 Hz for 4 ticks.
  virtual void Sound(double frequency, double ticks);
  void Beep() { Sound(800, 4); }
  std::vector<Tone> TakeTones();

  // A random number in [0, 1). The headless backend starts from a fixed seed,
  // so a scripted run repeats itself.
  double Random() { return static_cast<double>(rng_()) / 4294967296.0; }
  void SeedRandom(uint32_t seed) { rng_.seed(seed); }

  // Blocks until new input may be there (a key, serial data) or at most
  // maxSeconds have passed, keeping the window alive. Under the virtual
  // clock it advances one tick. Callers loop on their own condition.
  virtual void Wait(double maxSeconds) = 0;
  // The main loop's rest between two passes: one tick (the DOS clock's
  // pace, which scripted runs count in), unless the backend may sleep until
  // the next pass is due, woken early by a key, a pointer or port data.
  virtual void Idle(double tick, double untilDue) { Wait(tick); }
  // Ports the waits should watch. Every wait takes what they have off them
  // into their receive buffers, so nothing is lost while nobody reads them.
  void WatchPort(SerialPort* p);
  void UnwatchPort(SerialPort* p);
  // The longest a handler should keep the loop from the keys and the screen
  // when more work waits (a flood of lines); 0: no limit.
  virtual double SliceSeconds() const { return 0; }
  // True while the program should go on (a window closed twice ends it, and
  // so does a signal asking the station to end, until the station begins to).
  virtual bool Running() const { return !StopAsked(); }
  // A stop signal came and the station has not begun to end on it.
  bool StopAsked() const { return StopSignal() != 0 && !stopping_; }
  // The station is ending on the signal: the waits of its last steps run.
  void BeginStop() { stopping_ = true; }
  // The operator asked to close the window: the station quits as Q does.
  // Waits for a key or an answer give up while the request stands.
  void RequestClose() { closeRequested_ = true; }
  bool CloseRequested() const { return closeRequested_; }
  bool TakeCloseRequest() {
    bool r = closeRequested_;
    closeRequested_ = false;
    return r;
  }
  // Snapshot of the screen as PNG.
  bool Snapshot(const std::string& path) { return screen_.WritePng(path); }
  // True when running without a display, under the virtual clock.
  virtual bool Headless() const = 0;

 protected:
  explicit Platform(std::unique_ptr<Clock> clock, std::string dataDir);
  Screen screen_;
  std::unique_ptr<Clock> clock_;
  DosFiles files_;
  // A backend calls this each time it shows the picture.
  void NotePicture();
  std::deque<Key> keys_;
  std::deque<std::chrono::steady_clock::time_point> keyTimes_;
  Responsiveness seen_;
  std::chrono::steady_clock::time_point lastPicture_{};
  std::deque<Pointer> pointer_;
  bool closeRequested_ = false;
  bool stopping_ = false;
  std::vector<Tone> tones_;
  // Moves what the watched ports have into their buffers (all of them, or
  // only those without a descriptor to wait on); a port that failed is left
  // alone until it is opened anew.
  void PumpWatched(bool withoutFdOnly = false);
  std::vector<SerialPort*> watched_;
  std::mt19937 rng_{std::random_device{}()};
};

// How long a handler has been at a burst of work, against the platform's
// slice: once it is used up the handler leaves the rest for the next pass of
// the loop. Without a slice (the virtual clock) a burst ends after a count
// of items, so a run repeats itself exactly.
class TimeSlice {
 public:
  explicit TimeSlice(const Platform& pf);
  // Counts one item; true once the slice is used up.
  bool Over();

 private:
  static constexpr int kItemsWithoutSlice = 1 << 16;
  static constexpr int kItemsPerLook = 32;  // the clock is looked at every so many
  double limit_;
  std::chrono::steady_clock::time_point start_;
  int items_ = 0;
};

// Ends the program from anywhere (quit, fatal stop, closed window, end of script).
struct ProgramExit {
  int code;
};

}  // namespace trov

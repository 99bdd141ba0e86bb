#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace trov {

namespace {
constexpr double kDay = 86400;

// Civil date of a day count since 1970-01-01.
void CivilFromDays(long z, int& y, int& m, int& d) {
  // Counts from 1 March of year 0, so a leap day falls at the end of its year. Day 0 gives era 4,
  // yoe 369, doy 306 and mp 10, hence 1 January, with the year raised from 1969 to 1970.
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long yy = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

long DaysFromCivil(int y, int m, int d) {
  // January and February belong to the previous March-based year, mirroring CivilFromDays.
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

double Clock::Seconds() const {
  double n = Now();
  double s = std::fmod(n, kDay);
  // fmod keeps the sign of n, so times before 1970 need lifting into the day.
  if (s < 0) s += kDay;
  return s;
}

int Clock::Day() const {
  int y, m, d;
  CivilFromDays(static_cast<long>(std::floor(Now() / kDay)), y, m, d);
  return d;
}
int Clock::Month() const {
  int y, m, d;
  CivilFromDays(static_cast<long>(std::floor(Now() / kDay)), y, m, d);
  return m;
}
int Clock::Year() const {
  int y, m, d;
  CivilFromDays(static_cast<long>(std::floor(Now() / kDay)), y, m, d);
  return y;
}

std::string Clock::DateText() const {
  char b[32];
  std::snprintf(b, sizeof b, "%02d-%02d-%04d", Month(), Day(), Year());
  return b;
}

std::string Clock::TimeText() const {
  int s = static_cast<int>(Seconds());
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
  return b;
}

// Seconds() already includes offset_, so the difference is added; the date stays the same.
void Clock::SetTimeOfDay(double secondsOfDay) { offset_ += secondsOfDay - Seconds(); }

double RealClock::Raw() const {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  return static_cast<double>(tv.tv_sec + local.tm_gmtoff) + tv.tv_usec / 1e6;
}

VirtualClock::VirtualClock() { Set(2026, 1, 1, 0); }

void VirtualClock::Set(int year, int month, int day, double secondsOfDay) {
  t_ = static_cast<double>(DaysFromCivil(year, month, day)) * kDay + secondsOfDay;
  // Drops any earlier SetTimeOfDay shift, so Now() equals the time set here.
  offset_ = 0;
}

void VirtualClock::AdvanceTicks(int n) { t_ += n * kTickSeconds; }

Platform::Platform(std::unique_ptr<Clock> clock, std::string dataDir)
    : clock_(std::move(clock)), files_(std::move(dataDir)) {}

std::optional<Key> Platform::ReadKey() {
  if (keys_.empty()) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  if (!keyTimes_.empty()) {
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - keyTimes_.front()).count();
    keyTimes_.pop_front();
    seen_.longestKeyWait = std::max(seen_.longestKeyWait, waited);
    ++seen_.keys;
  }
  return k;
}

void Platform::NotePicture() {
  const auto now = std::chrono::steady_clock::now();
  if (seen_.pictures > 0 || lastPicture_ != decltype(lastPicture_){}) {
    seen_.longestPictureGap =
        std::max(seen_.longestPictureGap, std::chrono::duration<double>(now - lastPicture_).count());
  }
  lastPicture_ = now;
  ++seen_.pictures;
}

Platform::Responsiveness Platform::TakeResponsiveness() {
  Responsiveness r = seen_;
  seen_ = {};
  return r;
}

void Platform::Sound(double frequency, double ticks) {
  if (tones_.size() >= 4096) tones_.erase(tones_.begin());  // nobody is reading them
  tones_.push_back({frequency, ticks});
}

std::vector<Tone> Platform::TakeTones() {
  std::vector<Tone> t;
  t.swap(tones_);
  return t;
}

namespace {
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int signo) {
  if (gStopSignal == 0) gStopSignal = signo;
}
}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // calls in progress go on; the waits look at the flag
  for (int s : {SIGTERM, SIGINT, SIGHUP}) {
    // one the station was started to ignore (nohup, a background job) stays ignored
    struct sigaction old {};
    if (s != SIGTERM && sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
}

int StopSignal() { return gStopSignal; }

void NoteStopSignal(int signo) { OnStopSignal(signo); }

std::string SignalName(int signo) {
  switch (signo) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal " + std::to_string(signo);
  }
}

void Platform::WatchPort(SerialPort* p) {
  // Null and repeated ports are ignored, so one UnwatchPort undoes any number of calls.
  if (p && std::find(watched_.begin(), watched_.end(), p) == watched_.end()) watched_.push_back(p);
}

void Platform::UnwatchPort(SerialPort* p) {
  watched_.erase(std::remove(watched_.begin(), watched_.end(), p), watched_.end());
}

TimeSlice::TimeSlice(const Platform& pf)
    : limit_(pf.SliceSeconds()), start_(limit_ > 0 ? std::chrono::steady_clock::now() : decltype(start_){}) {}

bool TimeSlice::Over() {
  ++items_;
  if (limit_ <= 0) return items_ >= kItemsWithoutSlice;
  if (items_ % kItemsPerLook != 0) return false;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() >= limit_;
}

void Platform::PumpWatched(bool withoutFdOnly) {
  for (size_t i = 0; i < watched_.size();) {
    SerialPort* p = watched_[i];
    if ((withoutFdOnly && p->PollFd() >= 0) || p->Pump()) {
      ++i;
    } else {
      watched_.erase(watched_.begin() + static_cast<long>(i));
    }
  }
}

}  // namespace trov

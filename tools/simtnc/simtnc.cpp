// simtnc: the simulated TNC on a pseudo-terminal, so the station opens it
// through its real serial code:  simtnc --traffic FILE  prints the device
// name (/dev/pts/N); run  trov --com1 /dev/pts/N  against it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/simtnc.h"

using namespace trov;

namespace {
// Set by the signal handler and tested once per pass of the main loop, so an interrupt ends the
// loop normally and the pseudo-terminal still gets closed.
volatile sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

const char* kUsage =
    "usage: simtnc --traffic FILE [--speed N] [--baud N] [--log FILE] [--link PATH]\n"
    "              [--duration SECONDS] [--start-now]\n"
    "  plays FILE (lines \"SECONDS MONITOR-LINE\") on a pseudo-terminal whose name it\n"
    "  prints; the clock starts with the first byte from the station (or at once\n"
    "  with --start-now). Output is paced at the baud rate (default 9600).\n"
    "  Transmitted packets go to --log (default: standard output).\n";

// Seconds on the monotonic clock. The origin is arbitrary, so only differences mean anything, and
// resetting the system time does not disturb the playback.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
  std::string traffic, log, link;
  double speed = 1, baud = 9600, duration = 0;
  bool startNow = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the option's value by advancing i, so the loop does not read it as an option; a
    // missing value exits with status 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--traffic") traffic = next();
    else if (a == "--speed") speed = std::atof(next().c_str());
    else if (a == "--baud") baud = std::atof(next().c_str());
    else if (a == "--log") log = next();
    else if (a == "--link") link = next();
    else if (a == "--duration") duration = std::atof(next().c_str());
    else if (a == "--start-now") startNow = true;
    else {
      std::cerr << kUsage;
      return a == "--help" ? 0 : 2;
    }
  }
  std::vector<TrafficLine> lines;
  if (!traffic.empty()) {
    std::string error;
    if (!LoadTraffic(traffic, &lines, &error)) {
      std::cerr << "simtnc: " << error << "\n";
      return 2;
    }
  }
  SimPty pty;
  std::string error;
  if (!OpenSimPty(link, &pty, &error)) {
    std::cerr << "simtnc: " << error << "\n";
    // An error with a valid master descriptor is only a warning; the run goes on.
    if (pty.master < 0) return 1;
  }
  const int master = pty.master;
  const std::string slave = pty.slave;
  // endl flushes, so a script reading through a pipe gets the name before the loop starts.
  std::cout << "simtnc: " << slave << std::endl;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  FILE* logf = log.empty() ? stdout : std::fopen(log.c_str(), "a");
  if (!logf) logf = stdout;

  SimTnc sim(std::move(lines), speed);
  sim.SetStamp(LocalTimeStamp);
  // Negative means the playback clock has not started. --duration counts from opened instead, so
  // it also limits a run in which the station never sends.
  double started = startNow ? Now() : -1;
  const double opened = Now();
  std::string pending;      // printed by the TNC, not yet on the line
  double credit = 0, last = Now();
  size_t logged = 0;
  while (!stop) {
    double now = Now();
    if (duration > 0 && now - opened > duration) break;
    // Bytes the line may carry by now, at ten bits a byte: at 9600 baud a 10 ms pass earns 9.6.
    // The cap of one second's worth, 960, keeps an idle spell from building up a larger burst.
    credit = std::min(credit + (now - last) * baud / 10, baud / 10);
    last = now;
    pollfd p{master, POLLIN, 0};
    poll(&p, 1, 10);
    char buf[512];
    ssize_t n;
    // Drains all waiting input; this needs a non-blocking master, or the last read would stall the
    // loop.
    while ((n = read(master, buf, sizeof buf)) > 0) {
      if (started < 0) started = Now();
      sim.Receive(std::string_view(buf, static_cast<size_t>(n)), Now() - started);
    }
    if (started >= 0) sim.Advance(Now() - started);
    pending += sim.TakeOutput();
    // the serial line runs at its baud rate
    size_t room = static_cast<size_t>(credit);
    if (!pending.empty() && room > 0) {
      ssize_t w = write(master, pending.data(), std::min(room, pending.size()));
      // Only bytes actually accepted are removed and charged. The rest, and any fraction of
      // credit, wait for the next pass: 9.6 sends at most 9 and keeps 0.6.
      if (w > 0) {
        pending.erase(0, static_cast<size_t>(w));
        credit -= static_cast<double>(w);
      }
    }
    // logged persists across passes, so each packet is written once.
    for (; logged < sim.Transmitted().size(); ++logged) {
      const auto& t = sim.Transmitted()[logged];
      std::fprintf(logf, "%.2f %s: %s\n", t.at, t.unproto.c_str(), t.text.c_str());
      std::fflush(logf);
    }
  }
  CloseSimPty(pty, link);
  return 0;
}

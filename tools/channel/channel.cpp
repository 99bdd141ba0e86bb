// channel: one simulated radio channel for several stations. Each station
// joins through its own simulated TNC: on a pseudo-terminal (--pty), on a
// TCP connection to --listen (a text TNC), or as the "sim:" port kind with
// channel=127.0.0.1:PORT joined to --radio. What one station sends in
// converse mode the others hear as monitor lines; --digi makes the channel
// repeat packets whose next hop is that call; --traffic plays a traffic file
// in beside the stations. TCP ports are on the loopback interface only.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "platform/simtnc.h"

using namespace trov;

namespace {
volatile sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

const char* kUsage =
    "usage: channel [--pty PATH]... [--listen PORT] [--radio PORT] [--digi CALL]\n"
    "               [--traffic FILE] [--speed N] [--baud N] [--log FILE] [--duration SECONDS]\n"
    "  --pty PATH     a simulated TNC on a new pseudo-terminal, linked at PATH\n"
    "                 (run  trov --com1 PATH)\n"
    "  --listen PORT  a simulated TNC for each TCP connection to 127.0.0.1:PORT\n"
    "                 (run  trov --com1 tcp:127.0.0.1:PORT)\n"
    "  --radio PORT   monitor lines both ways for simulated TNCs of their own\n"
    "                 (run  trov --com1 sim:channel=127.0.0.1:PORT)\n"
    "  --digi CALL    the channel repeats packets whose next hop is CALL\n"
    "  --traffic FILE lines \"SECONDS MONITOR-LINE\" played to every station\n"
    "  Packets on the air go to --log (default: standard output).\n";

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int Listen(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
    std::perror("channel: listen");
    std::exit(1);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// One station's way in: a pty master or a TCP connection.
struct Link {
  int fd;
  int member;
  bool pty;
  std::string link;     // the pty's symlink
  int keep = -1;        // the pty's slave, held open so the line stays up
  std::string pending;  // output not yet on the line
  double credit = 0;    // characters the line may carry now
};
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> ptys;
  std::string traffic, log, digi;
  int listenPort = 0, radioPort = 0;
  double speed = 1, baud = 9600, duration = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--pty") ptys.push_back(next());
    else if (a == "--listen") listenPort = std::atoi(next().c_str());
    else if (a == "--radio") radioPort = std::atoi(next().c_str());
    else if (a == "--digi") digi = next();
    else if (a == "--traffic") traffic = next();
    else if (a == "--speed") speed = std::atof(next().c_str());
    else if (a == "--baud") baud = std::atof(next().c_str());
    else if (a == "--log") log = next();
    else if (a == "--duration") duration = std::atof(next().c_str());
    else {
      std::cerr << kUsage;
      return a == "--help" ? 0 : 2;
    }
  }
  if (ptys.empty() && !listenPort && !radioPort) {
    std::cerr << kUsage;
    return 2;
  }
  Channel ch(digi);
  if (!traffic.empty()) {
    std::vector<TrafficLine> lines;
    std::string error;
    if (!LoadTraffic(traffic, &lines, &error)) {
      std::cerr << "channel: " << error << "\n";
      return 2;
    }
    ch.SetTraffic(std::move(lines), speed);
  }
  ch.SetStamp(LocalTimeStamp);

  std::vector<Link> links;
  for (const auto& path : ptys) {
    SimPty p;
    std::string error;
    if (!OpenSimPty(path, &p, &error)) {
      std::cerr << "channel: " << error << "\n";
      return 1;
    }
    links.push_back({p.master, ch.JoinTnc(), true, path, p.keep, "", 0});
    std::cout << "channel: " << path << " -> " << p.slave << std::endl;
  }
  int tncListen = listenPort ? Listen(listenPort) : -1;
  int radioListen = radioPort ? Listen(radioPort) : -1;
  if (tncListen >= 0) std::cout << "channel: text TNCs on 127.0.0.1:" << listenPort << std::endl;
  if (radioListen >= 0) std::cout << "channel: radio on 127.0.0.1:" << radioPort << std::endl;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  FILE* logf = log.empty() ? stdout : std::fopen(log.c_str(), "a");
  if (!logf) logf = stdout;

  const double start = Now();
  double last = start;
  while (!stop) {
    double now = Now();
    if (duration > 0 && now - start > duration) break;
    // a serial line carries baud/10 characters a second
    for (auto& l : links) l.credit = std::min(l.credit + (now - last) * baud / 10, baud / 10);
    last = now;
    std::vector<pollfd> fds;
    for (const auto& l : links) fds.push_back({l.fd, POLLIN, 0});
    if (tncListen >= 0) fds.push_back({tncListen, POLLIN, 0});
    if (radioListen >= 0) fds.push_back({radioListen, POLLIN, 0});
    poll(fds.data(), fds.size(), 10);
    for (int lfd : {tncListen, radioListen}) {
      if (lfd < 0) continue;
      for (int c; (c = accept(lfd, nullptr, nullptr)) >= 0;) {
        fcntl(c, F_SETFL, fcntl(c, F_GETFL) | O_NONBLOCK);
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        links.push_back({c, lfd == tncListen ? ch.JoinTnc() : ch.JoinRadio(), false, "", -1, "", 0});
        std::fprintf(stderr, "channel: a station joined (%zu on the channel)\n", ch.Members());
      }
    }
    const double elapsed = Now() - start;
    for (size_t i = 0; i < links.size();) {
      Link& l = links[i];
      char buf[512];
      ssize_t n;
      bool gone = false;
      while ((n = read(l.fd, buf, sizeof buf)) > 0) ch.Receive(l.member, std::string_view(buf, static_cast<size_t>(n)), elapsed);
      if (!l.pty && (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))) gone = true;
      if (gone) {
        ch.Leave(l.member);
        close(l.fd);
        std::fprintf(stderr, "channel: a station left (%zu on the channel)\n", ch.Members());
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
    }
    ch.Advance(elapsed);
    for (const auto& line : ch.TakeAirLog()) {
      std::fprintf(logf, "%s\n", line.c_str());
      std::fflush(logf);
    }
    for (auto& l : links) {
      l.pending += ch.TakeOutput(l.member);
      if (l.pending.empty()) continue;
      // a pty is paced as a serial line; a TCP link takes what it can
      size_t room = l.pty ? static_cast<size_t>(l.credit) : l.pending.size();
      if (room == 0) continue;
      ssize_t w = write(l.fd, l.pending.data(), std::min(room, l.pending.size()));
      if (w > 0) {
        l.pending.erase(0, static_cast<size_t>(w));
        if (l.pty) l.credit -= static_cast<double>(w);
      }
      if (l.pending.size() > (1u << 20)) l.pending.clear();  // a station that stopped reading
    }
  }
  for (auto& l : links) CloseSimPty({l.fd, l.keep, ""}, l.link);
  return 0;
}

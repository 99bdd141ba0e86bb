#include "tnc/feed_port.h"

#include <fstream>

#include "tnc/ax25.h"

namespace trov {

namespace {
// A server line longer than this is no monitor line: dropped whole.
constexpr size_t kMaxLine = 512;
}  // namespace

FeedPort::FeedPort(std::unique_ptr<SerialPort> transport, std::shared_ptr<TextTnc> tnc, size_t bufferSize,
                   Clock& clock, std::string login, bool tx)
    : TextTncPort(std::move(transport), std::move(tnc), bufferSize, clock), login_(std::move(login)), tx_(tx) {
  LoginWhenReady();
}

// The login names the station, so with "{CALL}" in it it waits until the
// station has given the TNC its call (MYCALL, early in the initialization).
void FeedPort::LoginWhenReady() {
  if (loggedIn_) return;
  const bool wantsCall = login_.find("{CALL}") != std::string::npos;
  if (wantsCall && !Tnc().MyCallSet()) return;
  std::string line = login_;
  for (size_t p; (p = line.find("{CALL}")) != std::string::npos;) line.replace(p, 6, Tnc().MyCall());
  loggedIn_ = true;
  SendRaw(line + "\r\n");
}

bool FeedPort::Pump() {
  LoginWhenReady();
  return TextTncPort::Pump();
}

std::string FeedPort::LinkStatus() const {
  return "feed shown=" + std::to_string(shown_) + " comments=" + std::to_string(comments_) +
         " too-long=" + std::to_string(tooLong_) + " sent=" + std::to_string(sent_) +
         " dropped=" + std::to_string(dropped_) + (tx_ ? " tx" : " receive-only");
}

std::string FeedPort::TakeNotice() {
  std::string n;
  n.swap(notice_);
  return n;
}

void FeedPort::FromTransport(std::string_view bytes) {
  for (char c : bytes) {
    if (c != '\n' && c != '\r') {
      if (line_.size() < kMaxLine) line_ += c;
      else longLine_ = true;
      continue;
    }
    std::string line;
    line.swap(line_);
    if (longLine_) {
      ++tooLong_;
      longLine_ = false;
      continue;
    }
    if (line.empty()) continue;
    if (line[0] == '#') {  // the server's own comments
      ++comments_;
      continue;
    }
    ++shown_;
    // as it came: positions carried by the destination hold control bytes
    // (a header holding one is refused by the intake)
    Hear(line);
  }
}

void FeedPort::Transmit(const Transmission& t) {
  if (!tx_) {
    ++dropped_;
    notice_ = kReceiveOnly;
    return;
  }
  // the server adds its own path
  ++sent_;
  SendRaw(ShowControls(MonitorText(t, false)) + "\r\n");
}

std::unique_ptr<SerialPort> OpenFeedPort(const std::string& target, size_t bufferSize, Clock& clock,
                                         std::string* error) {
  // tcp:HOST:PORT then options; the login text runs to the end, less a final ",tx"
  size_t comma = target.find(',');
  std::string hostPort = target.substr(0, comma), opts = target.substr(comma + 1);
  bool tx = false;
  std::string login;
  bool haveLogin = false;
  while (!opts.empty()) {
    if (opts.size() >= 3 && opts.compare(opts.size() - 3, 3, ",tx") == 0 && opts.rfind("login=", 0) == 0) {
      tx = true;
      opts.resize(opts.size() - 3);
    } else if (opts.rfind("login=", 0) == 0) {
      login = opts.substr(6);
      haveLogin = true;
      break;
    } else if (opts == "tx" || opts.rfind("tx,", 0) == 0) {
      tx = true;
      opts.erase(0, opts == "tx" ? 2 : 3);
    } else {
      if (error) *error = target.substr(0, comma) + ": unknown option " + opts.substr(0, opts.find(','));
      return nullptr;
    }
  }
  if (haveLogin && login.size() > 1 && login[0] == '@') {
    // the login from a file, so a passcode need not stand on the command line
    std::ifstream in(login.substr(1));
    std::string first;
    if (!in || !std::getline(in, first)) {
      if (error) *error = hostPort + ": cannot read the login file " + login.substr(1);
      return nullptr;
    }
    if (!first.empty() && first.back() == '\r') first.pop_back();
    login = first;
  }
  if (!haveLogin || login.empty() || login.find_first_of("\r\n") != std::string::npos) {
    if (error) *error = hostPort + ": expected tcp:HOST:PORT,login=TEXT[,tx]";
    return nullptr;
  }
  auto transport = OpenTransport(hostPort, 9600, 8192, error);
  if (!transport) return nullptr;
  return std::make_unique<FeedPort>(std::move(transport), LinkTnc(target), bufferSize, clock, login, tx);
}

}  // namespace trov

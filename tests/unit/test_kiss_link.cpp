// The station on a KISS TNC, end to end: a test peer on loopback TCP (or on a
// pseudo-terminal through the real termios code) plays the TNC, sending the
// traffic as KISS frames and decoding what the station sends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link_support.h"
#include "tnc/ax25.h"
#include "tnc/kiss.h"
#include "tnc/kiss_port.h"
#include "tnc/tnc.h"

namespace trov {
namespace {

using namespace testing;

// Only lines a frame can carry and that a KISS link shows unchanged take part
// in the comparison (the demo also has lines no radio would carry).
std::vector<TrafficLine> Carriable(const std::vector<TrafficLine>& in) {
  std::vector<TrafficLine> out;
  for (const auto& l : in) {
    UiFrame f;
    if (ParseMonitorLine(l.text, &f) && MonitorLine(f) == l.text) out.push_back(l);
  }
  return out;
}

// The headless platform with a KISS TNC at the far end of a file descriptor:
// each tick it decodes what the station sent and sends what the script put
// on the runner's pipe (the radio) as frames, and waits (briefly, in real
// time) until the kernel has them on the station's side.
class KissPeerPlatform : public HeadlessPlatform {
 public:
  KissPeerPlatform(std::string dir, int listenFd, int deviceFd)
      : HeadlessPlatform(std::move(dir)), listen_(listenFd), peer_(deviceFd) {}
  ~KissPeerPlatform() override {
    if (peer_ >= 0 && listen_ >= 0) close(peer_);
  }
  void Attach(Station* st, std::shared_ptr<PipePort> radio) {
    st_ = st;
    radio_ = std::move(radio);
  }
  // Closes the connection at that many seconds after the start.
  void DropAt(double when) { dropAt_ = when; }
  // Plays a network feed instead: text lines both ways.
  void Lines() { lines_ = true; }

  void Wait(double maxSeconds) override {
    HeadlessPlatform::Wait(maxSeconds);
    if (!start_) start_ = clock().Now();
    if (st_ && st_->scr().RowText(1) != lastRow1_) {
      lastRow1_ = st_->scr().RowText(1);
      row1 += lastRow1_ + "\n";
    }
    if (listen_ >= 0) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        if (peer_ >= 0) close(peer_);
        peer_ = accept(listen_, nullptr, nullptr);
        ++accepts_;
      }
      if (peer_ >= 0 && dropAt_ > 0 && clock().Now() - start_ >= dropAt_) {
        close(peer_);
        peer_ = -1;
        dropAt_ = 0;
      }
    }
    if (peer_ < 0) return;
    char buf[512];
    pollfd p{peer_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      ssize_t n = read(peer_, buf, sizeof buf);
      if (n <= 0) break;
      received.append(buf, static_cast<size_t>(n));
      if (lines_) continue;
      std::vector<KissFrame> frames;
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), &frames);
      for (const auto& k : frames) {
        UiFrame f;
        EXPECT_EQ(k.command, 0);
        EXPECT_EQ(DecodeUiFrame(k.data, &f), Ax25Result::kOk);
        f.dest.repeated = f.source.repeated = false;
        sent.push_back({f, accepts_});
      }
    }
    std::string heard = radio_ ? radio_->Read(radio_->Waiting()) : "";
    std::string out;
    for (size_t e; (e = heard.find('\r')) != std::string::npos; heard.erase(0, e + 1)) {
      std::string line = heard.substr(0, e);
      UiFrame f;
      std::string frame;
      if (lines_) frame = line + "\r\n";
      else if (line.rfind("raw ", 0) == 0) frame = line.substr(4);  // bytes as they stand
      else if (ParseMonitorLine(line, &f) && EncodeUiFrame(f, &frame)) frame = KissEncode(frame);
      out += frame;
    }
    if (out.empty()) return;
    int slave = st_ && st_->tncPort.Raw() ? st_->tncPort.Raw()->PollFd() : -1;
    int before = 0;
    if (slave >= 0) ioctl(slave, FIONREAD, &before);
    ASSERT_EQ(write(peer_, out.data(), out.size()), static_cast<ssize_t>(out.size()));
    AwaitBytes(slave, before, out.size());
  }

  struct Sent {
    UiFrame frame;
    int connection;
  };
  std::vector<Sent> sent;
  std::string received;  // every byte the station sent
  std::string row1;      // row 1 of the screen each time it changed
  int accepts_ = 0;

 private:
  int listen_;
  int peer_;
  double start_ = 0;
  double dropAt_ = 0;
  bool lines_ = false;
  std::string lastRow1_;
  KissDecoder decoder_;
  std::shared_ptr<PipePort> radio_;
  Station* st_ = nullptr;
};

UiFrame Expected(const std::string& line) {
  UiFrame f;
  EXPECT_TRUE(ParseMonitorLine(line, &f)) << line;
  return f;
}

// The station on TARGET served by PF, through SCRIPT.
std::string RunServed(KissPeerPlatform& pf, const std::string& target, const std::string& script,
                      std::unique_ptr<Station>* st) {
  PortOpener open = [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
    return OpenSerialSpec(target, baud, buf, pf.clock(), e);
  };
  return RunWithPort(pf, script, open, st, [&](ScenarioRunner& r, Station& s) { pf.Attach(&s, r.TncPipe()); });
}

void ExpectFrame(const UiFrame& got, const std::string& line) {
  UiFrame want = Expected(line);
  EXPECT_EQ(got.source, want.source);
  EXPECT_EQ(got.dest, want.dest);
  EXPECT_EQ(got.digis, want.digis);
  EXPECT_EQ(got.pid, 0xF0);
  EXPECT_EQ(got.info, want.info);
}

// The same traffic through the text TNC of the scenario runner and through
// a KISS link gives the same tables; the initialization runs unchanged and
// what the station sends arrives as UI frames.
void SameTablesThroughKiss(const std::string& kind) {
  auto traffic = Carriable(DemoTraffic(600));
  ASSERT_GT(traffic.size(), 50u);
  const std::string script = ScriptOf(traffic, 10, "tnc raw \\xC0\\x00\\x82\\xC0\nrun 1\ndump link\n");
  std::vector<Transmission> simSent;
  std::string viaSim = ThroughSimTnc(script, &simSent);

  int listenFd = -1, port = 0, master = -1;
  std::string target;
  if (kind == "tcp") {
    listenFd = ListenLoopback(&port);
    target = "kiss-tcp:127.0.0.1:" + std::to_string(port);
  } else {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    target = std::string("kiss:") + ptsname(master) + ",9600";
  }
  TempDir d2;
  DefaultFixture(d2);
  KissPeerPlatform kissPf(d2.path(), listenFd, master);
  std::unique_ptr<Station> st2;
  std::string viaKiss = RunServed(kissPf, target, script, &st2);
  // the text TNC takes the raw bytes as a line; the KISS link drops them as
  // a short frame and counts it
  size_t link = viaKiss.find("== link\n");
  ASSERT_NE(link, std::string::npos);
  EXPECT_EQ(viaKiss.substr(link), "== link\nkiss shown=" + std::to_string(traffic.size()) +
                                      " dropped=1 short-frame=1\ndropped overflow=0 too-long=0 cut=0\n");
  viaKiss.erase(link);
  viaSim.erase(viaSim.find("== link\n"));
  EXPECT_EQ(viaKiss, viaSim);
  EXPECT_NE(viaKiss.find("W3RUN-9"), std::string::npos);

  // the TAPR-2 initialization went to the adapter as to a text TNC
  auto tnc = LinkTnc(target);
  EXPECT_EQ(tnc->MyCall(), "N0CALL");
  EXPECT_EQ(tnc->Unproto(), "TROV VIA RELAY");
  EXPECT_TRUE(tnc->Converse());
  const auto& cmds = tnc->Commands();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front(), "EXP on");
  EXPECT_EQ(cmds.back(), "conv");
  // and what the station sent went out as UI frames, one for each packet the
  // text TNC sent: the start-up queries, the beacon and the own position
  ASSERT_EQ(kissPf.sent.size(), simSent.size());
  bool position = false;
  for (size_t i = 0; i < simSent.size(); ++i) {
    ExpectFrame(kissPf.sent[i].frame, "N0CALL>TROV,RELAY:" + simSent[i].text);
    position = position || simSent[i].text.find("/3858.80N/07628.80W-TROV test station") != std::string::npos;
  }
  EXPECT_TRUE(position);
  EXPECT_GE(simSent.size(), 4u);
  if (master >= 0) close(master);
  if (listenFd >= 0) close(listenFd);
}

TEST(KissLink, SameTablesAsTheTextTncOverTcp) { SameTablesThroughKiss("tcp"); }
TEST(KissLink, SameTablesAsTheTextTncOverAPseudoTerminal) { SameTablesThroughKiss("pty"); }

// Today's forms over a KISS link, with the bytes that positions carried by
// the destination hold (control bytes, "\", bytes above 127): every byte of
// the information field reaches the decoders, so each station is placed as
// through the text TNC, where the example says.
// The positions some radios carry in the destination hold control bytes,
// "\\" and bytes above 127: through a KISS TNC and a network feed alike every
// one reaches the decoders, and the tables are the text TNC's.
TEST(KissLink, TodaysFormsKeepEveryByte) {
  const std::vector<TrafficLine> traffic = {
      {3, "K1ME3-9>SSU2P5,WIDE1-1:`O(D\x1dNI>/"},        // speed 1 x 10 + 5: a control byte
      {4, "K1ME1-9>T2SP0W,WIDE1-1:\x1c" "c51l#T>/\"4)}"},  // an older radio's first byte
      {5, "K1BSL-9>SSU2P5:`O(D\x1dNI>\\ caf\xe9"},       // the alternate table, a byte above 127
      {6, "K1CMP>APZ001:=/5L!!<*e7>7P["},
      {7, "K1OBJ>APZ001:;LEADER   *092345z4903.50N/07201.75W>088/036"},
  };
  const std::string script = ScriptOf(traffic, 5, "dump link\n");
  std::vector<Transmission> simSent;
  std::string viaSim = ThroughSimTnc(script, &simSent);
  viaSim.erase(viaSim.find("== link\n"));
  for (bool feed : {false, true}) {
    SCOPED_TRACE(feed ? "feed" : "kiss");
    int port = 0;
    const int listenFd = ListenLoopback(&port);
    TempDir d2;
    DefaultFixture(d2);
    KissPeerPlatform peer(d2.path(), listenFd, -1);
    if (feed) peer.Lines();
    std::unique_ptr<Station> st;
    const std::string target = feed ? "tcp:127.0.0.1:" + std::to_string(port) + ",login=user {CALL} pass -1"
                                    : "kiss-tcp:127.0.0.1:" + std::to_string(port);
    std::string via = RunServed(peer, target, script, &st);
    close(listenFd);
    const size_t link = via.find("== link\n");
    ASSERT_NE(link, std::string::npos);
    // (a receive-only feed drops what the station sends: not counted here)
    const std::string counts = feed ? "== link\nfeed shown=5 comments=0 too-long=0 " : "== link\nkiss shown=5 dropped=0\n";
    EXPECT_EQ(via.substr(link, counts.size()), counts);
    via.erase(link);
    EXPECT_EQ(via, viaSim);
    for (const char* placed : {"K1ME3-9   231200 !******/3352.05S/15112.40E>045/015 Off Duty",
                               "K1ME1-9   231200 !******/4230.07N/07125.21W>356/000 In Service",
                               "K1BSL-9   231200 !******/3352.05S\\15112.40E>045/015 Off Duty caf\xe9",
                               "K1CMP     231200 !******/4930.00N/07245.00W>088/036",
                               "LEADER    231200 *091845/4903.50N/07201.75W>088/036"})
      EXPECT_NE(via.find(placed), std::string::npos) << placed;
  }
}

TEST(KissLink, ADroppedConnectionIsReportedAndResumed) {
  int port = 0;
  int listenFd = ListenLoopback(&port);
  const std::string target = "kiss-tcp:127.0.0.1:" + std::to_string(port);
  TempDir d;
  DefaultFixture(d);
  KissPeerPlatform pf(d.path(), listenFd, -1);
  pf.DropAt(3);
  const std::string script =
      "clock 2026-12-23 12:00:00\n"
      "run 2\ntnc W3ABC>TROV,RELAY*:/231200/3900.00N/07700.00W-before\n"
      "run 2.5\ndump screen\n"
      "run 6\ntnc K3XYZ>TROV:/231200/3910.00N/07710.00W-after\nrun 2\ndump plist\n";
  std::unique_ptr<Station> st;
  std::string out = RunServed(pf, target, script, &st);
  EXPECT_EQ(pf.accepts_, 2);
  EXPECT_NE(out.find("I/O-glitch-COM1:"), std::string::npos) << out;  // reported on row 1
  EXPECT_NE(out.find("|W3ABC    "), std::string::npos) << out;
  EXPECT_NE(out.find("|K3XYZ    "), std::string::npos) << out;  // heard after the reconnect
  // the adapter kept MYCALL, the path and converse mode: a line from the
  // station goes out on the new connection with no new initialization
  ASSERT_FALSE(pf.sent.empty());
  EXPECT_EQ(pf.sent.front().connection, 1);
  SendTnc(*st, ">after the reconnect");
  for (int i = 0; i < 200 && pf.sent.back().frame.info != ">after the reconnect"; ++i) {
    pf.Wait(0);
    usleep(1000);
  }
  EXPECT_EQ(pf.sent.back().connection, 2);
  ExpectFrame(pf.sent.back().frame, "N0CALL>TROV,RELAY:>after the reconnect");
  close(listenFd);
}

// The network feed: the login line first, with the call filled in; the
// server's comments skipped; its lines decoded; no TNC command ever sent;
// converse lines dropped (and said so on row 1) unless ",tx" is given.
TEST(FeedLink, LoginCommentsLinesAndWhatIsSent) {
  for (bool tx : {false, true}) {
    SCOPED_TRACE(tx ? "tx" : "receive-only");
    int port = 0;
    int listenFd = ListenLoopback(&port);
    TempDir d;
    DefaultFixture(d);
    // with tx, the login comes from a file
    d.Write("login.txt", "user {CALL} pass -1 vers TROV 5.04 filter r/39/-76/100\r\n");
    const std::string target =
        "tcp:127.0.0.1:" + std::to_string(port) +
        (tx ? ",tx,login=@" + d.path() + "/login.txt" : ",login=user {CALL} pass -1 vers TROV 5.04 filter r/39/-76/100");
    KissPeerPlatform pf(d.path(), listenFd, -1);
    pf.Lines();
    const std::string script =
        "clock 2026-12-23 12:00:00\n"
        "run 2\ntnc # server 2.1 W3ABC>TROV:/231200/3900.00N/07700.00W-comment\n"
        "tnc W3ABC>TROV,RELAY*,qAR,K3GATE:/231200/3900.00N/07700.00W-feed\n"
        "run 12\ndump plist\ndump link\n";
    std::unique_ptr<Station> st;
    std::string out = RunServed(pf, target, script, &st);
    EXPECT_NE(out.find("1|W3ABC     231200 /231200/3900.00N/07700.00W-feed\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("-comment"), std::string::npos);
    // what the station sends through the text TNC in the same run
    std::vector<Transmission> sent;
    ThroughSimTnc(script, &sent);
    ASSERT_GE(sent.size(), 2u);
    std::string lines;
    for (const auto& t : sent) lines += "N0CALL>TROV:" + t.text + "\r\n";
    const std::string login = "user N0CALL pass -1 vers TROV 5.04 filter r/39/-76/100\r\n";
    const std::string n = std::to_string(sent.size());
    if (tx) {
      EXPECT_EQ(pf.received, login + lines);
      EXPECT_NE(out.find("feed shown=1 comments=1 too-long=0 sent=" + n + " dropped=0 tx\n"), std::string::npos)
          << out;
      EXPECT_EQ(pf.row1.find("receive only"), std::string::npos);
      EXPECT_EQ(st->scr().RowText(1).substr(59, 6), " ToGo:");
    } else {
      EXPECT_EQ(pf.received, login);
      EXPECT_NE(pf.row1.find(" *Feed: receive only*\n"), std::string::npos) << pf.row1;
      // and it stays there, where the times to sends that never go out would be
      const std::string row1 = st->scr().RowText(1);
      EXPECT_EQ(row1.substr(59), " *Feed: receive only*") << row1;
      EXPECT_NE(out.find("feed shown=1 comments=1 too-long=0 sent=0 dropped=" + n + " receive-only\n"),
                std::string::npos)
          << out;
    }
    close(listenFd);
  }
  std::string error;
  RealClock clock;
  for (const char* bad : {"tcp:127.0.0.1:1,login=", "tcp:127.0.0.1:1,tx", "tcp:127.0.0.1:1,rx,login=x",
                          "tcp:127.0.0.1:1,login=@/nonexistent/login"}) {
    EXPECT_FALSE(OpenSerialSpec(bad, 9600, 2048, clock, &error)) << bad;
    EXPECT_NE(error.find("tcp:127.0.0.1:1"), std::string::npos) << error;
  }
}

// The "sim:" port kind joined to a channel's radio port: its packets go there
// as monitor lines with their path, and what the channel sends is heard.
TEST(SimChannel, PacketsOutAndHeardLinesIn) {
  int port = 0;
  int srv = ListenLoopback(&port);
  RealClock clock;
  std::string error;
  auto sim = OpenSerialSpec("sim:channel=127.0.0.1:" + std::to_string(port), 9600, 2048, clock, &error);
  ASSERT_TRUE(sim) << error;
  int peer = accept(srv, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(sim->Write("\x03MYCALL N0AAA\rUN TROV via RELAY,WIDE\rconv\rhello\r"));
  std::string got;
  char buf[256];
  for (int i = 0; i < 200 && got.find('\n') == std::string::npos; ++i) {
    pollfd p{peer, POLLIN, 0};
    if (poll(&p, 1, 10) > 0) got.append(buf, static_cast<size_t>(std::max<ssize_t>(0, read(peer, buf, sizeof buf))));
  }
  EXPECT_EQ(got, "N0AAA>TROV,RELAY,WIDE:hello\r\n");  // no command ever reaches the channel
  const std::string heard = "N0BBB>TROV,RELAY*::N0AAA    :hi{1\r\n";
  ASSERT_EQ(write(peer, heard.data(), heard.size()), static_cast<ssize_t>(heard.size()));
  std::string shown;
  for (int i = 0; i < 200 && shown.find("hi{1") == std::string::npos; ++i, usleep(2000)) {
    sim->Pump();
    shown += sim->Read(sim->Waiting());
  }
  EXPECT_NE(shown.find("N0BBB>TROV,RELAY*::N0AAA    :hi{1\r\n"), std::string::npos) << shown;
  close(peer);
  bool failed = false;
  for (int i = 0; i < 100 && !failed; ++i, usleep(5000)) failed = !sim->Pump();
  EXPECT_TRUE(failed);  // a channel that went away fails the port, which the station reopens
  close(srv);
}

}  // namespace
}  // namespace trov

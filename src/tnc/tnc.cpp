#include "tnc/tnc.h"

#include <cmath>
#include <cstdio>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "receive/intake.h"
#include "transmit/transmit.h"

namespace trov {

namespace {
// A line longer than this is no TNC line (a runaway device, noise on the
// cable): a TNC line is at most a few hundred characters. It is dropped
// whole and the reader starts again after its end.
constexpr size_t kMaxLineLength = 4096;
// A monitored line is at most a few hundred characters.
constexpr size_t kLineRoom = 320;

void PauseOnClock(Station& st, double seconds) {
  double start = st.Clock();
  while (true) {
    double now = st.Clock();
    if (now < start) start = now;  // midnight passed: the full pause again from here
    if (now > start + seconds) return;
    if (!st.pf.Running()) return;
    // What arrives meanwhile goes into the port buffers (as the serial
    // interrupt did), so the wait blocks instead of waking on unread input.
    st.tncPort.Waiting();
    st.instPort.Waiting();
    st.pf.Wait(start + seconds - now);
  }
}

// The notice area at the right of row 1.
void NoticeFrame(Station& st, int colour) { st.Frame(404, 0, 639, st.RowHeight(), colour); }

// Characters the TNC port has given since the start, read or waiting.
uint64_t TncPortInput(Station& st) {
  return st.tncPort.Taken() + static_cast<uint64_t>(st.tncPort.Waiting());
}

// A TNC answers each command with its prompt or an echo, so a port that gave
// nothing through the whole sequence has no TNC behind it that listens (none
// cabled, switched off, at another speed, or in KISS mode). A port that is
// down or still connecting says so itself; a script's own pipe is no TNC.
void NoteSilentTnc(Station& st, uint64_t inputBefore) {
  const std::string where = st.tncPort.Target();
  SerialPort* p = st.tncPort.Raw();
  const uint64_t input = TncPortInput(st);
  st.tnc.SilentPort.clear();
  if (where.empty() || !p || !p->Ready() || st.tncPort.Down() || input > inputBefore) return;
  st.tnc.SilentPort = where;
  st.tnc.SilentSince = input;
  std::fprintf(stderr,
               "trov: no TNC answered on %s (%s): nothing came back from the initialization;"
               " check that the TNC is on and cabled to it at %s baud (a KISS TNC is kiss:%s)\n",
               st.tncPort.Name().c_str(), where.c_str(), st.cfg.TncBaud.c_str(), where.c_str());
}
}  // namespace

std::string SilentTncNotice(Station& st) {
  if (st.tnc.SilentPort.empty()) return {};
  if (TncPortInput(st) > st.tnc.SilentSince) {
    st.tnc.SilentPort.clear();
    return {};
  }
  return PortNotice(" No TNC on ", st.tnc.SilentPort);
}

std::string TncLinkNotice(Station& st) {
  std::string n = SilentTncNotice(st);
  if (n.empty() && !st.tncPort.Down())
    if (const SerialPort* p = st.tncPort.Raw()) n = p->StandingNotice();
  return n;
}

void PlainPause(Station& st, double seconds) { PauseOnClock(st, seconds); }

void PacedPause(Station& st, double seconds) {
  if (seconds < 0.1) {
    const std::string& b = st.cfg.TncBaud;
    if (b == "4800") {
      seconds *= 2;
    } else if (b == "2400") {
      seconds *= 4;
    } else if (b <= std::string("1200")) {
      seconds *= 8;
    }
  }
  PauseOnClock(st, seconds);
}

void SendTnc(Station& st, const std::string& text) {
  st.tncPort.Write(text + "\r");
  // a link that cannot send says so in the notice area
  if (SerialPort* p = st.tncPort.Raw()) {
    std::string notice = p->TakeNotice();
    if (!notice.empty()) st.At(1, 60, notice);
  }
}

void SendTncRaw(Station& st, const std::string& bytes) { st.tncPort.Write(bytes); }

void OpenPorts(Station& st) {
  auto& c = st.cfg;
  if (c.TncPresent) {
    st.tncPort.Open(c.TncPortName, static_cast<int>(Val(c.TncBaud)), kTncReceiveBuffer);
    st.tnc.ModemControlPort = At(c.TncPortName, 4) == '2' ? 764 : 1020;
    InitializeTnc(st);
    st.core.StartupQueries = 2;
  }
  if (c.SatnavMode) c.InstBaud = "600";
  if (c.GpsMode || c.WxMode || c.DfMode != 0 || c.SatnavMode) {
    st.instPort.Open(c.InstPortName, static_cast<int>(Val(c.InstBaud)), kInstReceiveBuffer);
  }
}

bool AtFormatFromDate(const std::string& mmddyyyy) {
  return Left(mmddyyyy, 2) > std::string("07") || Right(mmddyyyy, 1) > std::string("4");
}

void InitializeTnc(Station& st) {
  auto& c = st.cfg;
  st.tnc.AtFormat = AtFormatFromDate(st.pf.clock().DateText());
  st.At(1, 60, " * Initializing TNC *");
  NoticeFrame(st, 14);
  const uint64_t inputBefore = TncPortInput(st);
  const bool aea = c.TncIsAEA;
  const bool kam = c.TncIsKAM && !aea;
  auto cmd = [&](const std::string& text) {
    SendTnc(st, text);
    PacedPause(st, 0.02);
  };
  SendTncRaw(st, "\x03");
  PacedPause(st, 0.04);
  cmd("EXP on");
  if (aea) {
    SendTncRaw(st, "\x03\x03");
    PlainPause(st, 1.2);
    for (const char* s : {"ALFP off", "ACRD 0", "ALFD off", "MON 1"}) cmd(s);
  } else {
    for (const char* s : {"SCR 0", "LFadd off", "AUTOLF off", "MCOM off", "MON ON"}) cmd(s);
  }
  for (const char* s :
       {"Echo off", "FLow off", "PACLen 128", "MSTamp off", "MRPT ON", "HEA off", "DIGi on", "B E 0"})
    cmd(s);
  cmd("UN TROV via " + c.UnprotoPath);
  SendTnc(st, "MYCALL " + st.core.MyCall);
  if (kam) cmd(c.BandHF ? "~a" : "|a");
  if (c.BandHF) {
    for (const char* s : {"MAX 1", "AX25 off", "TXD 50", "MYA echo"}) cmd(s);
    st.tnc.MyAlias = "ECHO";
  } else {
    cmd("MYA RELAY");
    st.tnc.MyAlias = "RELAY";
  }
  cmd("conv");
  NoteSilentTnc(st, inputBefore);
  const std::string notice = TncLinkNotice(st);
  st.At(1, 60, notice.empty() ? Blanks(21) : notice);
  NoticeFrame(st, 14);
  // The WIDE alias is gone once the TNC is ECHO or RELAY again.
  std::string& own = st.t.PList[0];
  if (Upper(Cols(own, 45, 48)) == "WIDE") {
    if (st.tnc.WideKeptComment.empty()) {
      PutCols(own, 45, "....", kPRecLen);
    } else {
      PutCols(own, 45, st.tnc.WideKeptComment, kPRecLen);
    }
  }
  st.tnc.WideKeptComment.clear();
}

void FlushTncInput(Station& st) {
  if (!st.cfg.TncPresent) return;
  PacedPause(st, 0.01);
  st.tnc.TncRxBuffer.clear();
  st.tncPort.TakeCut(false);  // nothing of a line is held any more
  st.tncPort.ReadAll();
}

std::string ReadTncLine(Station& st, double timeout) {
  std::string reply;
  ReadTncLine(st, timeout, reply);
  return reply;
}

namespace {
// Takes what waits on the port. Called with no carriage return held, so what
// is held is one unfinished line; when the port dropped the rest of it, it goes too.
void Refill(Station& st) {
  RxText& buf = st.tnc.TncRxBuffer;
  if (st.tncPort.TakeCut(!buf.empty())) buf.clear();
  st.tncPort.ReadAllInto(buf.tail());
}

// Skips what is held of a line being dropped; true when its end was there.
bool SkipDroppedLine(Station& st) {
  RxText& buf = st.tnc.TncRxBuffer;
  const size_t p = buf.find('\r');
  if (p == std::string::npos) {
    buf.clear();
    return false;
  }
  buf.consume(p + 1);
  st.tnc.SkippingLine = false;
  return true;
}

// Reads from the port until the buffer holds a carriage return or the time
// is up; the reply is the first len characters of the buffer and used are
// taken from it. A line too long for a TNC is dropped whole (len 0).
[[gnu::noinline]] void WaitForLine(Station& st, double timeout, size_t& len, size_t& used) {
  RxText& buf = st.tnc.TncRxBuffer;
  len = used = 0;
  const double start = st.Clock();
  // the first look is at the time of the call
  for (double now = start;; now = st.Clock()) {
    if (st.tnc.SkippingLine && SkipDroppedLine(st)) continue;
    // a whole line is taken before the time is looked at: a reply that ran
    // out of time never holds more than one line
    const size_t p = buf.find('\r');
    if (p != std::string::npos) {
      if (p > kMaxLineLength) {
        buf.consume(p + 1);
        ++st.tnc.LongLinesDropped;
        return;
      }
      len = p;
      used = p + 1;
      return;
    }
    if (buf.size() > kMaxLineLength) {
      buf.clear();
      st.tnc.SkippingLine = true;
      ++st.tnc.LongLinesDropped;
      return;
    }
    if (std::abs(now - start) >= timeout) {
      len = used = buf.size();
      return;
    }
    if (st.tncPort.Waiting() > 0) {
      Refill(st);
    } else {
      if (!st.pf.Running()) return;
      st.pf.Wait(timeout - std::abs(now - start));
    }
  }
}
}  // namespace

void ReadTncLine(Station& st, double timeout, std::string& reply) {
  RxText& buf = st.tnc.TncRxBuffer;
  size_t len, used;
  // A line already held needs no clock: no time has passed since the call.
  const size_t p = timeout > 0 && !st.tnc.SkippingLine ? buf.find('\r') : std::string::npos;
  if (p != std::string::npos && p <= kMaxLineLength) {
    len = p;
    used = p + 1;
  } else {
    WaitForLine(st, timeout, len, used);
  }
  // control characters in front (a line feed after the last return) go
  const char* text = buf.view().data();
  size_t i = 0;
  while (i < len && static_cast<unsigned char>(text[i]) < 32) ++i;
  const std::string_view line(text + i, len - i);
  // the buffer is the reader's own, so no part of it is in reply; a string
  // new to the reader gets room for the longest usual line at once
  std::string& last = st.tnc.TncReply;
  last.clear();
  last.append(line.data(), line.size());
  buf.consume(used);
  if (used > 0) ++st.tnc.LinesRead;
  if (&reply == &last) return;
  if (reply.capacity() < kLineRoom) reply.reserve(kLineRoom);
  reply = last;
}

bool TncLineHeld(const Station& st) {
  // while a long line is skipped its end counts too: the reader gives out
  // what follows it
  return st.tnc.TncRxBuffer.find('\r') != std::string::npos;
}

LineDrops TncLineDrops(const Station& st) {
  LineDrops d = st.tncPort.Drops();
  d.tooLong += st.tnc.LongLinesDropped;
  return d;
}

std::string LineDropsText(const LineDrops& d) {
  std::string s;
  auto add = [&](uint64_t n, const char* why) {
    if (n == 0) return;
    s += (s.empty() ? "" : ", ") + std::to_string(n) + " " + why;
  };
  add(d.overflow, "overflow");
  add(d.tooLong, "long");
  add(d.cut, "cut");
  return s;
}

void ShowTncLineDrops(Station& st) {
  const LineDrops d = TncLineDrops(st);
  if (d.Total() == st.tnc.DropsShown) return;
  st.tnc.DropsShown = d.Total();
  // the notice area of row 1, up to the clock
  st.At(1, 17, PadCut(" Dropped: " + LineDropsText(d), 35));
}

void CheckCommandMode(Station& st) {
  SendTncRaw(st, "\x03");
  PacedPause(st, 0.02);
  SendingNotice(st);
  std::string reply = ReadTncReply(st, 1);
  if (reply.empty()) {
    SendTnc(st, "");
    PacedPause(st, 0.02);
    reply = ReadTncReply(st, 1);
  }
  if (Right(reply, 4) != "cmd:") st.At(1, 60, " *TNC not respondng*");
}

namespace {
// Length of the command prompts ("cmd:", "pms:") in front of a line.
size_t PromptLength(std::string_view line) {
  size_t n = 0;
  while (line.substr(n, 4) == "cmd:" || line.substr(n, 4) == "pms:") n += 4;
  return n;
}
}  // namespace

bool IsMonitorLine(const std::string& raw) {
  std::string_view line(raw);
  line.remove_prefix(PromptLength(line));
  const size_t gt = line.find('>');
  if (gt == std::string_view::npos || gt < 3 || gt > 9) return false;
  const size_t colon = line.find(':', gt);
  if (colon == std::string_view::npos || colon == gt + 1) return false;
  return line.substr(0, colon).find(' ') == std::string_view::npos;
}

std::string ReadTncReply(Station& st, double timeout) {
  // a packet flood cannot keep the reader here: after a few it gives up
  for (int held = 0; held < 8; ++held) {
    std::string reply = ReadTncLine(st, timeout);
    if (!IsMonitorLine(reply)) return reply;
    // the prompt that came just before the packet is the reply
    const size_t prompt = PromptLength(reply);
    st.tnc.HeldLines.push_back(reply.substr(prompt));
    if (prompt > 0) {
      st.tnc.TncReply = reply.substr(0, prompt);
      return st.tnc.TncReply;
    }
  }
  st.tnc.TncReply.clear();
  return "";
}

void ReleaseHeldLines(Station& st) {
  std::vector<std::string> lines;
  lines.swap(st.tnc.HeldLines);
  for (const auto& l : lines) HandleTncLine(st, l);
}

void DropDtr(Station& st) { st.tncPort.SetModemControl(st.tncPort.ModemControl() & ~kDtr); }
void RaiseDtrRts(Station& st) { st.tncPort.SetModemControl(st.tncPort.ModemControl() | kDtr | kRts); }

void SharedPortToggle(Station& st) {
  auto& n = st.tnc;
  const int reg = st.tncPort.ModemControl();
  const double now = st.Clock();
  // Differences are taken as magnitudes so the switching goes on past midnight.
  if (std::fabs(now - n.LastFixTime) > st.cfg.InstPeriod && (reg & kDtr)) {
    st.At(1, 60, " Toggling for NMEA...");
    NoticeFrame(st, 10);
    st.tncPort.SetModemControl(reg & ~kDtr);
    n.DtrDropTime = now;
  }
  if (!(reg & kDtr) && std::fabs(now - n.DtrDropTime) > 2) {
    st.tncPort.SetModemControl(reg | kDtr | kRts);
    n.LastFixTime = now;
  }
}

}  // namespace trov

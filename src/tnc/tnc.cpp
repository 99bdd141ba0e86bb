#include "tnc/tnc.h"

#include <cmath>

#include "core/basic.h"
#include "core/station.h"

namespace trov {

namespace {
void PauseOnClock(Station& st, double seconds) {
  double start = st.Clock();
  while (true) {
    double now = st.Clock();
    if (now < start) start = now;  // midnight passed: the full pause again from here
    if (now > start + seconds) return;
    if (!st.pf.Running()) return;
    st.pf.Wait(start + seconds - now);
  }
}
}  // namespace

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

void SendTnc(Station& st, const std::string& text) { st.tncPort.Write(text + "\r"); }

void SendTncRaw(Station& st, const std::string& bytes) { st.tncPort.Write(bytes); }

void OpenPorts(Station& st) {
  auto& c = st.cfg;
  if (c.TncPresent) {
    st.tncPort.Open(c.TncPortName, static_cast<int>(Val(c.TncBaud)), 2048);
    st.tnc.ModemControlPort = At(c.TncPortName, 4) == '2' ? 764 : 1020;
    InitializeTnc(st);
    st.core.StartupQueries = 2;
  }
  if (c.SatnavMode) c.InstBaud = "600";
  if (c.GpsMode || c.WxMode || c.DfMode != 0 || c.SatnavMode) {
    st.instPort.Open(c.InstPortName, static_cast<int>(Val(c.InstBaud)), 1024);
  }
}

// The TNC command sets are not built yet.
void InitializeTnc(Station&) {}

void FlushTncInput(Station& st) {
  if (!st.cfg.TncPresent) return;
  PacedPause(st, 0.01);
  st.tnc.TncRxBuffer.clear();
  st.tncPort.ReadAll();
}

std::string ReadTncLine(Station& st, double timeout) {
  std::string& buf = st.tnc.TncRxBuffer;
  std::string reply;
  double start = st.Clock();
  while (true) {
    double now = st.Clock();
    if (std::abs(now - start) >= timeout) {
      reply.swap(buf);
      buf.clear();
      break;
    }
    size_t p = buf.find('\r');
    if (p != std::string::npos) {
      reply = buf.substr(0, p);
      buf.erase(0, p + 1);
      break;
    }
    if (st.tncPort.Waiting() > 0) {
      buf += st.tncPort.ReadAll();
    } else {
      if (!st.pf.Running()) break;
      st.pf.Wait(timeout - std::abs(now - start));
    }
  }
  size_t i = 0;
  while (i < reply.size() && static_cast<unsigned char>(reply[i]) < 32) ++i;
  reply.erase(0, i);
  st.tnc.TncReply = reply;
  return reply;
}

void CheckCommandMode(Station&) {}
void DropDtr(Station& st) { st.tncPort.SetModemControl(st.tncPort.ModemControl() & ~kDtr); }
void RaiseDtrRts(Station& st) { st.tncPort.SetModemControl(st.tncPort.ModemControl() | kDtr | kRts); }
void SharedPortToggle(Station&) {}

}  // namespace trov

#include "receive/queries.h"

#include <algorithm>
#include <cctype>

#include "core/basic.h"
#include "core/station.h"
#include "receive/intake.h"
#include "tnc/tnc.h"
#include "transmit/morse.h"
#include "transmit/transmit.h"

namespace trov {

namespace {
// Upper(Left(s, n)) == prefix, n being the prefix's length, without the copy.
bool StartsWithUpper(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != static_cast<unsigned char>(prefix[i])) return false;
  return true;
}
}  // namespace

bool HandleQuery(Station& st) {
  const std::string& info = st.rx.InfoText;
  if (StartsWithUpper(info, "?TROV?")) {
    RescheduleForQuery(st, 1);
    return true;
  }
  if (StartsWith(info, "?WX?")) {
    // brought forward only: a stream of queries must not keep the position back
    st.tx.PositNextTime = std::min(st.tx.PositNextTime, st.Clock() + st.pf.Random() * 10);
    return true;
  }
  return StartsWith(info, "Ping! ");  // a connection test: nothing to store or answer
}

void EchoNewText(Station& st) {
  const auto& t = st.t;
  if (!st.cfg.CwOn || t.AllCount < 1 || t.AllCount >= kAllSize) return;
  const std::string& entry = t.AllList[static_cast<size_t>(t.AllCount)];
  StatusRowLine(st, entry);
  SendMorse(st, "de " + RTrim(entry));
}

bool DgpsPacket(Station& st, std::string_view info) {
  st.At(1, 60, " DGPS ACTIVE ON FREQ");
  st.Frame(404, 0, 639, st.RowHeight(), 11);
  // Correction data only: a "$" sentence would be obeyed by the receiver as
  // a command, and a line end would let one packet carry several.
  bool data = !info.empty() && info[0] != '$' && !st.rx.HeldLineBreak;
  if (st.cfg.GpsMode && st.cfg.DgpsOn && data) st.instPort.Write(info);
  return At(info, 20) == '.';
}

void SendPing(Station& st) {
  SendingNotice(st);
  if (st.cfg.XmtOn) SendTnc(st, "Ping! (test pkt via " + st.cfg.UnprotoPath + ")");
}

void SendWxQuery(Station& st) {
  SendingNotice(st);
  SendTnc(st, "?WX?");
}

}  // namespace trov

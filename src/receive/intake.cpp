#include "receive/intake.h"

#include <cstring>

#include "core/basic.h"
#include "core/station.h"
#include "files/logs.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "receive/messages.h"
#include "receive/queries.h"
#include "receive/report.h"
#include "tnc/terminal.h"
#include "tnc/tnc.h"
#include "transmit/transmit.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

// StationKey(call) into both keys' own storage. The key is put together in
// registers and written whole, so that the table search reading it back
// straight after does not wait on a patchwork of small writes.
void KeysTo(std::string& a, std::string& b, std::string_view line, size_t n) {
  const std::string_view call = LeftView(line, n);
  uint64_t head = 0x2020202020202020ULL;
  if (call.size() >= 8) {
    std::memcpy(&head, call.data(), 8);
  } else {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // the line's first word, blanks in place of what follows the call
    uint64_t w = head;
    if (line.size() >= 8) {
      std::memcpy(&w, line.data(), 8);
    } else {
      for (size_t k = 0; k < call.size(); ++k) w = (w << 8) | static_cast<unsigned char>(call[call.size() - 1 - k]);
    }
    const uint64_t keep = (uint64_t{1} << (8 * call.size())) - 1;
    head = (w & keep) | (head & ~keep);
#else
    char bytes[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    call.copy(bytes, call.size());
    std::memcpy(&head, bytes, 8);
#endif
  }
  const char ninth = call.size() >= 9 ? call[8] : ' ';
  auto put = [&](std::string& key) {
    if (key.size() != 10) key.resize(10);
    char* k = key.data();
    std::memcpy(k, &head, 8);
    k[8] = ninth;
    k[9] = ' ';
  };
  put(a);
  put(b);
}


bool StatusRowFree(const Station& st) {
  return !st.lists.Hooked && !st.map.BordersOn && !Equals(st.ui.CurrentScreen, "VIEW");
}

void StatusRowLabel(Station& st) {
  if (StatusRowFree(st)) st.scr().WriteAt(25, 1, st.rx.RxLabel);
}

void ViewBar(Station& st, int colour) {
  if (Equals(st.ui.CurrentScreen, "VIEW")) st.RowFrame(24, 24, colour);
}

bool AcceptedClass(std::string_view c) {
  if (c.size() != 2) return false;
  switch (c[0]) {
    case 'B': return c[1] == 'E';
    case 'T': return c[1] == 'R';
    case 'M': return c[1] == 'A';
    case 'I': return c[1] == 'D';
    case 'C': return c[1] == 'Q';
    case 'D': return c[1] == 'F';
    case 'S': return c[1] == 'K';
    case 'Q': return c[1] == 'S';
    case 'G': return c[1] == 'P';
    default: return false;
  }
}

// InstrChar(4, line, '>'): the call ends within the first few columns, so
// columns 4-11 are looked at as one word first.
size_t HeaderGt(std::string_view line) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (line.size() >= 11) {
    uint64_t w;
    std::memcpy(&w, line.data() + 3, 8);
    // a byte that is '>' becomes zero; the lowest flagged byte is the first such
    const uint64_t x = w ^ 0x3E3E3E3E3E3E3E3EULL;
    const uint64_t hit = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
    if (hit) return 4 + static_cast<size_t>(__builtin_ctzll(hit)) / 8;
    return InstrChar(12, line, '>');
  }
#endif
  return InstrChar(4, line, '>');
}

// The header checks; false (with the label set) when the line is not taken.
bool CheckHeader(Station& st) {
  auto& rx = st.rx;
  const std::string& line = rx.RxLine;
  const size_t gt = HeaderGt(line);
  rx.FromLen = static_cast<int>(gt) - 1;
  if (rx.FromLen < 3 || rx.FromLen > 9) {
    AssignLiteral(rx.RxLabel, "No>:");
    return false;
  }
  // the call without the "*" that may follow it
  const std::string_view from = LeftView(line, U(rx.FromLen) - (line[U(rx.FromLen) - 1] == '*' ? 1 : 0));
  rx.FromCall.Set(from);
  if (Equals(from, st.core.MyCall)) {
    AssignLiteral(rx.RxLabel, "My:");  // our own packet, repeated back by the TNC
    return false;
  }
  // the first ":" from column 7 on
  const size_t colon = line.size() > 6 ? line.find(':', 6) : std::string::npos;
  rx.InfoPos = colon == std::string::npos ? 0 : static_cast<int>(colon) + 1;
  if (rx.InfoPos > rx.RxLen - 3) {
    AssignLiteral(rx.RxLabel, "Hdr?");
    return false;
  }
  size_t dest = gt;
  if (st.cfg.TncIsAEA) {
    // the AEA header lists the digipeaters before the destination
    while (true) {
      size_t n = InstrChar(dest + 4, line, '>');
      if (n == 0 || n > U(rx.InfoPos)) break;
      dest = n;
    }
  }
  rx.ToClass.Set(MidView(line, dest + 1, 2));
  const std::string_view info =
      U(rx.InfoPos) < line.size() ? std::string_view(line).substr(U(rx.InfoPos)) : std::string_view();
  bool accept = MidView(line, dest + 1, 4) == "DGPS" && DgpsPacket(st, info);
  accept = accept || AcceptedClass(rx.ToClass) || !st.cfg.OtherPktsBeaconsOnly ||
           (info.size() == 14 && (info[0] == '*' || info[0] == '#'));
  if (!accept) AssignLiteral(rx.RxLabel, "To?:");
  return accept;
}

// The information field as a beacon or status text of the sender.
void StoreText(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const int li = t.LIndex;
  if (li < 1 || li > kMaxL) return;
  std::string& e = t.LatestList[U(li)];
  rx.SameText = EndsWith(RTrimView(e), RTrimView(rx.InfoText));
  const bool isId = Equals(rx.ToClass, "ID");
  if (!isId || IsNewEntry(e) || rx.SameText) {
    AssignLiteral(rx.RxLabel, "BCN:");
    PadCutJoinTo(e, kLRecLen, {rx.SenderKey, st.core.TimeStampSp, rx.InfoText});
    if (!rx.SameText && (st.cfg.OtherPktsBeaconsOnly || st.cfg.GridMode)) {
      NextAllSlot(st);
      t.AllList[U(t.AllCount)] = e;
      if (st.cfg.CwOn) EchoNewText(st);
      AssignLiteral(rx.RxLabel, "New:");
      st.Tone(1200, 3);
    }
  }
  if (!isId || !rx.SameText) ShowUpdatedEntry(st, "Bcn");
}

// Everything after the header checks of an accepted line.
void Dispatch(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  // the call as it stands in the line: the copy just made is not read back
  KeysTo(rx.FromKey, rx.SenderKey, rx.RxLine, rx.FromCall.size());
  const size_t c10 = U(rx.InfoPos) + 10;
  if (At(rx.RxLine, c10) == '_' && c10 <= rx.RxLine.size()) rx.RxLine[c10 - 1] = '-';
  const char tenth = At(rx.RxLine, c10);
  const int li = FindL(t, rx.FromKey);
  if (!(li < 0 && tenth == '-')) {
    if (li < 0) AddL(t, rx.FromKey, st.core.TimeStampSp, &rx.RxLabel);
    PadCutTo(t.LHeader[U(t.LIndex)], LeftView(rx.RxLine, U(rx.InfoPos)), kHeaderLen);
    if (t.LIndex > 0) CountHeard(t, t.LIndex);
  }
  if (tenth == ':') {
    AssignLiteral(rx.RxLabel, "Msg:");
    ReceiveMessage(st);
    return;
  }
  if (tenth == '*' || tenth == '-') NormaliseObject(st);
  char c = At(rx.RxLine, U(rx.InfoPos) + 1);
  // a bare fix has a comma or point in its seventh column: nearly every
  // line is turned away by that before the full test is called
  const char c7 = At(rx.RxLine, U(rx.InfoPos) + 7);
  if (c != '$' && (c7 == ',' || c7 == '.') && NormaliseNmea(st)) c = '$';
  if (c == '$') {
    NmeaDispatch(st, rx.InfoPos, rx.FromKey);
    rx.RxLabel = Mid(rx.RxLine, U(rx.InfoPos) + 4, 3) + ":";
    ViewBar(st, 14);
    return;
  }
  AssignLiteral(rx.RxLabel, "TRV:");
  // the field as it stands now: the decoders below move InfoPos on
  const size_t infoCol = U(rx.InfoPos) + 1;
  rx.SameText = false;
  BlankTo(t.NewRec, kPRecLen);
  if (c == '[' || c == '@') DecodeGridSquare(st);
  if (DecodeTimeStamped(st) || DecodeEmbedded(st)) {
    ViewBar(st, 14);
    return;
  }
  if (!rx.InfoTextSet) AssignTo(rx.InfoText, MidView(rx.RxLine, infoCol));
  if (HandleQuery(st)) return;
  StoreText(st);
}
}  // namespace

void StatusRowLine(Station& st, const std::string& line) {
  if (!StatusRowFree(st)) return;
  st.scr().WriteAt(25, 1, Blanks(80));
  st.scr().WriteAt(25, 5, Left(line, 75));
}

void HandleTncLine(Station& st, const std::string& raw) {
  auto& rx = st.rx;
  AssignLiteral(rx.RxLabel, "Hrd:");
  rx.RxLine = raw;
  rx.FromLen = 0;
  rx.FromCall.clear();
  rx.ToClass.clear();
  rx.InfoPos = 0;
  rx.InfoText.clear();
  rx.InfoTextSet = false;
  rx.SameText = false;
  rx.CommentStart = 0;
  rx.NoComment = false;
  rx.TypeTaken = true;
  rx.CommentPrefix.clear();
  if (Equals(st.ui.CurrentScreen, "VIEW")) {
    st.scr().Locate(24, 1);
    st.scr().WriteLine(raw);
  }
  if (StartsWith(raw, "cmd:") || StartsWith(raw, "pms:")) rx.RxLine.erase(0, 4);
  rx.RxLen = static_cast<int>(rx.RxLine.size());
  if (rx.RxLen > 128) {
    AssignLiteral(rx.RxLabel, "Long");
  } else {
    if (rx.RxLen > 12 && (st.tncPort.ModemControl() & kDtr)) StatusRowLine(st, rx.RxLine);
    if (st.cfg.SpmMode && At(rx.RxLine, 1) == '$' && At(rx.RxLine, 7) == ',') {
      NmeaOnTncPort(st);
    } else if (StartsWith(rx.RxLine, "$GPVTG")) {
      AssignLiteral(rx.RxLabel, "LN2:");
      // a GPS on the TNC port speaks for the own station
      const bool shared = st.cfg.SpmMode || st.cfg.HspMode;
      MergeVtg(st, 7, shared || rx.FromKey.empty() ? Left(st.t.PList[0], 10) : rx.FromKey);
    } else if (CheckHeader(st)) {
      Dispatch(st);
    }
  }
  if (rx.RxLen > 12) StatusRowLabel(st);
}

void ProcessTncInput(Station& st) {
  // Lines the reader already holds count as waiting too, or they would sit
  // unseen until the next packet arrives (and a flush would lose them).
  std::string line;
  // a flood must not keep the keys and the screen waiting: what is left is
  // read on the next pass
  TimeSlice slice(st.pf);
  while (st.tncPort.Waiting() > 0 || TncLineHeld(st)) {
    if (slice.Over()) return;
    ReadTncLine(st, 1, line);
    HandleTncLine(st, line);
    // a connect anywhere in a burst opens the terminal, not only the last line
    if (StartsWith(line, "*** CONN")) {
      for (int k = 0; k < 3; ++k) {
        for (double f : {200.0, 700.0, 1500.0}) st.pf.Sound(f, 3);
      }
      TncTerminal(st, line);
      return;
    }
  }
}

}  // namespace trov

#include "receive/intake.h"

#include <cctype>
#include <cstring>

#include "core/basic.h"
#include "core/station.h"
#include "files/logs.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "map/geodesy.h"
#include "receive/forms.h"
#include "receive/messages.h"
#include "receive/queries.h"
#include "receive/report.h"
#include "receive/weather_report.h"
#include "tnc/ax25.h"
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

// The destination call: after the ">" up to the path or the colon, without its SSID.
std::string_view DestCall(std::string_view line, size_t gt, size_t infoPos) {
  const size_t from = gt < line.size() ? gt : line.size();  // 0-based start of the call
  size_t end = from;
  const size_t limit = infoPos > 0 ? infoPos - 1 : line.size();
  while (end < limit && line[end] != ',' && line[end] != ':' && line[end] != '-' && line[end] != '>') ++end;
  return line.substr(from, end - from);
}

// A call, a path or a destination holds only printable bytes.
bool PrintableHeader(std::string_view header) {
  // eight bytes at a time: a byte below 32 borrows into its top bit, one of
  // 127 or more has it set or sets it when 1 is added
  constexpr uint64_t k01 = 0x0101010101010101ULL, k20 = 0x2020202020202020ULL, k80 = 0x8080808080808080ULL;
  const char* p = header.data();
  const size_t n = header.size();
  uint64_t bad = 0;
  size_t i = 0;
  auto word = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, p + at, 8);
    bad |= (((w - k20) & ~w) | w | (w + k01)) & k80;
  };
  for (; i + 8 <= n; i += 8) word(i);
  if (i < n && n >= 8) {
    word(n - 8);  // the last bytes, in a word that overlaps the one before
    i = n;
  }
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    bad |= static_cast<uint64_t>(b < 32 || b > 126);
  }
  return bad == 0;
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
  // no control byte may reach a call, a list or a file
  // (without a colon the calls are the source and the class after it)
  if (!PrintableHeader(LeftView(line, rx.InfoPos > 0 ? U(rx.InfoPos) - 1 : gt + 2))) {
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
  rx.DestAt = dest;
  const std::string_view info =
      U(rx.InfoPos) < line.size() ? std::string_view(line).substr(U(rx.InfoPos)) : std::string_view();
  bool accept = MidView(line, dest + 1, 4) == "DGPS" && DgpsPacket(st, info);
  accept = accept || AcceptedClass(rx.ToClass) || !st.cfg.OtherPktsBeaconsOnly ||
           (info.size() == 14 && (info[0] == '*' || info[0] == '#'));
  if (!accept && At(line, dest + 1) == 'A') {
    // today's stations: a software identifier, or a position in the destination
    const std::string_view call = DestCall(line, dest, U(rx.InfoPos));
    accept = SoftwareIdentifier(call) || CarriesPosition(call, info);
  } else if (!accept) {
    accept = CarriesPosition(DestCall(line, dest, U(rx.InfoPos)), info);
  }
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

// The reason a position was refused, on the status row and row 24, after
// the line's text has been stored.
void ShowRefusal(Station& st) {
  auto& rx = st.rx;
  if (!rx.RefusedLabel) return;
  rx.RxLabel.assign(rx.RefusedLabel);
  if (Equals(st.ui.CurrentScreen, "VIEW")) return;
  std::string text = "Not placed: ";
  text += std::string_view(rx.FromCall);
  text += " - ";
  text += rx.RefusedWhy;
  st.At(24, 1, PadCut(text, 79));
  st.RowFrame(24, 24, 12);
}

// A field that placed nothing: a query, or the sender's text.
void TextStep(Station& st, size_t infoCol, bool mayBeQuery = true) {
  auto& rx = st.rx;
  if (!rx.InfoTextSet) AssignTo(rx.InfoText, MidView(rx.RxLine, infoCol));
  if (!(mayBeQuery && HandleQuery(st))) StoreText(st);
  ShowRefusal(st);
}

void DaysOfMonths(Station& st) {
  auto& rx = st.rx;
  if (rx.HeardForDay == st.core.Day) return;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int y = st.pf.clock().Year(), m = st.pf.clock().Month();
  auto days = [](int year, int month) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[(month + 11) % 12];
  };
  rx.Heard.daysInMonth = days(y, m);
  rx.Heard.daysInPrevMonth = m == 1 ? 31 : days(y, m - 1);
  rx.HeardForDay = st.core.Day;
}

const HeardTime& HeardNow(Station& st) {
  DaysOfMonths(st);
  HeardTime& h = st.rx.Heard;
  h.day = st.core.Day;
  h.hour = st.core.Hour;
  h.minute = st.core.Minute;
  h.utcOffset = st.cfg.UtcOffset;
  return h;
}

void PutNumber3(char* p, int v) {
  p[0] = static_cast<char>('0' + v / 100 % 10);
  p[1] = static_cast<char>('0' + v / 10 % 10);
  p[2] = static_cast<char>('0' + v % 10);
}

// NewRec from a decoded report: key, time heard, columns 18-44 as decoded,
// course and speed at 45-51 when the report had them, then the comment.
void BuildRecord(Station& st, std::string_view key, const Decoded& d, std::string_view comment) {
  std::string& r = st.t.NewRec;
  BlankTo(r, kPRecLen);
  char* p = r.data();
  MoveBytes(p, key.data(), key.size() < 10 ? key.size() : 10);
  MoveBytes(p + 10, st.core.TimeStampSp.data(), 7);
  p[17] = d.type;
  std::memcpy(p + 18, d.entered, 6);
  p[24] = '/';
  std::memcpy(p + 25, d.lat, 8);
  p[33] = d.table;
  std::memcpy(p + 34, d.lon, 9);
  p[43] = d.symbol;
  size_t at = 44;
  if (d.hasCourse) {
    PutNumber3(p + 44, d.course);
    p[47] = '/';
    PutNumber3(p + 48, d.speed);
    // a blank between the speed and the comment, but weather fields follow the wind at once
    at = !comment.empty() && (d.symbol != '_' || d.blankAfterCourse) ? 52 : 51;
  }
  const size_t n = comment.size() < kPRecLen - at ? comment.size() : kPRecLen - at;
  MoveBytes(p + at, comment.data(), n);
}

void HandleLine(Station& st);

// A line in one of today's forms, decoded: the sender's bookkeeping, then
// the record or the text.
void StoreToday(Station& st, const Decoded& d, size_t infoCol) {
  auto& rx = st.rx;
  auto& t = st.t;
  // a kill of an object does not enter its reporter, as in the old form
  const int li = FindL(t, rx.FromKey);
  if (!(li < 0 && d.kind == FormKind::kObject && d.killed)) {
    if (li < 0) AddL(t, rx.FromKey, st.core.TimeStampSp, &rx.RxLabel);
    PadCutTo(t.LHeader[U(t.LIndex)], LeftView(rx.RxLine, U(rx.InfoPos)), kHeaderLen);
    if (t.LIndex > 0) CountHeard(t, t.LIndex);
  }
  AssignLiteral(rx.RxLabel, "TRV:");
  rx.SameText = false;
  // a record is built whole; anything else leaves it blank
  if (d.kind != FormKind::kPosition && d.kind != FormKind::kObject) BlankTo(t.NewRec, kPRecLen);
  auto prefixFromRecord = [&] {
    rx.CommentPrefix.Set(MidView(t.NewRec, 18, 7));
    rx.CommentPrefix.Append('/');
  };
  switch (d.kind) {
    case FormKind::kRefused:
      rx.RefusedLabel = d.label;
      rx.RefusedWhy = d.why;
      break;
    case FormKind::kPosition: {
      std::string_view comment = d.comment, latest = d.type == '!' ? d.latestComment : d.comment;
      if (d.message) {
        // the message code stays with the station, in its comment
        rx.CommentBuf.assign(d.message);
        if (!d.comment.empty() && d.comment[0] != ' ') rx.CommentBuf += ' ';
        rx.CommentBuf += d.comment;
        comment = latest = rx.CommentBuf;
      }
      BuildRecord(st, rx.FromKey, d, comment);
      if (d.type == '!') {
        rx.CommentPrefix.clear();
      } else {
        prefixFromRecord();
      }
      if (d.emergency) rx.EmergencyFrom.assign(std::string_view(rx.FromCall));
      if (StoreReportAs(st, d.type, latest)) {
        ViewBar(st, 14);
        return;
      }
      break;
    }
    case FormKind::kObject: {
      PadCutTo(rx.FromKey, d.name, 10);
      BuildRecord(st, rx.FromKey, d, d.comment);
      // the reporter, as the old objects show it: the last three characters of its call
      const std::string_view call = rx.FromCall;
      char reporter[5] = {'<', ' ', ' ', ' ', '>'};
      for (size_t j = 0; j < 3; ++j)
        if (call.size() + j >= 3) reporter[1 + j] = call[call.size() + j - 3];
      PutCols(t.NewRec, 76, std::string_view(reporter, 5));
      prefixFromRecord();
      rx.CommentBuf.assign(MidView(t.NewRec, d.hasCourse ? 53 : 45));
      if (StoreReportAs(st, d.type, rx.CommentBuf)) {
        ViewBar(st, 14);
        return;
      }
      break;
    }
    case FormKind::kStatus:
      if (!d.grid.empty()) {
        // placed at its square the way grid reports are, with its own symbol
        std::string locator = "[";
        locator += d.grid;
        for (size_t k = 5; k < locator.size(); ++k) locator[k] = static_cast<char>(std::tolower(locator[k]));
        locator += ']';
        const GridReport g = GridReportToPosition(locator, 1, std::string(LeftView(rx.FromKey, 9)));
        if (g.ok && g.position.size() == 19) {
          PadCutJoinTo(t.NewRec, kPRecLen,
                       {rx.FromKey, st.core.TimeStampSp, PadCut(locator, 8), std::string_view(g.position).substr(1),
                        std::string_view(&d.symbol, 1), d.text});
          t.NewRec[33] = d.table;
          rx.CommentPrefix.clear();
          StoreReportAs(st, ' ', d.text);
          BlankTo(t.NewRec, kPRecLen);
        }
      }
      AssignTo(rx.InfoText, d.text);
      rx.InfoTextSet = true;
      break;
    case FormKind::kThirdParty: {
      // the inner line as if heard from its sender, over its own path
      const std::string inner(d.text);
      ++rx.Depth;
      rx.RxLine = inner;
      HandleLine(st);
      --rx.Depth;
      return;
    }
    case FormKind::kNone:
      break;
  }
  // a status is a text, never a query, whatever it begins with
  TextStep(st, infoCol, d.kind != FormKind::kStatus);
}

// Everything after the header checks of an accepted line.
void Dispatch(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  // the call as it stands in the line: the copy just made is not read back
  KeysTo(rx.FromKey, rx.SenderKey, rx.RxLine, rx.FromCall.size());
  const size_t infoStart = U(rx.InfoPos);
  if (infoStart < rx.RxLine.size()) {
    const std::string_view info = std::string_view(rx.RxLine).substr(infoStart);
    const char c = info[0];
    // grid squares and compact weather keep the old reading
    const bool oldForm = (c == '@' && (At(info, 8) == ']' || At(info, 6) == ']')) ||
                         ((c == '@' || c == '/') && info.size() == 14) || (c == '}' && rx.Depth > 0);
    if (FormDecoder decode = oldForm ? nullptr : FormFor(static_cast<unsigned char>(c))) {
      // only the forms whose position the destination carries read it
      const bool destForm = c == '`' || c == '\'' || c == 0x1C || c == 0x1D;
      const std::string_view dest = destForm ? DestCall(rx.RxLine, rx.DestAt, infoStart) : std::string_view();
      const Decoded d = decode(PacketView{dest, info}, HeardNow(st));
      if (d.kind != FormKind::kNone) {
        StoreToday(st, d, infoStart + 1);
        return;
      }
    }
  }
  const size_t c10 = U(rx.InfoPos) + 10;
  // in today's message form the tenth byte belongs to the addressee
  const bool todaysMsg = IsTodaysMessage(MidView(rx.RxLine, U(rx.InfoPos) + 1, 11));
  if (!todaysMsg && At(rx.RxLine, c10) == '_' && c10 <= rx.RxLine.size()) rx.RxLine[c10 - 1] = '-';
  const char tenth = todaysMsg ? ':' : At(rx.RxLine, c10);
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
  if (c == '_') StoreWxReport(st);
  if (DecodeTimeStamped(st) || DecodeEmbedded(st)) {
    ViewBar(st, 14);
    return;
  }
  TextStep(st, infoCol);
}
}  // namespace

void StatusRowLine(Station& st, const std::string& line) {
  if (!StatusRowFree(st)) return;
  st.scr().WriteAt(25, 1, Blanks(80));
  st.scr().WriteAt(25, 5, Left(line, 75));
}

namespace {
void ResetLine(RxState& rx) {
  AssignLiteral(rx.RxLabel, "Hrd:");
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
  rx.RefusedLabel = nullptr;
  rx.RefusedWhy = nullptr;
  rx.DestAt = 0;
}

// Over the limits: an information field of more than 256 bytes, or a header
// longer than any path can make it.
bool TooLong(std::string_view line) {
  if (line.size() <= 128) return false;
  const size_t colon = line.size() > 6 ? line.find(':', 6) : std::string_view::npos;
  const size_t header = colon == std::string_view::npos ? line.size() : colon + 1;
  return header > 128 || line.size() - header > 256;
}

// The line in RxLine, from the length check on.
void HandleLine(Station& st) {
  auto& rx = st.rx;
  ResetLine(rx);
  rx.RxLen = static_cast<int>(rx.RxLine.size());
  if (TooLong(rx.RxLine)) {
    AssignLiteral(rx.RxLabel, "Long");
    return;
  }
  if (rx.Depth == 0) {
    if (rx.RxLen > 12 && (st.tncPort.ModemControl() & kDtr)) StatusRowLine(st, rx.RxLine);
    if (st.cfg.SpmMode && At(rx.RxLine, 1) == '$' && At(rx.RxLine, 7) == ',') {
      NmeaOnTncPort(st);
      return;
    }
    if (StartsWith(rx.RxLine, "$GPVTG")) {
      AssignLiteral(rx.RxLabel, "LN2:");
      // a GPS on the TNC port speaks for the own station
      const bool shared = st.cfg.SpmMode || st.cfg.HspMode;
      MergeVtg(st, 7, shared || rx.FromKey.empty() ? Left(st.t.PList[0], 10) : rx.FromKey);
      return;
    }
  }
  if (CheckHeader(st)) Dispatch(st);
}
}  // namespace

void HandleTncLine(Station& st, const std::string& raw) {
  auto& rx = st.rx;
  rx.RxLine = raw;
  // a line feed or Ctrl-Z inside a packet would split or end every list,
  // log and backup line that holds its text
  rx.HeldLineBreak = ShowLineBreaksIn(rx.RxLine);
  if (Equals(st.ui.CurrentScreen, "VIEW")) {
    st.scr().Locate(24, 1);
    st.scr().WriteLine(rx.RxLine);
  }
  if (StartsWith(raw, "cmd:") || StartsWith(raw, "pms:")) rx.RxLine.erase(0, 4);
  rx.Depth = 0;
  HandleLine(st);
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

#include "receive/messages.h"

#include <algorithm>
#include <cctype>

#include "core/basic.h"
#include "core/station.h"
#include "files/logs.h"
#include "receive/intake.h"
#include "tnc/tnc.h"
#include "transmit/transmit.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

constexpr const char* kMailNotice =
    "          READING THE MAIL ...    (TROV processing continues)                   ";
constexpr int kTrafficLines = 23;
constexpr int kMaxMsgIn = kMsgInSize - 1;    // entries 1..22
constexpr int kMaxMsgOut = kMsgOutSize - 1;  // entries 1..10

// Counts as they may be used to index the tables (a reloaded backup could
// hold anything).
int InCount(const Station& st) { return std::clamp(st.t.MsgInCount, 0, kMaxMsgIn); }
int OutCount(const Station& st) { return std::clamp(st.t.MsgOutCount, 0, kMaxMsgOut); }

bool IdChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// 1 (or min) to 5 letters or digits.
bool IsId(std::string_view s, size_t min) {
  if (s.size() < min || s.size() > 5) return false;
  for (char c : s)
    if (!IdChar(c)) return false;
  return true;
}

// The number after the last "{" of an outgoing entry.
std::string MessageNumber(const std::string& e) {
  // Searching from the end lets the text itself contain a "{". Without one the result is empty,
  // which MarkAcknowledged would match to nothing.
  size_t p = e.rfind('{');
  return p == std::string::npos ? std::string() : e.substr(p + 1);
}

// The two texts the same, capitals and small letters alike.
bool SameUpper(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool SameCall(std::string_view a, std::string_view b) { return SameUpper(PadCut(a, 9), PadCut(b, 9)); }

// Cols(rec, a, b) == want (want b - a + 1 long), without the copy.
bool ColsAre(std::string_view rec, size_t a, size_t b, std::string_view want) {
  // The test keeps substr from throwing on a record that ends before column a. Columns beyond its
  // end count as blanks, so an empty record equals a blank want.
  const std::string_view have = a - 1 < rec.size() ? rec.substr(a - 1, b - a + 1) : std::string_view();
  return want.size() == b - a + 1 && StartsWith(want, have) && AllBlanks(want.substr(have.size()));
}

// Removes outgoing entry j; later entries move down with their schedule and
// the row at the top of the window, now unused, is blanked.
void RemoveOutgoing(Station& st, int j) {
  auto& t = st.t;
  const int out = OutCount(st);
  // Worked out before the count changes: with 2 received and 3 outgoing the window starts at row
  // 19, and that row falls free.
  const int freed = 24 - InCount(st) - out;
  for (int k = j; k < out; ++k) {
    t.MsgOutList[U(k)] = t.MsgOutList[U(k + 1)];
    t.MsgNextTime[U(k)] = t.MsgNextTime[U(k + 1)];
    t.MsgPeriod[U(k)] = t.MsgPeriod[U(k + 1)];
  }
  t.MsgOutList[U(out)].clear();
  t.MsgNextTime[U(out)] = t.MsgPeriod[U(out)] = 0;
  t.MsgOutCount = out - 1;
  if (freed >= 1) st.scr().WriteAt(freed, 1, Blanks(80));
}

// A message between two other stations, or a bulletin: listed once on the
// MAIL screen (field in the old layout, the addressee in columns 1-9).
void ListTraffic(Station& st, const std::string& field, const std::string& addressee) {
  auto& t = st.t;
  std::string number;
  if (!IsAckText(Mid(field, 11), "ACK", &number)) {
    const std::string body = Cols(field, 10, 80);
    bool listed = false;
    for (int i = 1; i <= kTrafficLines && !listed; ++i) listed = ColsAre(t.TrafficList[U(i)], 10, 80, body);
    if (!listed) {
      t.TrafficNext = t.TrafficNext < 1 || t.TrafficNext >= kTrafficLines ? 1 : t.TrafficNext + 1;
      const std::string line =
          PadCut(Right(st.rx.FromCall, 4) + ">" + Right(addressee, 4) + "    ", 9) + body;
      t.TrafficList[U(t.TrafficNext)] = line;
      if (IsBulletin(addressee)) {
        // a bulletin is for this station too: the text history shows it once
        NextAllSlot(st);
        t.AllList[U(t.AllCount)] = PadCut(Left(st.rx.FromKey, 9) + " " + WithoutNumber(RTrim(field)), kLRecLen);
      }
      if (st.ui.CurrentScreen == "MAIL") {
        st.scr().Locate(24, 1);
        st.scr().WriteLine(line);
        st.scr().WriteAt(24, 1, kMailNotice);
        st.RowFrame(24, 24, 13);
      }
    }
  }
  if (st.ui.CurrentScreen == "VIEW") st.RowFrame(24, 24, 13);
}
}  // namespace

bool MessageAcknowledged(const std::string& entry) {
  // an entry not yet marked has its ":" in column 10
  return At(entry, 10) == '*' && Cols(entry, 14, 15) == "* ";
}

std::string WithoutNumber(const std::string& e) {
  if (e.size() >= 2 && e[e.size() - 2] == '{') return e.substr(0, e.size() - 2);
  // today's identifiers run to five characters
  const size_t p = e.rfind('{');
  if (p != std::string::npos && IsId(std::string_view(e).substr(p + 1), 2)) return e.substr(0, p);
  return e;
}

bool IsBulletin(std::string_view addressee) {
  if (addressee.size() != 4 || !SameUpper(addressee.substr(0, 3), "BLN")) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(addressee[3])));
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

MessageId TodaysMessageId(std::string_view text) {
  MessageId m;
  const std::string_view t = RTrimView(text);
  const size_t p = t.rfind('{');
  if (p == std::string_view::npos) return m;
  std::string_view id = t.substr(p + 1), acks;
  const size_t close = id.find('}');
  if (close != std::string_view::npos) {
    acks = id.substr(close + 1);
    id = id.substr(0, close);
  }
  if (!IsId(id, 1) || !IsId(acks, 0)) return m;
  m.start = p;
  m.id = id;
  m.acks = acks;
  return m;
}

std::string MessageAddressee(std::string_view info) {
  const size_t blank = Instr(3, info, " ");
  // A blank in column 6 gives five characters. Instr returns 0 when it finds none, which falls
  // through to the fixed nine columns.
  if (blank >= 3 && blank <= 9) return Left(info, blank - 1);
  return Left(info, 9);
}

bool IsAckText(std::string_view text, std::string_view kind, std::string* number) {
  const std::string_view t = RTrimView(text);
  if (t.size() < 3 || !SameUpper(t.substr(0, 3), kind)) return false;
  const std::string_view n = t.substr(3);
  // This keeps ordinary text apart: "ACKNOWLEDGED" leaves nine characters and "ack 3" leaves a
  // blank, so neither counts. A bare "ack" does, with an empty number.
  if (n.size() > 5 || n.find(' ') != std::string_view::npos) return false;
  if (number) number->assign(n);
  return true;
}

void MarkAcknowledged(Station& st, const std::string& sender9, const std::string& number,
                      const std::string& kind) {
  auto& t = st.t;
  if (number.empty()) return;  // every message this station sends carries a number
  const int out = OutCount(st);
  for (int j = 1; j <= out; ++j) {
    std::string& m = t.MsgOutList[U(j)];
    if (!SameCall(Left(m, 9), sender9) || MessageNumber(m) != number || MessageAcknowledged(m))
      continue;
    // Overwrites the ":" and the first five characters of the text. The "*" in column 10 makes
    // MessageAcknowledged true, so a repeated acknowledgement passes this entry by.
    PutCols(m, 10, "*" + kind + "* ");
    ShowMessages(st);
    st.Tone(500, 2);
    for (int k = j + 1; k <= out; ++k) {
      const std::string& next = t.MsgOutList[U(k)];
      if (SameCall(Left(next, 9), sender9) && !MessageAcknowledged(next)) {
        // A due time already past lets the TransmitCycle below take it up without waiting.
        // Returning here brings forward one message per acknowledgement, not the whole queue for
        // that station.
        t.MsgNextTime[U(k)] = st.Clock() - 1;
        t.MsgPeriod[U(k)] = 8;
        TransmitCycle(st);
        return;
      }
    }
  }
}

namespace {
// The acknowledgement to a sender, in the form its message came in: its call
// is as heard, so it goes out as plain text only, still nine columns wide.
std::string AnswerLine(const std::string& sender9, const std::string& reply, bool todays) {
  return (todays ? ":" : "") + PadCut(ConverseText(sender9), 9) + ConverseText(reply);
}
}  // namespace

void ReceiveMessage(Station& st) {
  auto& rx = st.rx;
  auto& t = st.t;
  const std::string info = Mid(rx.RxLine, U(rx.InfoPos) + 1);
  const bool todays = IsTodaysMessage(info);
  // without its leading ":" today's form has the old layout: the addressee in
  // columns 1-9 (exactly those), ":" in column 10
  std::string field = todays ? info.substr(1) : info;
  const std::string addressee = todays ? Trim(Left(field, 9)) : MessageAddressee(field);
  if (st.core.MyCall.empty() || !SameUpper(addressee, st.core.MyCall)) {
    ListTraffic(st, field, addressee);
    return;
  }
  const std::string sender9 = Left(rx.FromKey, 9);
  std::string number;
  for (const char* kind : {"ACK", "REJ"}) {
    if (IsAckText(Mid(field, 11), kind, &number)) {
      MarkAcknowledged(st, sender9, number, kind);
      return;
    }
  }
  if (SameUpper(Cols(field, 11, 13), "?TR")) RescheduleForQuery(st, 0);

  std::string n;
  if (todays) {
    const MessageId m = TodaysMessageId(Mid(field, 11));
    if (m.start != std::string_view::npos) {
      n = m.id;
      if (!m.acks.empty()) MarkAcknowledged(st, sender9, m.acks, "ACK");
      // kept without the acknowledgement it carried, so a repeat carrying
      // another one is still the same message
      field = Left(field, 10 + m.start) + "{" + m.id;
    }
  } else {
    const std::string& line = rx.RxLine;
    if (line.size() >= 2 && line[line.size() - 2] == '{') n = line.substr(line.size() - 1);
  }
  const std::string key = sender9 + Mid(field, 10, 67);
  const int in = InCount(st);
  int dupe = 0;
  for (int i = 1; i <= in; ++i)
    if (t.MsgInList[U(i)] == key) dupe = i;
  std::string reply = ":ack" + n;
  // today's form is answered only when it carries an identifier to answer with
  const bool answered = !todays || !n.empty();
  if (dupe > 0) {
    const int count = static_cast<int>(t.MsgInDupes[U(dupe)] += 1);
    rx.RxLabel = "DUPE[" + std::to_string(count) + "] " + Left(rx.RxLine, 70);
    // the sender missed our acknowledgement: it goes again now and in 30 s
    if (answered) {
      st.core.PendingAck = AnswerLine(sender9, reply, todays);
      st.core.PendingAckTime = st.Clock();
    }
    if (answered && count > 3) {
      st.Tone(500, 2);
      st.scr().WriteAt(24, 1,
                       "Your ACKS to " + sender9 +
                           "may not be routed correctly.  Check your outgoing VIA path");
      st.RowFrame(24, 24, 12);
      st.Tone(500, 2);
    }
  } else {
    if (in + 1 <= kMaxMsgIn - OutCount(st)) {
      t.MsgInCount = in + 1;
      t.MsgInList[U(t.MsgInCount)] = key;
      t.MsgInDupes[U(t.MsgInCount)] = 0;
      st.ui.MsgShown = false;
      ShowMessages(st);
      NextAllSlot(st);
      t.AllList[U(t.AllCount)] = PadCut(sender9 + " " + WithoutNumber(key.substr(9)), kLRecLen);
      if (st.cfg.CwOn) EchoNewText(st);
    } else {
      reply = ":rej" + n;  // no room: the sender learns it at once instead of retrying
    }
    st.Tone(1000, 3);
  }
  if (answered) SendTnc(st, AnswerLine(sender9, reply, todays));
}

void ShowMessages(Station& st) {
  auto& t = st.t;
  auto& s = st.scr();
  if (st.ui.CurrentScreen == "MAIL") {
    s.Clear();
    // Small letters no longer equal "MAIL", so ListTraffic stops writing its lines over the window
    // until ReadMail sets the name again.
    st.ui.CurrentScreen = "mail";
  }
  const int in = InCount(st), out = OutCount(st);
  // With 3 received and 2 outgoing, rows 19-20 hold the outgoing and 21-23 the received. Full
  // tables can push this below 1, hence the row tests.
  const int top = 24 - in - out;
  for (int j = 1; j <= out; ++j) {
    if (top + j - 1 >= 1) s.WriteAt(top + j - 1, 1, PadCut("To " + WithoutNumber(t.MsgOutList[U(j)]), 77));
  }
  if (st.ui.CurrentScreen == "VIEW" || !st.ui.MsgShown) {
    for (int j = 1; j <= in; ++j) {
      if (24 - in + j - 1 >= 1) s.WriteAt(24 - in + j - 1, 1, PadCut("Fm " + WithoutNumber(t.MsgInList[U(j)]), 77));
    }
    if (in > 0) st.RowFrame(24 - in, 23, 13);
    st.ui.MsgShown = true;
    st.lists.Hooked = false;
  }
  if (in + out > 0) st.RowFrame(std::max(top, 1), 23, 13);
  st.Tone(1000, 3);
}

bool PurgeMessages(Station& st, bool fromEntry) {
  auto& t = st.t;
  if (!st.ui.MsgShown) return false;
  const int out = OutCount(st);
  bool removed = false;
  for (int j = 1; j <= out && !removed; ++j) {
    if (MessageAcknowledged(t.MsgOutList[U(j)])) {
      RemoveOutgoing(st, j);
      removed = true;
    }
  }
  // EnterMessage passes fromEntry true so that making room does not throw away a message still
  // waiting for its acknowledgement.
  if (!removed && out > 0 && !fromEntry) {
    // nothing acknowledged: the oldest gives way and the next goes out now
    RemoveOutgoing(st, 1);
    if (t.MsgOutCount > 0) {
      t.MsgNextTime[1] = st.Clock();
      t.MsgPeriod[1] = 8;
    }
    TransmitCycle(st);
  }
  ShowMessages(st);
  return removed;
}

void DeleteOldestMessage(Station& st) {
  auto& t = st.t;
  if (!st.ui.MsgShown) return;
  const int in = InCount(st);
  if (in > 0) {
    // The remaining received rows already stand where they belong. With 3 received and 2 outgoing,
    // rows 22-23 stay, the outgoing move from 19-20 to 20-21, and row 19 is blanked.
    const int freed = 24 - in - OutCount(st);
    for (int k = 1; k < in; ++k) {
      t.MsgInList[U(k)] = t.MsgInList[U(k + 1)];
      t.MsgInDupes[U(k)] = t.MsgInDupes[U(k + 1)];
    }
    t.MsgInList[U(in)].clear();
    t.MsgInDupes[U(in)] = 0;
    if (freed >= 1) st.scr().WriteAt(freed, 1, Blanks(80));
  }
  t.MsgInCount = std::max(in - 1, 0);
  ShowMessages(st);
}

void EnterMessage(Station& st) {
  auto& t = st.t;
  auto& s = st.scr();
  bool full = false;
  if (OutCount(st) >= 9) full = !PurgeMessages(st, true);
  if (full || OutCount(st) + InCount(st) > 21 || OutCount(st) >= kMaxMsgOut) {
    s.WriteAt(24, 1, "*** Outgoing MSG buffer full!   ");
    st.RowFrame(24, 24, 12);
    return;
  }
  // The place is taken before the prompts, so the window is drawn with a row for the new entry.
  // Giving up must set the count back to j - 1.
  t.MsgOutCount = OutCount(st) + 1;
  const int j = t.MsgOutCount;
  t.MsgOutList[U(j)].clear();
  st.At(25, 1, " ***  TROV msgs are NOT efficient for RAG CHEWS on a busy freq!  Pse CNCT  *** ");
  st.RowFrame(25, 25, 12);
  ShowMessages(st);

  const std::string previous = PadCut(st.rx.MsgLastTo, 9);
  InputLine(st);
  s.WriteAt(23, 2, "To:" + previous + Blanks(68));
  s.Locate(23, 5);
  std::string to = ReadAnswer(st);
  // Enter alone or a single blank takes the previous addressee. Two blanks leave one, which makes
  // the addressee blank and abandons the message.
  if (!to.empty() && to[0] == ' ') to.erase(0, 1);
  if (to.empty()) to = previous;
  const std::string addressee = PadCut(Upper(to), 9);

  std::string text;
  if (!Trim(addressee).empty()) {
    InputLine(st);
    s.Write("Entr MsgText:           ");
    st.ui.MsgShown = false;
    text = ReadAnswer(st);
  }
  ClearInputLine(st);
  if (text.empty()) {
    // nothing to send (no text, or no one to send it to)
    t.MsgOutCount = j - 1;
    ShowMessages(st);
    return;
  }
  // Numbers run 1 to 9 and start over, because WithoutNumber and ReceiveMessage both expect one
  // character after the "{".
  st.rx.MsgSeq = st.rx.MsgSeq >= 9 || st.rx.MsgSeq < 1 ? 1 : st.rx.MsgSeq + 1;
  st.rx.MsgLastTo = addressee;
  // The addressee fills columns 1-9 and the ":" column 10, as MessageAcknowledged and
  // MarkAcknowledged rely on. The longest entry is 9 + 1 + 67 + 2 = 79 characters.
  t.MsgOutList[U(j)] = addressee + ":" + Left(text, 67) + "{" + std::to_string(st.rx.MsgSeq);
  t.MsgNextTime[U(j)] = st.Clock() - 1;
  t.MsgPeriod[U(j)] = 8;
  TransmitCycle(st);
  ShowMessages(st);
  NextAllSlot(st);
  t.AllList[U(t.AllCount)] = PadCut(">" + t.MsgOutList[U(j)], kLRecLen);
}

void ReadMail(Station& st) {
  auto& t = st.t;
  auto& s = st.scr();
  s.Clear();
  st.ui.CurrentScreen = "MAIL";
  // Starting after the newest line shows the oldest first: with 5 the order is 6 to 23, then 1 to
  // 5. The clamp keeps i within 1 to 23.
  const int next = std::clamp(t.TrafficNext, 0, kTrafficLines);
  for (int k = 1; k <= kTrafficLines; ++k) {
    int i = next + k;
    if (i > kTrafficLines) i -= kTrafficLines;
    s.WriteLine(RTrim(t.TrafficList[U(i)]));
  }
  s.WriteAt(24, 1, kMailNotice);
  st.RowFrame(24, 24, 13);
}

}  // namespace trov

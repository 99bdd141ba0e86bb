// The transmit scheduler: beacon, own position, objects and messages, each on
// a period that grows with every repeat, and the ToGo box that shows them.
#include "transmit/transmit.h"

#include "core/errortrap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "lists/lists.h"
#include "map/plot.h"
#include "receive/messages.h"
#include "tnc/tnc.h"
#include "transmit/forms.h"

namespace trov {

// Decides in each cycle which packets are due and writes them to the TNC. TransmitCycle runs the
// beacon, position, object and message passes in that order; each compares its next times with the
// clock, sends its text through ConverseText and sets the following time. The beacon pass has to
// come first, because it leaves the TNC in converse mode for the others. CommandKey, shared with
// the key handling, can force the passes and is cleared at the end of the cycle. The same next
// times feed the ToGo box.
std::string ConverseText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Drops 0-31 and 127 and keeps bytes from 128 up. Without the unsigned cast those would be
    // negative where char is signed, and would be lost.
    if (c >= 32 && c != 127) out += ch;
  }
  return out;
}

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

bool Forced(const Station& st) { return st.ui.CommandKey == "X"; }

// The added 2 lets even a zero period grow. From 8, factor 2 gives 18, 38, 78 and factor 1.5 gives
// 14, 23, 36.5, until MaxPeriod caps it.
double Grow(const Station& st, double period, double factor) {
  return std::min(factor * period + 2, static_cast<double>(st.cfg.MaxPeriod));
}

// The notice area at the right of row 1.
void NoticeFrame(Station& st, int colour) { FrameOnRow1(st, 404, 639, colour); }

// Runs when the clock has jumped back. Next times from before the jump would lie far ahead and
// silence the station, so each item is set one period after zero.
void MidnightReset(Station& st) {
  auto& x = st.tx;
  auto& t = st.t;
  x.BeaconNextTime = x.BeaconPeriod;
  x.PositNextTime = x.PositPeriod;
  for (int j = 1; j < kMsgOutSize; ++j) t.MsgNextTime[U(j)] = t.MsgPeriod[U(j)];
  for (int j = 1; j <= t.PCount && j <= kMaxP; ++j) t.ObjNextTime[U(j)] = t.ObjPeriod[U(j)];
}

void BeaconPass(Station& st) {
  auto& x = st.tx;
  if (!(st.Clock() > x.BeaconNextTime || Forced(st))) return;
  CheckCommandMode(st);
  SendTnc(st, "MYCALL " + st.core.MyCall);
  ReadTncReply(st, 1);
  SendTnc(st, "D");
  PacedPause(st, 0.02);
  ReadTncReply(st, 1);
  if (!x.PendingTncCommand.empty()) {
    SendTnc(st, x.PendingTncCommand);
    x.PendingTncCommand.clear();
    ReadTncReply(st, 1);
  }
  SendTnc(st, "conv");
  PacedPause(st, 0.1);
  const std::string& beacon = st.t.LatestList[0];
  SendTnc(st, ConverseText(st.cfg.OldForms ? RTrim(Mid(beacon, 18)) : TodayStatus(beacon, UtcStamp(st))));
  if (!Forced(st)) {
    x.BeaconPeriod = Grow(st, x.BeaconPeriod, 2);
    x.BeaconNextTime = st.Clock() + x.BeaconPeriod;
  }
}

void PositionPass(Station& st) {
  auto& x = st.tx;
  auto& c = st.cfg;
  if (!(st.Clock() > x.PositNextTime || Forced(st))) return;
  std::string& own = st.t.PList[0];
  const CourseSpeed cs = ReadCourseSpeed(own);
  if (!c.GpsMode && !c.SpmMode && !c.GridMode) {
    // a fixed station's report stays current; a moving one keeps the time of its fix
    const bool refresh = EndsWith(RTrim(own), "(auto)") || (At(own, 44) != '_' && cs.speed == 0);
    if (refresh) {
      RefreshOwnStamp(st);
    } else if (st.ui.CurrentScreen == "MAP") {
      PlotStation(st, 0);
    }
  }
  const std::string text = c.GridMode ? RTrim(Cols(own, 18, 25) + Mid(own, 45)) : RTrim(Mid(own, 18));
  const std::string sent = c.OldForms ? text : c.GridMode ? TodayGridReport(own) : TodayPosition(text);
  SendingNotice(st);
  const bool placed = Cols(own, 26, 32) != "0000.00";
  if (placed) SendTnc(st, ConverseText(sent));
  // the report type and time stamp do not make a report new
  if (Mid(text, 8) != Mid(x.LastSentPosit, 8)) {
    x.PositPeriod = (c.GpsMode || c.SatnavMode || c.SpmMode) ? c.InstrTxPeriod : 8;
    // No position yet: the TNC must not go on beaconing the default one.
    if (placed) x.PendingTncCommand = TncBeaconCommand(sent, st.tnc.AtFormat);
  } else if (!Forced(st)) {
    x.PositPeriod = Grow(st, x.PositPeriod, 2);
  }
  if (c.WxMode || c.DfMode != 0) x.PositPeriod = c.InstrTxPeriod;
  x.LastSentPosit = text;
  x.PositNextTime = st.Clock() + x.PositPeriod;
}

void ObjectPass(Station& st) {
  auto& x = st.tx;
  auto& t = st.t;
  x.ObjToGoTime = st.Clock() + 600;
  x.ObjectsActive = false;
  const int count = std::min(t.PCount, kMaxP);
  for (int j = 1; j <= count; ++j) {
    const std::string& rec = t.PList[U(j)];
    const char type = At(rec, 18);
    const bool active =
        st.cfg.UplinksOn && (type == '+' || type == '_' || (type == '*' && x.NetconOn));
    if (!active) continue;
    x.ObjectsActive = true;
    double& next = t.ObjNextTime[U(j)];
    double& period = t.ObjPeriod[U(j)];
    const double u = next - st.Clock();
    if (u > 0 && u < x.ObjToGoTime - st.Clock()) x.ObjToGoTime = st.Clock() + u;
    if (!((next < st.Clock() && st.cfg.XmtOn) || Forced(st))) continue;
    if (st.ui.CurrentScreen == "MAP") PlotStation(st, j);
    SendingNotice(st);
    PlainPause(st, 0.4 * st.core.PeriodFactor);
    const char mark = type == '+' ? '*' : type;
    SendTnc(st, ConverseText(st.cfg.OldForms
                                 ? Cols(rec, 1, 9) + mark + RTrim(Mid(rec, 19))
                                 : TodayObject(rec, mark, st.cfg.UtcOffset == 0, st.core.TimeStamp)));
    if (!Forced(st)) {
      period = Grow(st, period, 1.5);
      next = st.Clock() + period;
      x.ObjToGoTime = st.Clock() + period;
    }
  }
}
}  // namespace

void MessagePass(Station& st) {
  auto& x = st.tx;
  auto& t = st.t;
  const std::string& key = st.ui.CommandKey;
  if (!(key == "X" || key == "T" || st.cfg.XmtOn)) return;
  x.MsgToGoTime = st.Clock() + 750;
  x.MessagesPending = false;
  std::vector<std::string> served;
  const int count = std::min(t.MsgOutCount, kMsgOutSize - 1);
  for (int j = 1; j <= count; ++j) {
    const std::string& line = t.MsgOutList[U(j)];
    if (MessageAcknowledged(line)) continue;
    const std::string to = Cols(line, 1, 9);
    // one message at a time to each addressee, the oldest first
    if (std::find(served.begin(), served.end(), to) != served.end()) continue;
    x.MessagesPending = true;
    double& next = t.MsgNextTime[U(j)];
    double& period = t.MsgPeriod[U(j)];
    const double u = next - st.Clock();
    if (u > 0 && u < x.MsgToGoTime - st.Clock()) x.MsgToGoTime = st.Clock() + u;
    if (next < st.Clock() || key == "X" || (key == "T" && st.ui.MsgShown)) {
      SendingNotice(st);
      // the entry keeps the old layout; today's form puts ":" in front of it
      SendTnc(st, (st.cfg.OldForms ? "" : ":") + ConverseText(RTrim(line)));
      if (key != "X" && key != "T") {
        period = Grow(st, period, 1.5);
        next = st.Clock() + period;
        x.MsgToGoTime = st.Clock() + period;
      }
    }
    served.push_back(to);
  }
}

void TransmitCycle(Station& st) {
  auto& x = st.tx;
  // The clock counts within the day, so a value below the last cycle's means midnight has passed.
  if (st.Clock() < x.LastCycleTime) MidnightReset(st);
  x.LastCycleTime = st.Clock();
  // without a TNC there is no one to send to (and no reply to wait for)
  if (!st.cfg.TncPresent) st.cfg.XmtOn = false;
  if (st.cfg.TncPresent && (Forced(st) || st.cfg.XmtOn)) {
    BeaconPass(st);
    PositionPass(st);
    ObjectPass(st);
    MessagePass(st);
    ShowToGo(st);
  }
  // Cleared even when nothing was sent, so an X cannot force a later cycle.
  st.ui.CommandKey.clear();
  // packets that came in while the TNC was answering commands
  ReleaseHeldLines(st);
}

void SendingNotice(Station& st) {
  WriteOnRow1(st, 60, " Sending to TNC      ");
  NoticeFrame(st, 14);
  st.Tone(3000, 1);
  PlainPause(st, 0.2);
  if (st.cfg.BandHF || Upper(st.cfg.UnprotoPath).find("GATE") == std::string::npos) return;
  static const char* kGateWarning[] = {
      " You have GATE included in your VHF path!  Every ",
      " BCN, POS, OBJ, MSG, ACK, etc, that your station ",
      " sends is being forced out onto HF via the local ",
      " GATEway.  HF is four times slower and a few VHF ",
      " stations with GATE set, will tie up the HF TROV ",
      " net nationwide!  GATE was designed for HF boats ",
      " and mobiles to relay their  movements back home ",
      " onto VHF.  The net will choke if VHFers use it. ",
  };
  st.pf.Beep();
  const double ya = st.view.YAspect;
  st.scr().FillBox(120, 118 * ya, 526, 246 * ya, 12);
  for (int i = 0; i < 8; ++i) st.At(10 + i, 17, kGateWarning[i]);
  st.pf.Beep();
}

void StartupQuery(Station& st) {
  if (st.core.StartupQueries > 0 && st.cfg.XmtOn) {
    SendingNotice(st);
    SendTnc(st, "?TROV?");
    // Counted down only when a query was sent, so the remaining ones wait while the transmitter is
    // off.
    st.core.StartupQueries -= 1;
  }
}

void RescheduleForQuery(Station& st, double spread) {
  auto& x = st.tx;
  auto& t = st.t;
  const double b = st.core.PeriodFactor;
  const double r = st.pf.Random();
  // With PeriodFactor 1 and a random value of 0.5, spread 1 gives 5 + 30 = 35 and spread 0 gives
  // 5. The random part keeps stations from answering at the same moment.
  const double d = 5 * b + spread * std::floor(60 * b * r);
  const double now = st.Clock();
  // Only ever earlier: a stream of queries must not keep pushing the beacon
  // and the position back.
  x.BeaconNextTime = std::min(x.BeaconNextTime, now + d);
  x.PositNextTime = std::min(x.PositNextTime, now + d);
  const double h = d + 5;
  for (int j = 1; j <= t.PCount && j <= kMaxP; ++j) {
    // Objects are staggered by their index: with d = 35, h is 40 and object 3 becomes due at now +
    // 43.
    if (t.ObjNextTime[U(j)] > now + h) t.ObjNextTime[U(j)] = now + h + j;
  }
  for (int j = 1; j <= t.MsgOutCount && j < kMsgOutSize; ++j) {
    if (t.MsgNextTime[U(j)] > now + h) t.MsgNextTime[U(j)] = now + h + 2 * b * j;
  }
}

// Examples: 45 gives 45, -5 gives 5, 150 gives 2m, 599 gives 9m and 600 gives >9.
std::string ToGoValue(double x) {
  if (x < 99) return Mid(NumText(x), 2, 2);  // an overdue value loses its minus sign
  if (x < 600) return std::to_string(static_cast<int>(std::floor(x / 60))) + "m";
  return ">9";
}

void ShowToGo(Station& st) {
  auto& x = st.tx;
  auto& c = st.cfg;
  if (c.TncPresent) {
    const double now = st.Clock();
    auto f = [&](double next) { return ToGoValue(std::floor(next - now)); };
    WriteOnRow1(st, 60, (c.XmtOn ? " ToGo:" : " OFF! ") + Blanks(15));
    std::string box = "B" + f(x.BeaconNextTime) + " P" + f(x.PositNextTime);
    box += x.ObjectsActive ? " O" + f(x.ObjToGoTime) : Blanks(4);
    box += st.t.MsgOutCount > 0 && x.MessagesPending ? " M" + f(x.MsgToGoTime) : Blanks(4);
    WriteOnRow1(st, 66, Left(box, 15));
    // while the TNC is gone, say so where the times would be: they mean nothing then
    if (st.tncPort.Down()) {
      WriteOnRow1(st, 60, PortDownNotice(st.tncPort.Name(), st.tncPort.Target()));
    } else if (const std::string notice = TncLinkNotice(st); !notice.empty()) {
      WriteOnRow1(st, 60, notice);
    }
  } else {
    // no times to show: the box holds the clock alone, and nothing of a
    // notice that stood there before
    WriteOnRow1(st, 60, Blanks(21));
  }
  WriteOnRow1(st, 52, "At " + Mid(st.core.TimeStamp, 3, 4) + (c.UtcOffset == 0 ? "z" : " "));
  NoticeFrame(st, c.XmtOn ? 12 : 13);
  if (st.t.TrackIndex >= 0) {
    WriteOnRow1(st, 23, " AUTO-TRACK MODE IS ON ");
    FrameOnRow1(st, 176, 359, 14);
  }
  if (c.TimesyncPending) WriteOnRow1(st, 17, " WAITING FOR NEXT GPS TIME... ");
  if (c.StreetsMode) WriteOnRow1(st, 18, Blanks(31));
  st.scr().Locate(1, 60);
}

void UpdateStatusRow1(Station& st) { ShowToGo(st); }

}  // namespace trov

#include "core/mainloop.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/basic.h"
#include "core/config.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "files/logs.h"
#include "instruments/instruments.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/plot.h"
#include "platform/process.h"
#include "receive/intake.h"
#include "receive/report.h"
#include "tnc/terminal.h"
#include "tnc/tnc.h"
#include "transmit/transmit.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace trov {

namespace {
// The screen-mode choice with the two start-up stages of the error trap.
bool TryMode(Station& st, ScreenMode mode) {
  bool available = true;
  // With the cga option the first choice is refused and the second taken; with mono both are
  // refused, which leaves Mono200, a mode no test here refuses.
  if (mode == ScreenMode::Ega350 && (st.opts.cga || st.opts.mono)) available = false;
  if (mode == ScreenMode::Cga200 && st.opts.mono) available = false;
  if (!available) return false;  // illegal function call: the stage handler notes it
  st.scr().SetMode(mode);
  return true;
}

void ChooseScreenMode(Station& st) {
  st.core.GraphicsText = "EGA";
  st.view.ScreenMidY = 175;
  st.view.YAspect = 1;
  st.core.TrapStage = 1;
  if (!TryMode(st, ScreenMode::Ega350)) {
    st.core.GraphicsText = "CGA";
    st.core.TrapStage = 2;
    st.view.ScreenMidY = 100;
    // The 200-line modes squeeze the 350-line layout: the factor is about 0.571, so RowHeight
    // below becomes 14 * 0.571 = 8 instead of 14.
    st.view.YAspect = Sng(200.0 / 350.0);
    if (!TryMode(st, ScreenMode::Cga200)) {
      st.core.GraphicsText = "CGA";
      st.core.NoColorCga = true;
      TryMode(st, ScreenMode::Mono200);
    }
  }
  st.core.TrapStage = 3;
  st.view.RowHeight = 14 * st.view.YAspect;
}
}  // namespace

void StartUp(Station& st) {
  st.t.Blank();
  st.scr().Clear();
  st.ui.CurrentScreen = "OTHR";
  st.map.MapListName = "MAPLIST.TRV";
  ChooseScreenMode(st);
  SetStartupDefaults(st);
  st.RenewTimeTexts();
  st.At(25, 1, " ***|  Packet Processing is SUSPENDED while blue-boxed PROMPTS are visible |***");
  ReadMapList(st);
  st.core.ConfigFileName = "\\CFIG504." + ConfigExtension(st.opts.commandLine);
  st.RowFrame(25, 25, 11);
  st.cfg.TncMode = "TNC";
  st.scr().Locate(22, 3);
  // Set after SetStartupDefaults, so these two periods and TncMode above win over whatever it
  // stored; ReadConfig runs later, in Prologue.
  st.cfg.InstPeriod = 30;
  st.cfg.InstrTxPeriod = 600;
}

void Prologue(Station& st) {
  if (!ReadConfig(st)) FirstRunQuestions(st);
  ChooseMap(st);
  st.scr().Locate(25, 1);
  if (st.cfg.TncMode == "TNC") st.core.MyCall = RTrim(Cols(st.t.PList[0], 1, 9));
  WriteOwnLatest(st);
  RememberHomeView(st);
  OpenPorts(st);
  double now = st.Clock();
  // the screen saver counts from the start, not from midnight
  st.ui.KeyTime = now;
  st.tx.BeaconNextTime = now + 2;
  st.tx.PositNextTime = now + 2;
  FlushTncInput(st);
  if (st.core.GraphicsText == "EGA") st.scr().SetColours(15, 0);
  if (st.view.QthPending) {
    ShowDefaultMapNotice(st);
  } else {
    ShowStatusLine(st);
  }
}

void FiveSecondTask(Station& st) {
  st.core.TaskTime = st.Clock();
  st.RenewTimeTexts();
  if (st.core.Hour != st.t.HeardCount[static_cast<size_t>(st.t.HourSlots)][0]) HourlyTask(st);
  if (st.rx.MoveAlarm) {
    for (int i = 0; i < 10; ++i) {
      st.Tone(2000, 1);
      PlainPause(st, 0.1);
    }
    if (st.t.AlarmIndex != st.t.PIndex && st.t.AlarmIndex >= 0) {
      st.t.PIndex = st.t.AlarmIndex;
      ShowStation(st);
    }
  }
  if (!st.rx.EmergencyFrom.empty()) {
    // a station's position said "Emergency": the alarm sounds and the notice
    // stands on row 24 until the operator clears it, as the movement alarm
    for (int i = 0; i < 10; ++i) {
      st.Tone(2000, 1);
      PlainPause(st, 0.1);
    }
    st.At(24, 1, PadCut("EMERGENCY from " + st.rx.EmergencyFrom + " - Enter clears the alarm", 79));
    st.RowFrame(24, 24, 12);
  }
  if (st.cfg.ScreenSaver && std::fabs(st.Clock() - st.ui.KeyTime) > 300) {
    st.scr().Clear();
    st.scr().Write("ScrnSaved...");
  }
  UpdateStatusRow1(st);
  TransmitCycle(st);
  StartupQuery(st);
  st.core.PeriodFactor = st.cfg.BandHF ? 2 : 1;
  if (!st.core.PendingAck.empty() && std::fabs(st.Clock() - st.core.PendingAckTime) > 30) {
    SendTnc(st, st.core.PendingAck);
    st.core.PendingAck.clear();
  }
}

void HourlyTask(Station& st) {
  AdvanceHourSlot(st.t, static_cast<int>(Val(st.core.TimeStamp.substr(2, 2))));
  ExpireBeamHeading(st);
  auto& t = st.t;
  // Tells a tick by the "*" in column 5 of "TIME*TICK"; index 0 wraps to 23 because slot 0 is not
  // part of the ring.
  auto isTick = [&](int i) {
    if (i < 1) i = 23;
    return At(t.TrafficList[static_cast<size_t>(i)], 5) == '*';
  };
  if (t.TrafficNext > 0) {
    // A new slot is taken unless this one and the one before are both ticks. With ticks in 4 and 5
    // and TrafficNext at 5, slot 5 is overwritten, so a quiet stretch keeps just its first and its
    // latest tick.
    if (!(isTick(t.TrafficNext) && isTick(t.TrafficNext - 1))) t.TrafficNext += 1;
  } else {
    t.TrafficNext = 1;
  }
  if (t.TrafficNext > 23) t.TrafficNext = 1;
  t.TrafficList[static_cast<size_t>(t.TrafficNext)] =
      PadCut("TIME*TICK:" + st.pf.clock().DateText() + " " + st.pf.clock().TimeText(), kPRecLen);
}

void MainLoopPass(Station& st) {
  auto& c = st.cfg;
  st.core.LastErr = 0;
  if (std::fabs(st.Clock() - st.core.TaskTime) > 5) FiveSecondTask(st);
  if (st.core.PendingFixTime != 0 && SecondsSince(st.Clock(), st.core.PendingFixTime) > 1) {
    StorePendingFix(st);
  }
  // lines the reader still holds (a flood left them for this pass) count as waiting
  if (c.TncPresent && c.TncMode == "TNC" && (st.tncPort.Waiting() > 9 || TncLineHeld(st))) {
    ProcessTncInput(st);
  }
  if (c.TncPresent) ShowTncLineDrops(st);
  HandleKey(st);
  if (c.SatnavMode) {
    if (st.instPort.Waiting() > 32) {
      std::string line;
      while (st.instPort.Waiting() > 0) {
        std::string ch = st.instPort.Read(1);
        if (ch == "\r" || ch == "\n") {
          if (!line.empty()) break;
          continue;
        }
        line += ch;
      }
      SatnavLine(st, line);
      st.t.PIndex = 0;
      if (st.ui.CurrentScreen == "MAP") PlotStation(st, 0);
    }
  } else if (c.GpsMode) {
    if (st.instPort.Waiting() > 40 && std::fabs(st.Clock() - st.tnc.LastFixTime) > c.InstPeriod) {
      ReadNmeaBurst(st);
    }
  } else if (c.StreetsMode) {
    if (std::fabs(st.Clock() - st.tnc.LastFixTime) > c.InstPeriod) {
      WriteStreetsFile(st);
      st.tnc.LastFixTime = st.Clock();
    }
  } else if (c.HspMode) {
    SharedPortToggle(st);
  } else if (c.WxMode || c.DfMode != 0) {
    if (st.instPort.Waiting() >= 2 && std::fabs(st.Clock() - st.core.LastInstTime) > c.InstPeriod) {
      st.core.LastInstTime = st.Clock();
      if (c.WxMode) {
        ReadWxStation(st);
      } else {
        ReadDfUnit(st);
      }
      st.t.PIndex = 0;
      st.t.NewRec = PadCut(RTrim(st.t.PList[0]), kPRecLen);
      StoreReportFromMovementCheck(st);
    }
  }
}

double SecondsToNextPass(Station& st) {
  const auto& c = st.cfg;
  // work that is there now: a key, a pointer event, lines to read
  if (st.pf.KeyWaiting() || st.pf.PointerWaiting()) return 0;
  if (c.TncPresent && c.TncMode == "TNC" && (st.tncPort.Waiting() > 9 || TncLineHeld(st))) return 0;
  // instruments are read on their own clocks, which the loop polls
  if (c.SatnavMode || c.GpsMode || c.StreetsMode || c.HspMode || c.WxMode || c.DfMode != 0) return kTickSeconds;
  const double now = st.Clock();
  // a little past each moment, as the loop's tests are "more than"
  constexpr double kPast = 0.01;
  double due = 5 - std::fabs(now - st.core.TaskTime) + kPast;
  if (st.core.PendingFixTime != 0) due = std::min(due, 1 - SecondsSince(now, st.core.PendingFixTime) + kPast);
  if (st.view.InfoBoxPending) due = std::min(due, 0.1 - (now - st.ui.KeyTime) + kPast);
  return std::clamp(due, 0.0, 5.0 + kPast);
}

namespace {
// With TROV_STATS=FILE the running station adds a line to FILE every second
// of real time: the TNC lines read and dropped so far, the memory, and how
// it answered (longest gap between two pictures shown, longest wait of a
// key), for the flood benchmark.
class StatsWriter {
 public:
  StatsWriter() {
    const char* path = std::getenv("TROV_STATS");
    if (path && *path) out_ = std::fopen(path, "a");
    next_ = std::chrono::steady_clock::now();
  }
  ~StatsWriter() {
    if (out_) std::fclose(out_);
  }
  StatsWriter(const StatsWriter&) = delete;
  StatsWriter& operator=(const StatsWriter&) = delete;
  void Tick(Station& st) {
    if (!out_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::seconds(1);
    const LineDrops d = TncLineDrops(st);
    const auto r = st.pf.TakeResponsiveness();
    const ProcessFigures f = ReadProcessFigures();
    std::fprintf(out_,
                 "at=%.3f read=%llu overflow=%llu long=%llu cut=%llu rss_kb=%ld peak_kb=%ld anon_kb=%ld pictures=%ld "
                 "picture_gap_ms=%.0f keys=%ld key_wait_ms=%.0f\n",
                 std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(),
                 static_cast<unsigned long long>(st.tnc.LinesRead),
                 static_cast<unsigned long long>(d.overflow), static_cast<unsigned long long>(d.tooLong),
                 static_cast<unsigned long long>(d.cut), f.rssKb, f.peakKb, f.anonKb, r.pictures,
                 r.longestPictureGap * 1000, r.keys, r.longestKeyWait * 1000);
    std::fflush(out_);
  }

 private:
  std::FILE* out_ = nullptr;
  std::chrono::steady_clock::time_point next_;
};
}  // namespace

void RunStation(Station& st) {
  StatsWriter stats;
  try {
    StartUp(st);
    Prologue(st);
    if (st.pf.Headless() && std::getenv("TROV_TIMING")) {
      // the first screen is drawn: how long start-up took, for the operator's
      // curiosity (a window says when it first showed it)
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                          st.opts.startedAt)
                    .count();
      std::fprintf(stderr, "trov: first screen drawn %.1f ms after start\n", ms);
    }
    while (true) {
      if (!st.pf.Running()) throw ProgramExit{0};
      MainLoopPass(st);
      stats.Tick(st);
      st.pf.Idle(kTickSeconds, SecondsToNextPass(st));
    }
  } catch (const ProgramExit&) {
    // a stop signal let go of whatever was waiting: the station ends on it
    if (st.pf.StopAsked()) EndOnSignal(st, StopSignal());
    throw;
  } catch (const FatalError& e) {
    DiagnosticStop(st, e.code, e.what);
  } catch (const std::exception& e) {
    // a fault nothing else caught: the diagnostic stop with the internal-error code
    DiagnosticStop(st, 51, e.what());
  }
}

}  // namespace trov

#include "core/errortrap.h"

#include <cstdio>

#include "core/basic.h"
#include "core/port_link.h"
#include "core/station.h"
#include "ui/prompts.h"

namespace trov {

std::string PortNotice(const std::string& label, const std::string& target) {
  constexpr size_t kRoom = 21;
  const size_t room = kRoom > label.size() ? kRoom - label.size() : 0;
  // the whole path, else without /dev/, else its last name, else its end
  std::string shown = target;
  if (shown.size() > room && shown.rfind("/dev/", 0) == 0) shown.erase(0, 5);
  if (shown.size() > room && shown.find('/') != std::string::npos)
    shown.erase(0, shown.rfind('/') + 1);
  if (shown.size() > room) shown.erase(0, shown.size() - room);
  return PadCut(label + shown, kRoom);
}

std::string PortDownNotice(const std::string& portName, const std::string& target) {
  if (!target.empty()) return PortNotice("I/O-glitch-", target);
  return Left("  I/O-glitch-" + portName.substr(0, portName.find(' ')), 21);
}

TrapAction Trap(Station& st, int code, const std::string& detail) {
  if (code == PortLink::kBackCode) {
    std::fprintf(stderr, "trov: port back: %s\n", detail.c_str());
    return TrapAction::Continue;
  }
  st.core.LastErr = code;
  auto& s = st.scr();
  s.Locate(1, 60);
  switch (code) {
    case err::kDeviceIo:
      // The port layer retries on its own schedule, so the station never blocks on it.
      // what the port opens (or its name) fits beside the notice; the reason goes to the log
      {
        const std::string name = detail.substr(0, detail.find(' '));
        const PortLink& link = st.instPort.Name() == name && st.tncPort.Name() != name
                                   ? st.instPort
                                   : st.tncPort;
        s.Write(PortDownNotice(name, link.Target()));
      }
      if (!detail.empty()) std::fprintf(stderr, "trov: port fault: %s\n", detail.c_str());
      return TrapAction::Retry;
    case err::kBufferOverflow:
      if (!st.cfg.GpsMode) s.Write(" Comm-buffer-overflow");
      return TrapAction::Retry;
    default:
      break;
  }
  st.Tone(800, 3);
  st.Tone(400, 3);
  switch (code) {
    case err::kFileNotFound:
      s.WriteLine(st.core.ScratchFileName + "-NotFound");
      return TrapAction::Continue;
    case err::kBadFileNumber:
      s.WriteLine(st.core.ScratchFileName + "-Bad#");
      return TrapAction::Continue;
    case err::kBadFileName:
      s.WriteLine(st.core.ScratchFileName + "-BadName");
      return TrapAction::Continue;
    case err::kPastEnd:
      return TrapAction::Continue;
    case err::kPathNotFound:
      s.Write("ERROR! Check your TROV SUBDIRECTORIES");
      return TrapAction::Continue;
    case err::kSyntax:
      s.Write("SYNTAX-error");
      [[fallthrough]];
    default:
      DiagnosticStop(st, code, detail);
  }
}

void DiagnosticStop(Station& st, int code, const std::string& what) {
  // The ports are closed first, so neither stays open during the wait for RETURN below.
  st.tncPort.Close();
  st.instPort.Close();
  auto& s = st.scr();
  s.WriteLine("");
  s.WriteLine("TROV error number = " + NumPrint(code) + ".  Here are Variables:");
  s.WriteLine("LM,PM:" + NumPrint(st.t.LIndex) + NumPrint(st.t.PIndex));
  s.WriteLine("a,I,J,K:" + NumPrint(st.rx.Scratch) + NumPrint(st.rx.LoopCounter) +
              NumPrint(st.rx.FromLen) + NumPrint(st.rx.InfoPos));
  s.WriteLine("X,Y,X1,Y1" + NumPrint(st.core.PlotX) + NumPrint(st.core.PlotY) +
              NumPrint(st.core.PlotX1) + NumPrint(st.core.PlotY1));
  s.WriteLine("A$" + st.rx.RxLine);
  std::fprintf(stderr, "trov: stopped on error %d%s%s\n", code, what.empty() ? "" : ": ",
               what.c_str());
  s.Write("OOOPS!  Sorry, Found a bug!.  Hit RETURN to return to DOS");
  // ReadAnswer may end the program by itself; that exit is swallowed here so that the code leaving
  // this function is 3 either way.
  try {
    ReadAnswer(st);
  } catch (const ProgramExit&) {
  }
  throw ProgramExit{3};
}

namespace {
bool Report(Station& st, int error) {
  // A failure that came without a code would reach Trap as 0, which has no case there and would
  // stop the whole program.
  if (error == 0) error = err::kBadFileNumber;
  Trap(st, error);
  return false;
}
}  // namespace

std::optional<std::vector<std::string>> TrapReadLines(Station& st, const std::string& dosName) {
  st.core.ScratchFileName = dosName;
  int error = 0;
  auto lines = st.pf.files().ReadLines(dosName, &error);
  if (!lines) Report(st, error);
  return lines;
}

namespace {
// A write that failed on the disk (full, or an I/O fault) is no port glitch:
// it is said with the file's name on the input line, and the old copy stays
// as it was. Written in place: a line end there would scroll the map up.
bool ReportWrite(Station& st, int error) {
  if (error != err::kDeviceIo) return Report(st, error);
  st.Tone(800, 3);
  st.Tone(400, 3);
  st.At(23, 1, PadCut(st.core.ScratchFileName + "-NOT SAVED (disk full or write error)", 80));
  return false;
}
}  // namespace

bool TrapWriteFile(Station& st, const std::string& dosName, const std::string& content,
                   bool durable, int* errorOut) {
  st.core.ScratchFileName = dosName;
  int error = 0;
  if (st.pf.files().WriteAtomic(dosName, content, &error, durable)) return true;
  if (errorOut) *errorOut = error;
  return ReportWrite(st, error);
}

bool TrapAppendFile(Station& st, const std::string& dosName, const std::string& content) {
  st.core.ScratchFileName = dosName;
  int error = 0;
  if (st.pf.files().Append(dosName, content, &error)) return true;
  return ReportWrite(st, error);
}

}  // namespace trov

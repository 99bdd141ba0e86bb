// trov: the station program. Opens the window (or runs headless), and runs
// the station; --script runs a scenario against the virtual clock.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/config.h"
#include "core/errortrap.h"
#include "core/mainloop.h"
#include "core/scenario.h"
#include "core/startfail.h"
#include "core/station.h"
#include "core/tables.h"
#include "platform/datadir.h"
#include "platform/headless.h"
#include "platform/sdl_platform.h"

using namespace trov;

namespace {

const char* kUsage =
    "usage: trov [options] [/XXX]\n"
    "  /XXX            use the configuration file \\CFIG504.XXX (default TRV)\n"
    "  --dir DIR       data directory (default: $XDG_DATA_HOME/trov, that is\n"
    "                  ~/.local/share/trov, made with the bundled maps on the first start)\n"
    "  --com1 DEV      what COM1: opens (default /dev/ttyS0), one of:\n"
    "                    /dev/ttyUSB0              a serial device (8N1, no flow control)\n"
    "                    tcp:HOST:PORT             a TNC on a network\n"
    "                    sim:FILE[,speed=N][,log=LOG]  the simulated TNC playing a traffic file\n"
    "                    sim:channel=HOST:PORT     the simulated TNC on a shared channel\n"
    "                    kiss:DEVICE[,baud]        a serial KISS TNC\n"
    "                    kiss-tcp:HOST:PORT        a KISS TNC on a network\n"
    "                    tcp:HOST:PORT,login=TEXT[,tx]  a network feed\n"
    "                    audio:[DEVICE][,OPTION]...  the sound card as the modem, options\n"
    "                              ptt=KEYING (none, rts:DEV or dtr:DEV), txdelay=MS,\n"
    "                              txtail=MS, persist=N, slottime=MS, rate=HZ\n"
    "                    wav:FILE                  hears a recording in place of the sound card\n"
    "                    wav-out:FILE[,rate=HZ]    writes what is sent to a WAV file\n"
    "  --com2 DEV      the same for COM2: (default /dev/ttyS1), and for an instrument\n"
    "                    gpsd:HOST[:PORT]          a receiver served by gpsd\n"
    "  --cga           start as if the 640x350 mode were missing (640x200 screen)\n"
    "  --mono          start as if no 16-colour mode were there (640x200, 2 colours)\n"
    "  --headless      run without a window, on a virtual clock, writing PNG snapshots\n"
    "  --run SECONDS   how long a headless run lasts (default 600)\n"
    "  --snapshots DIR where a headless run writes its snapshots (default DIR/snapshots)\n"
    "  --snapshot-every SECONDS  (default 60)\n"
    "  --script FILE   run a scenario script headless and print what it dumps\n"
    "  --version       the version\n"
    "  --help          this text\n";

struct Args {
  Options opts;
  bool headless = false;
  // Record that the option was given, which the device text alone cannot tell once it has a
  // default. RunScript uses them to choose between a real device and a scripted pipe.
  bool com1Set = false, com2Set = false;
  bool dirSet = false;
  std::string script;
  // Seconds of station time on the virtual clock, not of real time.
  double runSeconds = 600;
  double snapshotEvery = 60;
  // Empty means the snapshots folder under the data directory. That is worked out in
  // RunHeadlessDemo, because the data directory may be settled only after parsing.
  std::string snapshots;
};

// Returns the exit status 2, so a caller can report the error and set its code in one expression.
int Usage(const std::string& why) {
  if (!why.empty()) std::cerr << "trov: " << why << "\n";
  std::cerr << kUsage;
  return 2;
}

// True means carry on. False means main must return *exitCode at once: 0 after --help or
// --version, 2 after a usage error. Options are read left to right, so the last --dir wins, and
// nothing after --help is looked at.
bool ParseArgs(int argc, char** argv, Args& a, int* exitCode) {
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    // Takes the next word as the option's value and moves i past it, so the loop does not read it
    // as an option. The word is taken as it stands, even if it begins with a dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (s == "--help" || s == "-h") {
      std::cout << kUsage;
      *exitCode = 0;
      return false;
    } else if (s == "--version") {
      std::cout << "trov " << kVersion << "\n";
      *exitCode = 0;
      return false;
    } else if (s == "--dir") {
      // The comma expression stores the exit code and then yields false as the return value.
      if (!value(a.opts.dataDir)) return (*exitCode = Usage("--dir needs a directory")), false;
      a.dirSet = true;
    } else if (s == "--com1") {
      if (!value(a.opts.com1)) return (*exitCode = Usage("--com1 needs a device")), false;
      a.com1Set = true;
    } else if (s == "--com2") {
      if (!value(a.opts.com2)) return (*exitCode = Usage("--com2 needs a device")), false;
      a.com2Set = true;
    } else if (s == "--cga") {
      a.opts.cga = true;
    } else if (s == "--mono") {
      a.opts.mono = true;
    } else if (s == "--headless") {
      a.headless = true;
    } else if (s == "--script") {
      if (!value(a.script)) return (*exitCode = Usage("--script needs a file")), false;
      // A script never opens a window. The flag also keeps EarlyFailure to stderr, so an
      // unattended run does not wait for a key.
      a.headless = true;
    } else if (s == "--run" || s == "--snapshot-every") {
      if (!value(v)) return (*exitCode = Usage(s + " needs seconds")), false;
      char* end = nullptr;
      double x = std::strtod(v.c_str(), &end);
      // The whole word must be a number: "30s" stops at the s and is refused, and an empty word
      // converts to 0 and is refused too.
      if (*end || x <= 0) return (*exitCode = Usage(s + " needs a positive number")), false;
      (s == "--run" ? a.runSeconds : a.snapshotEvery) = x;
    } else if (s == "--snapshots") {
      if (!value(a.snapshots)) return (*exitCode = Usage("--snapshots needs a directory")), false;
    } else if (!s.empty() && s[0] == '/') {
      // Slash words are gathered into one command line with single blanks between them, so /A /B
      // becomes "/A /B".
      a.opts.commandLine += (a.opts.commandLine.empty() ? "" : " ") + s;
    } else {
      *exitCode = Usage("unknown option " + s);
      return false;
    }
  }
  return true;
}

// What COM1: and COM2: open, as the options name them.
std::string PortTarget(const Options& o, const std::string& dosName) {
  return dosName == "COM1:" ? o.com1 : dosName == "COM2:" ? o.com2 : std::string();
}

// COM1: and COM2: open what the options name.
PortOpener DeviceOpener(Platform& pf, const Options& o) {
  return [&pf, o](const std::string& dosName, int baud, size_t buf, std::string* error)
             -> std::shared_ptr<SerialPort> {
    const std::string target = PortTarget(o, dosName);
    if (target.empty()) {
      if (error) *error = "no such port";
      return nullptr;
    }
    return OpenSerialSpec(target, baud, buf, pf.clock(), error);
  };
}

// A port opened by the device opener is named in notices by what it opens.
void Configure(Station& st, PortOpener tncOpener, PortOpener instOpener, bool tncNamed,
               bool instNamed) {
  auto sink = [&st](int code, const std::string& detail) { Trap(st, code, detail); };
  st.tncPort.Configure(&st.pf, std::move(tncOpener), sink);
  st.instPort.Configure(&st.pf, std::move(instOpener), sink);
  auto namer = [o = st.opts](const std::string& dosName) { return PortTarget(o, dosName); };
  if (tncNamed) st.tncPort.NameTargets(namer);
  if (instNamed) st.instPort.NameTargets(namer);
}

int RunScript(const Args& a) {
  std::ifstream in(a.script);
  if (!in) {
    std::cerr << "trov: cannot read " << a.script << "\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<ScriptCommand> cmds;
  std::string error;
  if (!ParseScript(ss.str(), &cmds, &error)) {
    std::cerr << error << "\n";
    return 2;
  }
  HeadlessPlatform pf(a.opts.dataDir);
  Station st(pf, a.opts);
  ScenarioRunner runner(pf, std::move(cmds), std::cout);
  auto pipeOr = [&](std::shared_ptr<PipePort> pipe, bool overridden) -> PortOpener {
    if (overridden) return DeviceOpener(pf, a.opts);
    return [pipe](const std::string&, int, size_t, std::string* why) -> std::shared_ptr<SerialPort> {
      if (!pipe->Unplugged()) return pipe;
      if (why) *why = "the cable is out";
      return nullptr;
    };
  };
  // An explicit --com option replaces the scripted pipe of the port it names.
  const bool tncOverridden = a.com1Set || a.com2Set;
  Configure(st, pipeOr(runner.TncPipe(), tncOverridden), pipeOr(runner.InstPipe(), false),
            tncOverridden, false);
  return runner.Run(st);
}

int RunHeadlessDemo(const Args& a) {
  HeadlessPlatform pf(a.opts.dataDir);
  // Without a configuration the start asks questions, which nobody answers here.
  const std::string config = "\\CFIG504." + ConfigExtension(a.opts.commandLine);
  if (!pf.files().Exists(config)) {
    std::cerr << "trov: no configuration: " << FileProblem(pf.files(), config)
              << "; the first-run questions that make one need a window (or a script that"
                 " answers them: --script FILE)\n";
    return 1;
  }
  {
    // the station time starts at the local time of day
    RealClock now;
    pf.vclock().Set(now.Year(), now.Month(), now.Day(), now.Seconds());
  }
  Station st(pf, a.opts);
  Configure(st, DeviceOpener(pf, a.opts), DeviceOpener(pf, a.opts), true, true);
  std::string dir = a.snapshots.empty() ? a.opts.dataDir + "/snapshots" : a.snapshots;
  mkdir(dir.c_str(), 0755);
  double start = pf.clock().Now();
  int n = 0;
  pf.SetDeadline(start + a.snapshotEvery);
  pf.SetHook([&] {
    char name[64];
    std::snprintf(name, sizeof name, "/screen-%03d.png", ++n);
    pf.Snapshot(dir + name);
    std::cout << "trov: snapshot " << dir << name << "\n";
    if (pf.clock().Now() - start >= a.runSeconds) throw ProgramExit{0};
    pf.SetDeadline(pf.clock().Now() + a.snapshotEvery);
  });
  std::cout << "trov: no display; running headless for " << a.runSeconds
            << " s of station time, snapshots in " << dir << "\n";
  try {
    RunStation(st);
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

// A failure before the station runs: stderr, and in a window the same text
// on the screen until a key or the window's close.
int EarlyFailure(const Args& a, const std::string& message, int code) {
  std::cerr << "trov: " << message << "\n";
  if (a.headless) return code;
  // Opened on the current directory, as the data directory may be the very thing that failed. If
  // no window opens either, the message has already gone to stderr.
  SdlPlatform pf(".");
  if (!pf.Init(nullptr)) return code;
  Screen& s = pf.screen();
  int row = 1;
  // Cuts the message into full-width pieces on rows 1 to 23 at most, which leaves the key prompt
  // no lower than row 25.
  for (size_t at = 0; at < message.size() && row < 24; at += Screen::kCols, ++row) {
    s.Locate(row, 1);
    s.Write(message.substr(at, Screen::kCols));
  }
  s.Locate(row + 1, 1);
  s.Write("Press a key to close.");
  // Waits here because the platform, and its window with it, goes away on return.
  HoldScreen(pf);
  return code;
}

// Makes the data directory ready as the first start in the default one does:
// made when missing, with BAKS, HSTS and LOGS, and, in a folder without a map
// catalog, RESTORE.TNC and the map set that came with the program.
bool PrepareDir(const Args& a, const std::string& dir, int* code) {
  const auto candidates = MapSetCandidates(SelfPath(), TROV_BUILD_DIR, TROV_SOURCE_DIR);
  const std::string maps = FindMapSet(candidates);
  const DataDirResult r = PrepareDataDir(dir, maps);
  if (!r.ok) {
    *code = EarlyFailure(a, r.error, 2);
    return false;
  }
  if (!r.warning.empty()) std::cerr << "trov: " << r.warning << "\n";
  if (r.seeded) std::cerr << "trov: made the data directory " << dir << " with the maps of " << maps << "\n";
  if (maps.empty() && !DosFiles(dir).Exists("MAPLIST.TRV")) {
    std::cerr << "trov: no map set found beside the program (looked in";
    for (const auto& c : candidates) std::cerr << " " << c;
    std::cerr << ")\n";
  }
  return true;
}

// Without --dir: the operator's own data directory.
bool UseDefaultDataDir(Args& a, int* code) {
  const std::string dir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (dir.empty()) {
    *code = EarlyFailure(a, "no data directory: neither XDG_DATA_HOME nor HOME names a folder; "
                            "give one with --dir DIR", 2);
    return false;
  }
  if (!PrepareDir(a, dir, code)) return false;
  a.opts.dataDir = dir;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  InstallStopSignals();
  Args a;
  int code = 0;
  if (!ParseArgs(argc, argv, a, &code)) return code;
  if (!a.dirSet) {
    if (!UseDefaultDataDir(a, &code)) return code;
  } else if (a.script.empty()) {
    if (!PrepareDir(a, a.opts.dataDir, &code)) return code;
  } else {
    // a script runs on the folder exactly as it was given
    struct stat sb {};
    if (stat(a.opts.dataDir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode))
      return EarlyFailure(a, "data directory " + a.opts.dataDir + " does not exist", 2);
  }
  // held until the program ends, whichever way it ends
  DataDirLock lock;
  std::string lockError;
  if (!lock.Take(a.opts.dataDir, &lockError)) return EarlyFailure(a, lockError, 1);
  if (!a.script.empty()) return RunScript(a);
  if (!a.headless) {
    SdlPlatform pf(a.opts.dataDir);
    if (std::getenv("TROV_TIMING")) pf.TimeFirstPicture(a.opts.startedAt);
    std::string error;
    if (pf.Init(&error)) {
      Station st(pf, a.opts);
      Configure(st, DeviceOpener(pf, a.opts), DeviceOpener(pf, a.opts), true, true);
      try {
        RunStation(st);
      } catch (const ProgramExit& e) {
        return e.code;
      }
    }
    std::cerr << "trov: " << error << "\n";
    // a display was named and does not work: running unseen would help nobody
    if (pf.DisplayFailed()) return 1;
  }
  return RunHeadlessDemo(a);
}

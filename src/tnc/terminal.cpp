#include "tnc/terminal.h"

#include <cstdio>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"
#include "files/backup.h"
#include "tnc/tnc.h"
#include "ui/prompts.h"

namespace trov {

namespace {
constexpr char kEsc = 27;

// Text from a port on the terminal screen: CR or LF ends a line (CR LF once),
// a backspace or cursor-left steps back, a bell beeps.
void TerminalPrint(Station& st, const std::string& text, bool& lastCr) {
  auto& s = st.scr();
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // CR LF gives one new line because the LF after a CR matches no branch here; LF LF gives two.
    if (c == '\r' || (c == '\n' && !lastCr)) {
      s.WriteLine("");
    } else if (c == 8 || c == 29) {
      if (s.CursorCol() > 1) s.Locate(s.CursorRow(), s.CursorCol() - 1);
    } else if (c == 7) {
      st.pf.Beep();
    } else if (c != '\n' && c != 0) {
      s.Write(std::string(1, ch));
    }
    // The flag belongs to the caller, since a CR can end one read and its LF begin the next.
    lastCr = c == '\r';
  }
}

void Resumed(Station& st) {
  st.ui.CurrentScreen = "OTHR";
  st.scr().Clear();
  st.scr().WriteLine("TROV HAS RESUMED PROCESSING...");
  st.At(23, 1, "Enter next TROV command...");
}

// Waits for a key without spinning; the window stays alive.
std::string NextKey(Station& st) {
  while (true) {
    if (auto k = st.pf.ReadKey()) return *k;
    if (!st.pf.Running()) throw ProgramExit{0};
    st.pf.Wait(1.0);
  }
}
}  // namespace

void CommMenu(Station& st) {
  std::string k = MenuPrompt(st, "COMMunicate with GPS, WX, DF or TNC port");
  // The three letters share one instrument port, so any configured instrument mode opens it,
  // whichever letter was typed.
  if (k == "G" || k == "W" || k == "D") {
    if (st.cfg.GpsMode || st.cfg.WxMode || st.cfg.DfMode != 0) InstrumentTerminal(st);
    return;
  }
  TncTerminal(st, "");
}

void TncTerminal(Station& st, const std::string& heading) {
  auto& s = st.scr();
  auto& tnc = st.tnc;
  tnc.TerminalHeading = heading;
  SendTncRaw(st, "\x03\r\n");
  st.ui.CurrentScreen = "COMM";
  s.Clear();
  s.WriteLine(heading);
  s.WriteLine("");
  st.ui.MsgShown = false;
  for (const char* cmd : {"FLOW on", "BK off", "Echo ON"}) {
    SendTnc(st, cmd);
    PacedPause(st, 0.02);
  }
  if (heading.compare(0, 8, "*** CONN") == 0) {
    PacedPause(st, 0.2);
    SendTnc(st, "K");  // back to converse for the station that connected
  }
  st.At(25, 1, "**** POSITION monitoring is disabled.   To return to program, hit ESCAPE  ****");
  tnc.TncRxBuffer.clear();
  FlushTncInput(st);
  if (st.core.GraphicsText == "EGA" && !st.core.NoColorCga) s.SetColours(15, 1);
  st.ui.StillConnected = false;
  s.Locate(1, 1);
  tnc.IdleLimit = 120 + 120 * st.core.PeriodFactor;
  tnc.IdleDeadline = st.pf.clock().Now() + tnc.IdleLimit;
  bool lastCr = false;
  while (true) {
    if (!st.pf.Running()) throw ProgramExit{0};
    if (st.tncPort.Waiting() > 0) {
      std::string got = st.tncPort.ReadAll();
      // the TNC's echo of a backspace
      if (!(got == "\\" && tnc.LastWasBackspace)) TerminalPrint(st, got, lastCr);
      continue;
    }
    auto key = st.pf.ReadKey();
    if (!key) {
      if (st.pf.clock().Now() > tnc.IdleDeadline) break;
      st.pf.Wait(0.05);
      continue;
    }
    tnc.IdleDeadline = st.pf.clock().Now() + tnc.IdleLimit;
    if (*key == ExtendedKey(scan::kAlt['X' - 'A'])) {
      st.ui.StillConnected = true;
      break;
    }
    if (*key == std::string(1, kEsc)) break;
    if (key->size() != 1) continue;  // cursor and function keys mean nothing to a TNC
    SendTncRaw(st, *key);
    if ((*key)[0] == 8) {
      s.Write(std::string{'\x1d'});
      if (s.CursorCol() > 1) s.Locate(s.CursorRow(), s.CursorCol() - 1);
      s.Write(std::string{'\x16'});
      if (s.CursorCol() > 1) s.Locate(s.CursorRow(), s.CursorCol() - 1);
      tnc.LastWasBackspace = true;
    } else {
      tnc.LastWasBackspace = false;
    }
  }
  s.SetColours(15, 0);
  if (!st.ui.StillConnected) {
    SendTncRaw(st, "\x03");
    PacedPause(st, 0.02);
    for (const char* cmd : {"Echo OFF", "FLOW off", "MCON off"}) {
      SendTnc(st, cmd);
      PacedPause(st, 0.02);
    }
    SendTnc(st, "D");
    SendTnc(st, "CONV");
  }
  Resumed(st);
}

void InstrumentTerminal(Station& st) {
  auto& s = st.scr();
  st.ui.CurrentScreen = "COMM";
  s.Clear();
  st.At(25, 41, "[ ***  Hit ESC to return to TROV *** ]");
  int col = 0;
  bool finished = true, lastCr = false;
  s.Locate(1, 1);
  while (true) {
    if (!st.pf.Running()) throw ProgramExit{0};
    if (auto key = st.pf.ReadKey()) {
      if (*key == std::string(1, kEsc)) break;
      if (key->size() != 1) continue;
      if (col == 0) st.At(25, 1, Blanks(40));
      if (col < 40) st.At(25, col + 1, *key == "\r" ? " " : *key);
      st.instPort.Write(*key);
      ++col;
      finished = false;
      if (*key == "\r") {
        st.instPort.Write("\n");
        s.Locate(24, 1);
        col = 0;
        finished = true;
      }
      continue;
    }
    if (finished && st.instPort.Waiting() > 0) {
      int row = s.CursorRow(), c = s.CursorCol();
      s.Locate(row, c);
      TerminalPrint(st, st.instPort.ReadAll(), lastCr);
      continue;
    }
    st.pf.Wait(0.05);
  }
  st.ui.CurrentScreen = "OTHR";
  s.Clear();
  st.At(23, 1, "Enter next TROV command...");
}

void HandBackTnc(Station& st, const std::string& every,
                 const std::optional<std::vector<std::string>>& restore) {
  SendTnc(st, "B E " + every);
  PacedPause(st, 0.02);
  if (st.cfg.UnprotoPath.find("GATE") != std::string::npos) SendTnc(st, "UN TROV VIA RELAY");
  st.At(17, 1, " TROV  has modified the following TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW ");
  if (restore) {
    st.At(18, 1, " HEADERLINE, LFADD, SCRN, and  AUTOLF.   It will restore these to your settings ");
    st.At(19, 1, " as set in the  RESTORE.TNC file.   Use an EDITOR  to modify them  as you like. ");
  } else {
    st.At(18, 1, " HEADERLINE, LFADD, SCRN, and  AUTOLF.   With no RESTORE.TNC file they stay as ");
    st.At(19, 1, " TROV set them.  Put your settings in RESTORE.TNC (its first line is skipped).  ");
  }
  st.At(20, 1, " If you have an AEA TNC,  use the N command to see what AEA commands were used. ");
  if (restore) {
    for (size_t i = 1; i < restore->size(); ++i) {
      SendTnc(st, (*restore)[i]);
      PacedPause(st, 0.02);
    }
  }
  SendTncRaw(st, std::string(st.cfg.TncIsAEA ? "ALFD ON" : "AUTOLF ON") + "\r\n");
}

void EndOnSignal(Station& st, int signo) {
  st.pf.BeginStop();
  const std::string why = SignalName(signo);
  std::fprintf(stderr, "trov: %s: handing the TNC back and saving BACKUP.BK\n", why.c_str());
  auto restore = st.pf.files().ReadLines("RESTORE.TNC");
  st.scr().Clear();
  st.At(10, 1, " " + why + ": TROV is ending and saves BACKUP.BK");
  // the TNC set as Q leaves it, beaconing the own position every 20 minutes,
  // then back in converse mode, where the running station kept it: nobody
  // stands at the keyboard to take it over in command mode
  SendTncRaw(st, "\x03");
  HandBackTnc(st, "120", restore);
  SendTnc(st, "conv");
  int error = 0;
  const bool folder = MakeBackupFolder(st);
  if (!WriteBackupFile(st, "BACKUP.BK", &error)) {
    const char* reason = !folder                          ? "the folder BAKS cannot be made"
                         : error == err::kDeviceIo        ? "disk full or write error"
                         : error == err::kPathNotFound    ? "the folder BAKS is missing"
                                                          : "the file cannot be written";
    std::fprintf(stderr, "trov: %s: BACKUP.BK could not be saved in %s/BAKS: %s\n", why.c_str(),
                 st.pf.files().Root().c_str(), reason);
    throw ProgramExit{1};
  }
  std::fprintf(stderr, "trov: %s: BACKUP.BK saved; the station has ended\n", why.c_str());
  throw ProgramExit{0};
}

void QuitProgram(Station& st) {
  auto& s = st.scr();
  const float ya = st.view.YAspect;
  int error = 0;
  auto restore = st.pf.files().ReadLines("RESTORE.TNC", &error);
  s.Clear();
  s.WriteLine("");
  s.WriteLine(" All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD");
  s.WriteLine(" command.  To also save a Track History and Beacon log, you must give a name");
  s.WriteLine(" other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG");
  s.WriteLine(" and HST files are saved.  Filenames include the date/time as follows:");
  s.WriteLine("");
  s.WriteLine("       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST");
  st.At(10, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
  st.Frame(0, 0, 639, 117 * ya, 10);
  // shown on the quit screen itself, so it is seen before the answer
  if (!restore) st.At(21, 2, "File RESTORE.TNC not found!...");
  if (Upper(NextKey(st)) != "Q") {
    Resumed(st);
    return;
  }
  st.At(10, 1, Blanks(80));
  SendTncRaw(st, "\x03");
  st.pf.Beep();
  st.At(12, 1, "TROV has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  st.Frame(0, 140 * ya, 639, 198 * ya, 14);
  std::string every;
  while (true) {
    st.At(13, 1, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
    s.Locate(13, 74);
    every = Trim(ReadAnswer(st));
    if (every.empty()) every = "120";
    // only a number goes into the TNC command
    if (every.size() <= 4 && every.find_first_not_of("0123456789") == std::string::npos) break;
  }
  HandBackTnc(st, every, restore);
  st.Frame(0, 214 * ya, 639, 294 * ya, 12);
  MakeBackupFolder(st);  // a folder without BAKS keeps its backup all the same
  if (!SaveBackupAs(st, "BACKUP.BK")) {
    st.At(22, 1, PadCut(" BACKUP.BK could not be saved.  Hit Q to quit anyway, any other key to go"
                        " back", 80));
    if (Upper(NextKey(st)) != "Q") {
      // back to automatic operation, as at start-up
      InitializeTnc(st);
      Resumed(st);
      return;
    }
  }
  throw ProgramExit{0};
}

}  // namespace trov

#include "core/config.h"

#include <cctype>
#include <cstdio>

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/items.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/geodesy.h"
#include "platform/escapes.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

std::string ConfigExtension(const std::string& commandLine) {
  std::string cl = Upper(LTrim(commandLine));
  size_t slash = cl.find('/');
  if (slash == std::string::npos) return "TRV";
  // At most three characters after the first slash count: "/gps" gives "GPS" and "/wx" gives "WX".
  return RTrim(cl.substr(slash + 1, 3));
}

void SetStartupDefaults(Station& st) {
  st.cfg = Settings{};
  st.map.ShowVectors = st.map.ShowBoundaries = st.map.ShowCalls = st.map.ShowHeadings =
      st.map.ShowLabels = st.map.ShowRoads = st.map.ShowWater = true;
  st.map.DimColours = st.map.TintOn = false;
  st.map.ShowAllSymbols = true;
  st.map.BorderMinRange = 256;
  st.t.AlarmIndex = st.t.TrackIndex = -1;
  st.lists.PageStep = 16;
  st.tx.BeaconPeriod = 120;
  st.tx.PositPeriod = 30;
  st.tx.FirstObjectPeriod = 8;
  st.tx.FirstMessagePeriod = 8;
}

std::string DefaultOwnRecord(const Station& st, const std::string& call9, const std::string& tail) {
  // The call fills columns 1 to 9 and a blank column 10, so the stamp starts in column 11, where
  // ReadConfig overwrites it.
  return PadCut(PadCut(call9, 9) + " " + st.core.TimeStampSp + st.core.OwnTimeTag +
                    "/0000.00N/00000.00W/" + tail,
                80);
}

void WriteOwnLatest(Station& st) {
  // The start-up beacon always reads as UTC ("z"), whatever offset the
  // configuration gives: its stamp is taken before the offset is known.
  st.t.LatestList[0] = PadCut(PadCut(st.core.MyCall, 9) + " " + st.core.TimeStampSp + "z" +
                                  st.core.TimeStamp + "/TROV " + kVersion + " on line.",
                              kLRecLen);
}

namespace {
// Any non-zero number is true, so the "-1" of FlagText reads back as set; text that is no number
// reads as false.
bool Flag(const std::string& line) { return Val(LineItems(line).Item()) != 0; }
float Number(const std::string& line) { return Sng(LineItems(line).Number()); }
std::string Text(const std::string& line) { return LineItems(line).Item(); }
std::string FlagText(bool f) { return f ? "-1 " : " 0 "; }
std::string ViewText(const SavedViewEntry& v) {
  // Three numbers with commas between, in the order ReadConfig takes them: latitude, longitude,
  // range.
  return Trim(NumText(v.lat)) + "," + Trim(NumText(v.lon)) + "," + Trim(NumText(v.range));
}
}  // namespace

namespace {
constexpr size_t kConfigLines = 35;
constexpr size_t kTncLines = 6;  // the own record and the TNC settings

// What makes a configuration file unusable; empty when it can be read.
std::string ConfigFault(const std::string& content) {
  const TextShape t = ShapeOfText(content);
  std::string fault = TextFault(t);
  if (!fault.empty()) return fault;
  const std::string n = std::to_string(t.lines);
  if (t.endsMidLine && t.lines < kConfigLines) return "truncated in line " + n + " of " + std::to_string(kConfigLines);
  if (t.lines < kTncLines) return "truncated after line " + n + ", before the TNC settings";
  return "";
}

// A configuration that cannot be read is kept under NAME.bad (NAME.bad2 ...
// when that is taken) and said on stderr and on the screen; the first-run
// questions then make a new one.
void SetBadConfigAside(Station& st, const std::string& fault) {
  auto& files = st.pf.files();
  const std::string& name = st.core.ConfigFileName;
  std::string kept;
  for (int k = 1; k <= 9 && kept.empty(); ++k) {
    const std::string to = name + ".bad" + (k > 1 ? std::to_string(k) : "");
    if (!files.Exists(to) && files.Rename(name, to)) kept = to;
  }
  const std::string path = Printable(files.Resolve(name));
  const std::string where =
      kept.empty() ? "it could not be renamed and stays as it is" : "kept as " + Printable(files.Resolve(kept));
  std::fprintf(stderr, "trov: %s is %s; %s; the first-run questions make a new one\n", path.c_str(),
               fault.c_str(), where.c_str());
  const std::string shown = Printable(RTrim(name.substr(name.find_last_of('\\') + 1)));
  st.At(20, 2, PadCut(shown + " is " + fault + ",", 78));
  st.At(21, 2, PadCut(kept.empty() ? "and could not be renamed." : "kept as " + kept.substr(1) + ". Answer the questions for a new one.", 78));
}
}  // namespace

bool ReadConfig(Station& st) {
  std::optional<std::vector<std::string>> lines;
  if (auto all = st.pf.files().ReadAll(st.core.ConfigFileName)) {
    const std::string fault = ConfigFault(*all);
    if (!fault.empty()) {
      SetBadConfigAside(st, fault);
      st.core.ConfigMissing = true;
      return false;
    }
    lines = SplitLines(*all);
  } else {
    lines = TrapReadLines(st, st.core.ConfigFileName);  // says what is wrong
  }
  if (!lines) {
    st.core.ConfigMissing = true;
    return false;
  }
  const auto& L = *lines;
  auto has = [&](size_t n) { return L.size() >= n; };
  auto line = [&](size_t n) -> const std::string& { return L[n - 1]; };
  auto& c = st.cfg;
  if (has(1)) {
    std::string rec = PadCut(line(1), 80);
    if (Trim(Cols(rec, 1, 9)).empty()) {
      // no usable own record: keep the station running under a placeholder call
      rec = DefaultOwnRecord(st, "NOCALL", "Default Posit");
    }
    PutCols(rec, 11, st.core.TimeStamp);
    st.t.PList[0] = rec;
    st.core.MyCall = RTrim(Cols(rec, 1, 9));
  }
  if (has(2)) c.TncPortName = Text(line(2));
  if (has(3)) c.TncMode = Text(line(3));
  if (has(4)) c.TncIsAEA = Flag(line(4));
  if (has(5)) c.TncPresent = Flag(line(5));
  if (has(6)) c.TncBaud = Text(line(6));
  if (has(7)) c.SatnavMode = Flag(line(7));
  if (has(8)) st.view.ViewLat = Number(line(8));
  if (has(9)) st.view.ViewLon = Number(line(9));
  if (has(10)) st.view.ViewRange = Number(line(10));
  if (has(11)) c.MaxPeriod = Number(line(11));
  if (has(12)) c.UnprotoPath = line(12);
  // Line 13 is reserved; it carries the KAM flag so a dual-port KAM keeps its
  // port selector lines after a restart (other stations write 0 there).
  if (has(13)) c.TncIsKAM = Flag(line(13));
  if (has(14)) c.BandHF = Flag(line(14));
  if (has(15)) c.GpsMode = Flag(line(15));
  if (has(16)) c.InstPortName = Text(line(16));
  if (has(17)) c.SpmMode = Flag(line(17));
  if (has(18)) c.HspMode = Flag(line(18));
  if (has(19)) c.InstBaud = Text(line(19));
  if (has(20)) c.WxMode = Flag(line(20));
  if (has(21)) c.RainGauge = Number(line(21));
  if (has(22)) c.DfMode = Number(line(22));
  if (has(23)) c.StreetsMode = Flag(line(23));
  if (has(24)) c.InstPeriod = Number(line(24));
  if (c.InstPeriod < 1) c.InstPeriod = 1;  // the DF hit counts divide by it
  if (has(25)) c.InstrTxPeriod = Number(line(25));
  if (has(26)) c.DgpsOn = Flag(line(26));
  if (has(28)) c.UtcOffset = Number(line(28));
  if (has(29)) c.OtherPktsBeaconsOnly = Flag(line(29));
  if (has(30)) c.BeepsOff = Flag(line(30));
  if (has(31)) c.ScreenSaver = Flag(line(31));
  for (int k = 0; k < 4; ++k) {
    size_t n = 32 + static_cast<size_t>(k);
    if (!has(n)) break;
    LineItems in(line(n));
    SavedViewEntry v;
    v.lat = Sng(in.Number());
    v.lon = Sng(in.Number());
    v.range = Sng(in.Number());
    st.map.SavedView[static_cast<size_t>(3 + 2 * k)] = v;
  }
  // after the stored views, so a file from before it still reads line by
  // line as it did, and lacking it means today's forms
  if (has(36)) c.OldForms = Flag(line(36));
  return true;
}

std::vector<std::string> ConfigLines(const Station& st) {
  const auto& c = st.cfg;
  std::vector<std::string> L;
  // the WIDE alias lasts for the session: the file keeps the own comment
  std::string own = st.t.PList[0];
  if (!st.tnc.WideKeptComment.empty() && Upper(Cols(own, 45, 48)) == "WIDE")
    PutCols(own, 45, st.tnc.WideKeptComment, kPRecLen);
  L.push_back(RTrim(own));
  L.push_back(c.TncPortName);
  L.push_back(c.TncMode);
  L.push_back(FlagText(c.TncIsAEA));
  L.push_back(FlagText(c.TncPresent));
  L.push_back(c.TncBaud);
  L.push_back(FlagText(c.SatnavMode));
  L.push_back(NumPrint(st.view.ViewLat));
  L.push_back(NumPrint(st.view.ViewLon));
  L.push_back(NumPrint(st.view.ViewRange));
  L.push_back(NumPrint(c.MaxPeriod) + ", Maximum time period between packets");
  L.push_back(c.UnprotoPath);
  L.push_back(c.TncIsKAM ? "-1" : "0");
  L.push_back(FlagText(c.BandHF));
  L.push_back(FlagText(c.GpsMode));
  L.push_back(c.InstPortName);
  L.push_back(FlagText(c.SpmMode));
  L.push_back(FlagText(c.HspMode));
  L.push_back(c.InstBaud);
  L.push_back(FlagText(c.WxMode));
  L.push_back(NumPrint(c.RainGauge));
  L.push_back(NumPrint(c.DfMode));
  L.push_back(FlagText(c.StreetsMode));
  L.push_back(NumPrint(c.InstPeriod));
  L.push_back(NumPrint(c.InstrTxPeriod));
  L.push_back(FlagText(c.DgpsOn));
  L.push_back(NumPrint(0));
  L.push_back(NumPrint(c.UtcOffset));
  L.push_back(FlagText(c.OtherPktsBeaconsOnly));
  L.push_back(FlagText(c.BeepsOff));
  L.push_back(FlagText(c.ScreenSaver));
  for (int k : {3, 5, 7, 9}) L.push_back(ViewText(st.map.SavedView[static_cast<size_t>(k)]));
  L.push_back(FlagText(c.OldForms));
  return L;
}

void SaveConfig(Station& st) {
  st.t.PIndex = 0;
  auto own = RecordPosition(st.t.PList[0]);
  st.view.CursorLat = own.lat;
  st.view.CursorLon = own.lon;
  st.ui.CurrentScreen = "MAP";
  st.At(24, 1, " You may specify a 3 char extension to your CFIG filename so that when you");
  st.At(25, 1, " invoke TROV from DOS, you can use a /XXX switch to choose your CFIG file.");
  st.RowFrame(24, 25, 14);
  // only what a /XXX switch can name again: up to 3 letters or digits
  std::string ext;
  while (ext.empty()) {
    std::string ans =
        Ask(st, "Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (TRV)");
    ans = Upper(Trim(LineItems(ans).Item()));
    if (!ans.empty() && ans[0] == '/') ans.erase(0, 1);
    bool fits = ans.size() <= 3;
    for (char ch : ans) fits = fits && std::isalnum(static_cast<unsigned char>(ch));
    if (!fits) {
      st.At(25, 1, PadCut(" The extension is 1 to 3 letters or digits; Enter alone gives TRV.", 80));
      st.Tone(400, 3);
      continue;
    }
    ext = ans.empty() ? "TRV" : ans;
  }
  st.core.ConfigFileName = "\\CFIG504." + ext;
  ClearInputLine(st);
  st.At(23, 1, " Saving Config to " + st.core.ConfigFileName + "...");
  std::string content;
  for (const auto& l : ConfigLines(st)) content += l + "\r\n";
  TrapWriteFile(st, st.core.ConfigFileName, content);
  ShowStatusLine(st);
  RememberHomeView(st);
}

void PeriodsDialog(Station& st) {
  auto& c = st.cfg;
  // An answer that is not a number is asked again; an empty one keeps the period.
  bool complained = false;
  auto ask = [&](const std::string& question, int col, double* value) {
    while (true) {
      InputLine(st);
      st.scr().Write(question);
      st.scr().Locate(23, col);
      std::string a = ReadAnswer(st, 79 - col);
      if (Trim(a).empty()) return false;
      // a day is the longest period the seconds-of-day clock can measure
      if (IsNumberText(a, value) && *value >= 0 && *value < 86400) return true;
      st.At(25, 1, PadCut(" A period is a number of seconds from 0 to 86399; Enter alone keeps it.", 80));
      complained = true;
    }
  };
  double v = 0;
  if (!(c.SpmMode && !c.HspMode)) {
    if (ask("Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" +
                NumPrint(c.InstPeriod) + ") ",
            68, &v))
      c.InstPeriod = Sng(v);
    if (c.InstPeriod < 1 && c.DfMode != 0) c.InstPeriod = 1;
    if (c.InstPeriod < 5 && c.WxMode) c.InstPeriod = 5;
    if (c.InstPeriod < 5 && (c.GpsMode || c.StreetsMode)) c.InstPeriod = 5;
  }
  if (ask("Enter transmit period for your GPS/WX/DF packet in secs (" + NumPrint(c.InstrTxPeriod) +
              ") ",
          65, &v)) {
    c.InstrTxPeriod = Sng(v);
    st.tx.PositNextTime = st.Clock();
    st.tx.PositPeriod = Int(c.InstrTxPeriod / 2);
  }
  if (c.InstrTxPeriod < 10) c.InstrTxPeriod = 10;
  if (complained) ClearPromptRow(st);
  ClearInputLine(st);
}

namespace {
// A baud rate the serial line can be set to, or def on an empty answer.
std::string AskBaud(Station& st, const std::string& question, const std::string& def) {
  const std::string why = "A baud rate is one of 300 600 1200 2400 4800 9600 19200 38400 57600 115200.";
  while (true) {
    const std::string a = AskWhole(st, question, 300, 115200, why);
    if (a.empty()) return def;
    if (SerialBaudSupported(static_cast<int>(Val(a)))) {
      ClearPromptRow(st);
      return a;
    }
    st.At(25, 1, PadCut(" " + why, 80));
    st.Tone(400, 3);
  }
}
}  // namespace

void FirstRunQuestions(Station& st) {
  auto& c = st.cfg;
  st.At(1, 60, Blanks(21));
  st.Frame(0, 0, 638, 21 * st.RowHeight(), 14);

  std::string call = Upper(Ask(st, "Enter your  CALLSIGN or USERID ?  "));
  if (call.size() < 3) call = "NOCALL";
  std::string call9 = PadCut(call, 9);

  c.TncBaud = "9600";
  c.TncMode = "TNC";
  c.TncPortName = "COM1:";
  c.InstPortName = "COM2:";
  c.UnprotoPath = "RELAY";

  std::string a = Upper(Ask(st, "COM(1), COM(2), or (N)one for TNC (1)"));
  if (a != "N") {
    c.TncPresent = true;
    if (a == "2") c.TncPortName = "COM2:";
    c.TncBaud = AskBaud(st, "TNC baud rate (9600)", c.TncBaud);
    std::string band = Upper(Ask(st, "Band HF or VHF (VHF)"));
    if (!band.empty() && band[0] == 'H') {
      c.BandHF = true;
      c.UnprotoPath = "NONE";
    }
    std::string kind = Upper(Ask(st, "Type of TNC (AEA, KAM or TAPR)"));
    if (!kind.empty() && kind[0] == 'A') c.TncIsAEA = true;
    if (!kind.empty() && kind[0] == 'K') c.TncIsKAM = true;
  } else {
    c.TncPresent = false;
    c.TncPortName = "NONE";
    c.XmtOn = false;
  }

  while (true) {
    const std::string offset = Trim(Ask(st, "Enter UTC offset (0 if UTC, -5 if EST, -8 if PST etc)"));
    double utc = 0;  // an empty answer is UTC
    if (offset.empty() || (IsNumberText(offset, &utc) && utc > -12 && utc < 12)) {
      c.UtcOffset = Sng(utc);
      ClearPromptRow(st);
      break;
    }
    st.At(25, 1, PadCut(" The UTC offset is hours, more than -12 and less than 12.", 80));
    st.Tone(400, 3);
  }

  std::string inst = Upper(Ask(st, "COM(1), COM(2), or (N)one for GPS/LORAN/WX/DF (N)"));
  if (inst == "1" || inst == "2") {
    c.InstPortName = inst == "1" ? "COM1:" : "COM2:";
    if (c.InstPortName == c.TncPortName) {
      InputLine(st);
      st.scr().Write("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!");
      c.InstPortName = "NONE";
    } else {
      std::string kind =
          Upper(Ask(st, "(W)eather station, (D)opplerDF or (G)PS/LORAN connected to " +
                            c.InstPortName));
      if (kind == "W") {
        c.WxMode = true;
        c.InstBaud = "2400";
        c.InstPeriod = 20;
        std::string rg = Ask(st, "RainGuage in 100ths, 10ths or none (100,10, or 0)");
        c.RainGauge = rg == "100" ? 100 : (rg == "10" ? 10 : 0);
      } else if (kind == "D") {
        c.DfMode = -1;
        c.InstBaud = "2400";
        c.InstPeriod = 10;
        if (Upper(Ask(st, "(D)oppler Systems or HBREW design")) == "D") {
          c.InstBaud = "300";
          c.DfMode = 99;
        }
      } else {
        c.GpsMode = true;
        c.InstrTxPeriod = 300;
        c.InstBaud = AskBaud(st, " NMEA-0183 baudrate (4800)", "4800");
      }
      PeriodsDialog(st);
    }
  } else {
    c.InstPortName = "NONE";
    if (inst == "S") c.StreetsMode = true;
  }

  st.ui.CurrentScreen = "MAP";
  DrawCursor(st);
  st.t.PList[0] = DefaultOwnRecord(st, call9, "NewUser");
  st.core.MyCall = RTrim(call9);
  st.view.QthPending = true;
  st.scr().Locate(25, 1);
}

}  // namespace trov

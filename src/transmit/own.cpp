// The own records (position and beacon), the unproto path and the band.
#include <string>

#include "core/basic.h"
#include "core/station.h"
#include "files/logs.h"
#include "lists/lists.h"
#include "map/cursor.h"
#include "tnc/tnc.h"
#include "transmit/transmit.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
// Keeps the station's own beacon and position records, which sit at index 0 of LatestList and
// PList, and changes the unproto path, the band and grid mode. A new beacon text goes into the
// record and resets the beacon schedule, and the transmit passes read it from there. A new path
// goes to the TNC first, and UnprotoPath then takes what the TNC reports back.
void ShowBeaconText(Station& st) {
  const std::string& rec = st.t.LatestList[0];
  st.At(24, 1, " Beacon Text is: " + Left(Mid(rec, 18), 63));
  st.At(25, 1, PadCut(Mid(rec, 81, 40), 40) + Blanks(26));
}
}  // namespace

// PositionPass calls this before it cuts the packet text from column 18, so the time sent is the
// one written here.
void RefreshOwnStamp(Station& st) {
  std::string& own = st.t.PList[0];
  PutCols(own, 11, st.core.TimeStamp, kPRecLen);
  PutCols(own, 18, st.core.OwnTimeTag, kPRecLen);
}

bool EditBeaconText(Station& st, const std::string* given) {
  ShowBeaconText(st);
  st.RowFrame(24, 25, 10);
  const std::string text = given ? *given : Ask(st, "Enter new Beacon Text... ");
  ClearInputLine(st);
  if (text.empty()) return false;
  std::string& rec = st.t.LatestList[0];
  // Saved before the record is rebuilt. The call and a blank take columns 1-10, so after a
  // seven-column stamp these eight characters return to 18-25.
  const std::string typeAndTime = Cols(rec, 18, 25);
  rec = PadCut(PadCut(st.core.MyCall, 9) + " " + st.core.TimeStampSp + typeAndTime, 25);
  if (At(rec, 25) == ':') PutCols(rec, 18, st.core.OwnTimeTag + ":");
  rec = PadCut(rec + Left(text, 95), kLRecLen);
  // In grid mode PositionPass sends columns 18-25 and then everything from column 45, so the
  // beacon text has to stand there too.
  if (st.cfg.GridMode) st.t.PList[0] = PadCut(Left(st.t.PList[0], 44) + text, kPRecLen);
  ShowBeaconText(st);
  // a new text goes out in the next cycle and is repeated quickly
  st.tx.BeaconPeriod = 8;
  // From here the period grows 8, 18, 38 and so on, up to MaxPeriod.
  st.tx.BeaconNextTime = st.Clock();
  st.t.LIndex = 0;
  ShowUpdatedEntry(st, "Bcn");
  NextAllSlot(st);
  st.t.AllList[static_cast<size_t>(st.t.AllCount)] = rec;
  return true;
}

bool ReadPathFromTnc(Station& st) {
  FlushTncInput(st);
  SendTnc(st, "UN ");
  const std::string reply = ReadTncReply(st, 1);
  // In a reply such as UNPROTO TROV VIA RELAY, VIA is found at 14 and the path begins four columns
  // on, at 18.
  const size_t via = Instr(9, Upper(reply), "VIA");
  // A reply without a path (or no reply at all) leaves the path as it was.
  if (via == 0) return false;
  st.cfg.UnprotoPath = Trim(Mid(reply, via + 4));
  return true;
}

void SetPathFromOperator(Station& st, const std::string* given) {
  // Ctrl-C puts the TNC in command mode, so the lines up to conv are taken as commands and not
  // sent as text.
  SendTncRaw(st, "\x03");
  ShowStatusLine(st);
  ReadPathFromTnc(st);
  const std::string answer =
      given ? *given
            : Ask(st, "Current path is via " + st.cfg.UnprotoPath + ".  Enter new path (or CR)? ");
  ClearInputLine(st);
  if (!answer.empty()) {
    SendTnc(st, "UNPROTO TROV VIA " + answer);
    PacedPause(st, 0.2);
    // A longer answer gets more time before the TNC is asked again: ten characters add 0.03 to the
    // 0.2.
    PacedPause(st, 0.003 * static_cast<double>(answer.size()));
    // what the TNC took; one that does not say keeps the operator's answer
    if (!ReadPathFromTnc(st)) st.cfg.UnprotoPath = answer;
  }
  PacedPause(st, 0.02);
  SendTnc(st, "conv");
  ShowStatusLine(st);
  ReleaseHeldLines(st);
}

void ShowPathHelp(Station& st) {
  static const char* kHelp[] = {
      " UNPROTO PATH: the digipeaters every packet of this station goes through.   ",
      "                                                                            ",
      "  VHF:  RELAY          one hop through the nearest RELAY digipeater         ",
      "        RELAY,WIDE     one more hop through a WIDE area digipeater          ",
      "        WIDE,WIDE      two wide hops; use only where the net is thin        ",
      "  HF:   NONE           no digipeaters (ECHO stations repeat on their own)   ",
      "                                                                            ",
      "  Keep GATE out of a VHF path: it forces every packet onto HF.              ",
      "  Enter the calls or aliases separated by commas, without VIA.              ",
  };
  st.scr().Clear();
  st.ui.CurrentScreen = "HELP";
  for (int i = 0; i < 9; ++i) st.At(3 + i, 2, kHelp[i]);
  st.Frame(0, 2 * st.RowHeight() - 1, 639, 11 * st.RowHeight(), 14);
}

void SwitchBand(Station& st, bool hf) {
  auto& c = st.cfg;
  const std::string before = c.UnprotoPath;
  c.BandHF = hf;
  const std::string path = Upper(c.UnprotoPath);
  // RELAY,WIDE becomes NONE on HF and returns as plain RELAY on VHF; a path with another beginning
  // is kept.
  if (hf && path.rfind("RELAY", 0) == 0) c.UnprotoPath = "NONE";
  if (!hf && path.rfind("NONE", 0) == 0) c.UnprotoPath = "RELAY";
  if ((c.UnprotoPath != before || c.TncIsKAM) && c.TncPresent) InitializeTnc(st);
}

void ToggleGridMode(Station& st) {
  auto& c = st.cfg;
  c.GridMode = !c.GridMode;
  if (c.GridMode) {
    // hooking puts the cursor on the own station: the square is taken there
    st.t.PIndex = 0;
    HookStation(st);
    c.OtherPktsBeaconsOnly = false;
  } else {
    c.OtherPktsBeaconsOnly = true;
  }
  SetOwnGridReport(st);
  st.lists.PosTop = 0;
  ShowPositions(st);
  ShowStatusLine(st);
}

}  // namespace trov

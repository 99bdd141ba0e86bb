// The SETUP menu with its GPS options, the WIDE alias, the time zone and the
// forms of the packets sent.
#include "core/basic.h"
#include "core/items.h"
#include "core/config.h"
#include "core/station.h"
#include "tnc/tnc.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
// SetWide prints these 14 lines from row 3, so they end on row 16. The question stands on row 18,
// which leaves room for one more line before the two collide.
const char* const kWideText[] = {
    " You may now set your ALIAS to WIDE for this session. As long as you never hit",
    " the CTRL-I (same as TAB key), your alias will remain as  WIDE  after you exit",
    " TROV.   Your station symbol will be GREEN to show that you have a WIDE alias.",
    "",
    " This capability was added so that some  WELL SITUATED  stations that also run",
    " TROV can serve as WIDE area digipeaters temporarily.  It should be noted that",
    " too many WIDE's can really screw up the NET!  So use this feature cautiously.",
    " Be sure your  TROV NETWORK GURU's understand that you are setting to WIDE and",
    " that everyone agrees that it is best for the network.    This  is  important,",
    " since no one can easily tell that you are WIDE!",
    "",
    " Now that you understand these cautions,  and  you proceed to set your station",
    " as WIDE, then you should use the WIDE command each time you startup TROV  and",
    " probably just before you QUIT.  Don't forget, hi. Others now depend on you...",
};
}  // namespace

std::string GpsOptionsMenu(Station& st) {
  auto& c = st.cfg;
  std::string k = MenuPrompt(st, "GPS OPTIONS:  DGPS, HSP, InfoGGA, SPM, Timesync");
  if (k == "D") {
    c.DgpsOn = !c.DgpsOn;
  } else if (k == "I") {
    c.InfoGga = !c.InfoGga;
  } else if (k == "T") {
    c.TimesyncPending = true;
  } else if (k == "H") {
    // HSP switches SPM on with it. Both are only ever set here, while DGPS and InfoGGA flip on
    // each choice.
    c.HspMode = true;
    c.SpmMode = true;
  } else if (k == "S") {
    c.SpmMode = true;
    // SetupMenu passes this letter on to its caller, where "S" means save the configuration.
    k.clear();
  }
  return k;
}

void SetWide(Station& st) {
  const float rh = st.RowHeight();
  st.scr().Clear();
  // With the screen no longer "MAP", the key handler releases a hooked station once the key is
  // done.
  st.ui.CurrentScreen = "OTHR";
  int row = 3;
  for (const char* line : kWideText) st.At(row++, 1, line);
  st.Frame(0, 0, 639, 21 * rh, 11);
  st.At(18, 2, "PROCEED (Y/N) WITH SETTING THIS STATION TO ALIAS OF WIDE? (N)");
  // Only Y or y goes on; Enter, another key or the timeout leaves the alias as it was.
  if (Upper(WaitKey(st, kMenuTimeout)) == "Y") {
    // The question starts in column 2 and is 61 characters long, so it ends in column 62 and the
    // answer lands one space after it.
    st.At(18, 64, "Y");
    st.At(20, 2, "YOU ARE NOW WIDE!  To change back from WIDE, please TALK to TNC using Ctrl-T");
    st.At(21, 2, "and set MYA RELAY, or hit ctrl-I to re-initialize your TNC.");
    // Ctrl-C brings the TNC to command mode, MYA sets the alias and conv returns to converse mode.
    // In converse mode the MYA line would go out as text, so the order matters, with a pause after
    // each step.
    SendTncRaw(st, "\x03");
    PacedPause(st, 0.02);
    SendTnc(st, "MYA WIDE");
    PacedPause(st, 0.02);
    SendTnc(st, "conv");
    PacedPause(st, 0.02);
    // Columns 60 to 80, the rest of row 1.
    st.At(1, 60, Blanks(21));
    std::string& own = st.t.PList[0];
    // the operator's own comment comes back when the alias is set again
    if (Upper(Cols(own, 45, 48)) != "WIDE") st.tnc.WideKeptComment = Cols(own, 45, kPRecLen);
    // The text fills column 45 to the end of the record. It begins with WIDE, which the test above
    // looks for, so a second run does not overwrite the kept comment with this one.
    PutCols(own, 45, PadCut("WIDE area TROV digi (manually set) ", kPRecLen - 44), kPRecLen);
    st.tnc.MyAlias = "WIDE";
  }
  // Drawn for either answer; the change from colour 11 to 14 shows that the question is over.
  st.Frame(0, 0, 639, 21 * rh, 14);
}

void AskZone(Station& st) {
  while (true) {
    std::string a = Ask(st, "Enter new time zone (-5 = EST)");
    double z = 0;
    // ReadAnswer also returns an empty string when the window is closing, so this exit keeps the
    // loop from asking forever.
    if (Trim(a).empty()) break;  // keeps the zone there is
    // Both limits are excluded: -5 and 11.5 pass, while 12 and -12 bring up the message and the
    // question again.
    if (IsNumberText(a, &z) && z > -12 && z < 12) {
      st.cfg.UtcOffset = Sng(z);
      break;
    }
    st.At(25, 1, PadCut(" The time zone is hours from UTC, more than -12 and less than 12 (blank keeps " +
                            Trim(NumText(st.cfg.UtcOffset)) + ")",
                        80));
  }
  ClearInputLine(st);
}

// Which forms the station's packets go out in; kept on row 24 so the choice is seen.
void ShowForms(Station& st) {
  st.At(24, 1, PadCut(st.cfg.OldForms ? " Packets go out in the OLD forms (SETUP F for today's forms)"
                                      : " Packets go out in TODAY'S forms (SETUP F for the old forms)",
                      80));
  st.RowFrame(24, 24, 14);
}

std::string SetupMenu(Station& st) {
  auto& c = st.cfg;
  // the menu row has room for one more word only with GPSoptns as GPS
  std::string k = MenuPrompt(st, "SETUP:  Beeps, Forms, GPS, InitTNC, POSrate, SAVE, scrnsaVr, setWIDE, Zone");
  if (k == "B") {
    c.BeepsOff = !c.BeepsOff;
  } else if (k == "F") {
    c.OldForms = !c.OldForms;
    // what went out before was in the other forms: the position counts as
    // new, so it is repeated soon and the TNC's own beacon follows
    st.tx.LastSentPosit.clear();
  } else if (k == "I") {
    InitializeTnc(st);
  } else if (k == "P") {
    PeriodsDialog(st);
  } else if (k == "V") {
    c.ScreenSaver = !c.ScreenSaver;
  } else if (k == "W") {
    SetWide(st);
  } else if (k == "Z") {
    AskZone(st);
  } else if (k == "G") {
    k = GpsOptionsMenu(st);
  }
  ClearPromptRow(st);
  ShowSetupLine(st);
  if (k == "F") ShowForms(st);
  return k;
}

}  // namespace trov

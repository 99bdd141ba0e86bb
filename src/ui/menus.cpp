/*
 * Runs the one-letter command menus on row 25. Each menu gets a capital letter from MenuPrompt, or
 * an empty string on Enter or a timeout, and compares it with its own letters; a key that matches
 * none changes nothing. The choice then flips a setting in st.cfg, calls a map or help routine, or
 * runs a script action by name. MenuPrompt leaves the letter in CommandKey, so every menu empties
 * that field before it returns to the key handler.
 */
#include "ui/menus.h"

#include "core/basic.h"
#include "core/script_actions.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/draw.h"
#include "map/plot.h"
#include "ui/help.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {
// The map again with every station, after a switch that changes how they plot.
void Replot(Station& st) {
  // On a list or help screen only the setting changes, and the text on display is left alone.
  if (st.ui.CurrentScreen != "MAP") return;
  Redraw(st);
  DrawCursor(st);
  PlotAllStations(st);
}
}  // namespace

void ControlsMenu(Station& st) {
  auto& c = st.cfg;
  // Drawn before the prompt and again at the end, so the line follows any switch flipped in
  // between, and is redrawn after a timeout too.
  ShowStatusLine(st);
  std::string k = MenuPrompt(st, "CONTROLS:   DR, Filter, HF, loG, OtherPkts, Uplinks, VHF, XmtON/off, cW");
  if (k == "D") {
    c.DeadReckon = !c.DeadReckon;
    Replot(st);
  } else if (k == "F") {
    // Flipped before the list is asked for, so the positions are listed under the new setting.
    c.FilterOn = !c.FilterOn;
    RunAction(st, "list-positions");
  } else if (k == "H") {
    RunAction(st, "band-hf");
  } else if (k == "G") {
    c.LogOn = !c.LogOn;
  } else if (k == "O") {
    c.OtherPktsBeaconsOnly = !c.OtherPktsBeaconsOnly;
  } else if (k == "U") {
    c.UplinksOn = !c.UplinksOn;
  } else if (k == "V") {
    RunAction(st, "band-vhf");
  } else if (k == "X") {
    c.XmtOn = !c.XmtOn;
  } else if (k == "W") {
    c.CwOn = !c.CwOn;
  }
  ShowStatusLine(st);
  st.ui.CommandKey.clear();
}

void OperationsMenu(Station& st) {
  std::string k = MenuPrompt(st, "OPERATIONS:  BeamHdng, COMM, Ping, Query, ReplayTracks, UnprotoVIA");
  if (k == "B") {
    // The cursor is drawn again only when the action reports success.
    if (RunAction(st, "beam-heading")) DrawCursor(st);
  } else if (k == "C") {
    st.At(23, 2, "Entering CMD: mode...");
    RunAction(st, "terminal");
  } else if (k == "P") {
    RunAction(st, "ping");
  } else if (k == "Q") {
    // Nothing is sent from here; the menu only sets the counter.
    st.core.StartupQueries = 2;
  } else if (k == "R") {
    RunAction(st, "replay-track");
  } else if (k == "U") {
    RunAction(st, "path-dialog");
  }
  st.ui.CommandKey.clear();
}

void FileMenu(Station& st) {
  std::string k = MenuPrompt(st, "FILE CMDs: Append, DOS, Load, OrderLists, ReplayFile, Save, ZeroMem");
  if (k == "A") {
    RunAction(st, "backup-append");
  } else if (k == "L") {
    RunAction(st, "backup-load");
  } else if (k == "D") {
    RunAction(st, "shell");
  } else if (k == "O") {
    // The latest list follows only when the action returns true; ZeroMem works the same way.
    if (RunAction(st, "order-lists")) RunAction(st, "list-latest");
  } else if (k == "R") {
    RunAction(st, "replay-file");
  } else if (k == "S") {
    RunAction(st, "backup-save");
  } else if (k == "Z") {
    if (RunAction(st, "zero-mem")) RunAction(st, "list-latest");
  }
  st.ui.CommandKey.clear();
}

void HelpsMenu(Station& st) {
  std::string k = MenuPrompt(st, "HELPs:  AEA, Digi, Help, Info, More, NEWusr, On-screen, Symbols");
  if (k == "O") {
    // HandleKey compares its own copy of the key that opened this menu, so clearing CommandKey
    // below does not make it reset HelpStep.
    StartOnScreenHelp(st);
  } else if (!k.empty() && ShowHelp(st, k[0])) {
    // Reached only when ShowHelp accepted the letter; the emptiness test before it keeps a timeout
    // away from k[0].
    if (k == "D") ShowStatusLine(st);
  }
  st.ui.CommandKey.clear();
}

void InputPositionMenu(Station& st) {
  std::string k = MenuPrompt(st, "INPUT POSITION:   AddOBJ,  EnterL/L,  FixMY-L/L");
  if (k == "A") {
    // Adding an object needs the map on screen; elsewhere the letter is ignored.
    if (st.ui.CurrentScreen == "MAP") RunAction(st, "add-object");
  } else if (k == "E") {
    RunAction(st, "enter-latlon");
  } else if (k == "F") {
    RunAction(st, "fix-own");
  }
  st.ui.CommandKey.clear();
}

void MapCmdsMenu(Station& st) {
  std::string k = MenuPrompt(st, "MAP CMDS:  ALTmap, Bndrys, CAP, Features, GridSQ, RngRngs, SaveMap");
  if (k == "A") {
    AltMapCommand(st);
  } else if (k == "B") {
    BordersCommand(st);
  } else if (k == "C") {
    ShowCapGrid(st);
  } else if (k == "F") {
    FeaturesMenu(st);
  } else if (k == "G") {
    DrawLocatorGrid(st);
  } else if (k == "R") {
    ShowRangeRings(st);
  } else if (k == "S") {
    SaveMapCommand(st);
  }
  st.ui.CommandKey.clear();
}

void WxMenu(Station& st) {
  std::string k = MenuPrompt(st, "WX commands:  EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites");
  if (k == "E") {
    // Index 0 is the station's own record, plotted again only if the entry succeeded and the map
    // is showing.
    if (RunAction(st, "wx-enter") && st.ui.CurrentScreen == "MAP") PlotStation(st, 0);
  } else if (k == "G") {
    RunAction(st, "nws-sites");
  } else if (k == "L") {
    RunAction(st, "nws-load");
  } else if (k == "Q") {
    RunAction(st, "wx-query");
  } else if (k == "S") {
    InputLine(st);
    st.scr().Write("Not yet implemented..");
  }
  st.ui.CommandKey.clear();
}

}  // namespace trov

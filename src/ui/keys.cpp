#include "ui/keys.h"

#include <cmath>

#include "core/basic.h"
#include "core/config.h"
#include "core/script_actions.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/cursor.h"
#include "map/select.h"
#include "ui/help.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/status.h"

namespace trov {

namespace {

// A key text as it stands after upper-casing (Ctrl-PgDn, scan 118 "v",
// arrives as a zero byte and "V").
std::string Ext(int scanCode) { return Upper(ExtendedKey(scanCode)); }

void MoveCursor(Station& st, float north, float east) {
  auto& v = st.view;
  v.CursorLat += north / v.CursorStep;
  v.CursorLon -= east / v.CursorStep;  // longitude grows westward
  DrawCursor(st);
}

const char kViewBanner[] =
    "**************  VIEW MODE IS ON   *   CANCEL WITH ANY OTHER SCREEN  ************";
const char kNetconWarning[] =
    "***  CAUTION !  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";

void ShowViewBanner(Station& st) {
  st.At(25, 1, kViewBanner);
  st.RowFrame(25, 25, 12);
}

void ViewMode(Station& st) {
  if (st.ui.CurrentScreen != "VIEW") {
    st.ui.CurrentScreen = "VIEW";
    st.ui.MsgShown = false;
    st.scr().Clear();
  }
  ShowViewBanner(st);
}

// The page keys belong to the lists (page the list on screen or change the
// map range); without them the map range still changes.
void PageKey(Station& st, const std::string& name, float factor) {
  if (RunAction(st, "page", name)) return;
  ChangeRange(st, factor);
}

// Single keys, tested in this order; the first that matches acts.
void SingleKey(Station& st, const std::string& k) {
  auto& ui = st.ui;
  const char c = k[0];
  if (c == '\r') {
    RunAction(st, "enter");
  } else if (k == "A") {
    if (st.cfg.TncMode == "TNC") RunAction(st, "list-all");
  } else if (k == "B") {
    RunAction(st, "beacon-edit");
  } else if (k == "C") {
    ControlsMenu(st);
  } else if (k == "D") {
    RunAction(st, "delete-or-digipeaters");
  } else if (k == "E") {
    RunAction(st, "messages-purge");
  } else if (k == "F") {
    FileMenu(st);
  } else if (k == "G") {
    RunAction(st, "show-tracked");
  } else if (k == "H") {
    RunAction(st, "list-heard");
  } else if (k == "?") {
    HelpsMenu(st);
  } else if (k == "I") {
    InputPositionMenu(st);
  } else if (k == "J") {
    SymbolSelectCommand(st);
  } else if (k == "K") {
    RunAction(st, "message-kill-oldest");
  } else if (k == "L") {
    RunAction(st, "list-latest");
  } else if (k == ">") {
    RunAction(st, "list-latest-long");
  } else if (k == "M") {
    MapCmdsMenu(st);
  } else if (k == "N") {
    RunAction(st, "next-wx");
  } else if (k == "O") {
    OperationsMenu(st);
  } else if (k == "P") {
    RunAction(st, "list-positions");
  } else if (k == "Q") {
    RunAction(st, "quit");
  } else if (k == "R") {
    RunAction(st, "mail");
  } else if (k == " ") {
    ClearMapOverlaysCommand(st);
  } else if (k == "#" || k == "*") {
    MarkedOnlyCommand(st);
  } else if (k == "S") {
    RunAction(st, "message-write");
  } else if (k == "T") {
    RunAction(st, "message-pass");
    RunAction(st, "show-messages");
    ui.CommandKey.clear();
  } else if (k == "U") {
    RunAction(st, "path-help");
  } else if (k == "V") {
    ViewMode(st);
  } else if (k == "W") {
    WxMenu(st);
  } else if (k == "X") {
    RunAction(st, "transmit-all");
  } else if (k == "+") {
    RunAction(st, "next-station");
  } else if (k == "-") {
    RunAction(st, "prev-station");
  } else if (k == "6") {
    MoveCursor(st, 0, 20);
  } else if (k == "4") {
    MoveCursor(st, 0, -20);
  } else if (k == "8") {
    MoveCursor(st, 20, 0);
  } else if (k == "2") {
    MoveCursor(st, -20, 0);
  } else if (k == "1" || k == "3" || k == "5" || k == "7" || k == "9") {
    RecallView(st, c - '0');
  } else if (c == 14) {  // Ctrl-N
    st.tx.NetconOn = !st.tx.NetconOn;
    if (!st.tx.NetconOn) st.At(24, 1, Blanks(80));  // the whole warning goes
  } else if (c == '\t') {
    ShowSetupLine(st);
  }
}

bool IsListScreen(const Station& st) {
  const auto& s = st.ui.CurrentScreen;
  return s == "POSITS" || s.rfind("LS", 0) == 0;
}

// Extended keys: the page keys first, then the scan code.
void ExtendedKeyPressed(Station& st) {
  auto& ui = st.ui;
  const std::string& k = ui.CommandKey;
  struct Page {
    int scan;
    const char* name;
    float factor;
  };
  static const Page kPages[] = {{scan::PgUp, "PgUp", 2},
                                {scan::PgDn, "PgDn", 0.5f},
                                {scan::CtrlPgUp, "Ctrl-PgUp", 8},
                                {scan::CtrlPgDn, "Ctrl-PgDn", 0.125f},
                                {scan::Home, "Home", 1}};
  if ((k == Ext(scan::PgUp) || k == Ext(scan::PgDn)) &&
      TurnHelpPage(st, k == Ext(scan::PgDn) ? 1 : -1)) {
    ui.ScanCode.clear();
    return;
  }
  for (const auto& p : kPages) {
    if (k == Ext(p.scan)) {
      PageKey(st, p.name, p.factor);
      ui.ScanCode.clear();
      return;
    }
  }
  if (k == Ext(scan::Ins)) {
    RunAction(st, "insert");
  } else if (k == Ext(scan::Right)) {
    MoveCursor(st, 0, 5);
  } else if (k == Ext(scan::Left)) {
    MoveCursor(st, 0, -5);
  } else if (k == Ext(scan::Up) || k == Ext(scan::Down)) {
    const bool up = k == Ext(scan::Up);
    if (IsListScreen(st) && RunAction(st, up ? "row-up" : "row-down")) return;
    if (ui.HelpStep > 0) {
      StepOnScreenHelp(st, up ? -3 : 3);
    } else {
      MoveCursor(st, up ? 5 : -5, 0);
    }
  } else if (k == Ext(scan::End)) {
    RecallHomeView(st);
  } else if (k == Ext(scan::kAlt['G' - 'A'])) {
    RunAction(st, "grid-mode");
  } else if (k == Ext(scan::kAlt['S' - 'A'])) {
    if (SetupMenu(st) == "S") SaveConfig(st);
    ui.CommandKey.clear();
  } else if (k == Ext(scan::F1)) {
    HelpsMenu(st);
  } else if (k == Ext(scan::F3)) {
    SmallerBordersCommand(st);
  } else if (k == Ext(scan::F4)) {
    LargerBordersCommand(st);
  } else if (k == Ext(scan::F9)) {
    FitAllCommand(st);
  }
}

// What follows every key, matched or not.
void CommonEnding(Station& st, const std::string& key) {
  auto& ui = st.ui;
  ui.KeyTime = st.Clock();
  if (ui.StillConnected) st.At(1, 17, " YOU MAY BE STILL CONNECTED...");
  if (st.tx.NetconOn) {
    st.At(24, 1, kNetconWarning);
    st.RowFrame(24, 24, 12);
  }
  if (ui.CurrentScreen != "MAP") {
    // released without the map's row-22 readout, which a list may be using;
    // a release always ends a pending movement alarm
    if (st.lists.Hooked) st.rx.MoveAlarm = false;
    st.lists.Hooked = false;
    st.map.BordersOn = false;
    st.map.ShowAllSymbols = true;
  }
  if (ui.CurrentScreen == "VIEW") ShowViewBanner(st);
  // the HELPs menu starts the on-screen help from ? as well as from F1
  if (key != Ext(scan::Up) && key != Ext(scan::Down) && key != Ext(scan::F1) && key != "?")
    ui.HelpStep = 0;
}

}  // namespace

void HandleKey(Station& st) {
  auto& ui = st.ui;
  if (st.pf.TakeCloseRequest()) {
    // closing the window is Q, answered: quit, then the beacon period and
    // the backup name as they stand (a second close ends it regardless)
    if (!RunAction(st, "quit", "Q\r")) throw ProgramExit{0};
    return;
  }
  auto k = st.pf.ReadKey();
  if (st.view.InfoBoxPending && st.Clock() - ui.KeyTime > 0.1) DrawCursor(st);
  if (!k) {
    if (auto p = st.pf.ReadPointer()) PointerEvent(st, *p);
    return;
  }
  if (k->empty()) return;
  ui.CommandKey = Upper(*k);
  st.lists.EntryMode.clear();  // the add-object mark
  const char c0 = (*k)[0];
  ui.KeyNumber = (c0 >= '0' && c0 <= '9') ? c0 - '0' : 0;
  ui.ScanCode = ui.CommandKey.size() > 1 ? ui.CommandKey.substr(1, 1) : "";
  const std::string key = ui.CommandKey;
  if (key.size() == 1) {
    SingleKey(st, key);
  } else {
    ExtendedKeyPressed(st);
  }
  CommonEnding(st, key);
}

void PointerEvent(Station& st, const Pointer& p) {
  auto& v = st.view;
  if (p.kind == Pointer::WheelUp || p.kind == Pointer::WheelDown) {
    // the wheel is PgDn / PgUp: turned away from the operator it closes in
    st.pf.PushKey(ExtendedKey(p.kind == Pointer::WheelUp ? scan::PgDn : scan::PgUp));
    return;
  }
  if (st.ui.CurrentScreen != "MAP") return;
  if (!(v.Zoom * v.LonScale > 0) || !(v.Zoom * v.YAspect > 0)) return;
  // the map transform turned round: the pixel back into degrees
  v.CursorLon = Sng(v.ViewLon - (p.x - 320) / (v.Zoom * v.LonScale));
  v.CursorLat = Sng(v.ViewLat - (p.y - v.ScreenMidY) / (v.Zoom * v.YAspect));
  DrawCursor(st);
  st.ui.KeyTime = st.Clock();
  if (p.kind == Pointer::DoubleClick) {
    // Enter hooks the station nearest the cursor; one already hooked is let go first
    if (st.lists.Hooked) st.pf.PushKey("\r");
    st.pf.PushKey("\r");
  }
}

}  // namespace trov

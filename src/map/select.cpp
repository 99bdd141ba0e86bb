/*
 * Lets the operator pick one symbol through nested menus and then shows the map or a list limited
 * to it. SymbolMenu turns the answers into a symbol character through paired strings, and
 * SymbolSelectCommand stores it in the map state, where the plotting code reads it. The value "L"
 * stands for the latest stations, not for a drawing. An empty answer at any menu level cancels the
 * choice.
 */
#include "map/select.h"

#include "core/basic.h"
#include "core/station.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/symbols.h"
#include "ui/prompts.h"

namespace trov {

namespace {
size_t U(int i) { return static_cast<size_t>(i); }

struct SubMenu {
  const char* prompt;
  const char* letters;
  const char* symbols;
};

// A second (or third) menu; no answer chooses nothing.
std::string AskSub(Station& st, const SubMenu& sub) {
  std::string a = MenuPrompt(st, sub.prompt);
  if (a.empty()) return "";
  return MapLetter(a, sub.letters, sub.symbols);
}

}  // namespace

// The two strings run in parallel: with "FHQS" and "dh-K", Q is at place 2 and gives "-". Adding a
// menu letter means adding its symbol at the same place. An unlisted letter still yields a real
// choice, "/", while the callers return "" for no answer.
std::string MapLetter(const std::string& letter, const std::string& letters,
                      const std::string& symbols) {
  if (letter.empty()) return "/";
  size_t p = letters.find(letter[0]);
  if (p == std::string::npos || p >= symbols.size()) return "/";
  return symbols.substr(p, 1);
}

std::string SymbolMenu(Station& st) {
  std::string a = MenuPrompt(
      st, "SYMBOLS:  Bldngs, DF, Fire, Latest, Mobiles, Objects, Packet, Vehicles, WX");
  if (a.empty()) return "";
  switch (a[0]) {
    case 'B':
      return AskSub(st, {"BUILDINGS:  FireDept, Hospital, QTH, School", "FHQS", "dh-K"});
    case 'O':
      return AskSub(st, {"OBJECT TYPES: 0-9, Antenna, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z",
                         "0123456789ABCDHJKQUXZ", "0123456789r!o/),+Qu.z"});
    case 'V': {
      std::string b = MenuPrompt(
          st, "VEHICLES:  Ambulance, Bus, Car, Firetruck, Jeep, LETTERS, RV, Truck, Van");
      if (b.empty()) return "";
      // The letters stop at J, as far as the glyph table goes, so this menu cannot return "L",
      // which means the latest stations.
      if (b == "L") return AskSub(st, {"SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ"});
      return MapLetter(b, "ABCFJLRTV", "aU>fj.Rkv");
    }
    case 'M':
      return AskSub(st, {"MOBILES:  Air, Balloon, Helo, biKe, Orbiting, Pwrboat, Rail, Sail",
                         "ABHKOPRS", "'OXbSs=Y"});
    case 'P':
      return AskSub(st, {"PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster",
                         "BDGMNPQTX", "[#&]x;-}%"});
    case 'W': {
      std::string b = MenuPrompt(
          st, "WEATHER: Cloudy, slEEt, Fog, snOw, PrtlyCdy, Rain, Storms, $unny, Wx-rept");
      if (b.empty()) return "";
      if (b == "S")
        return AskSub(st, {"STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm",
                           "AEFGHNQT", "<!wg@tQT"});
      return MapLetter(b, "CEFOPRS$W", "(e{*p\".$_");
    }
    default:
      // B, M, O, P, V and W are taken by the cases above; their places here keep the two strings
      // aligned. D, E, F and L are the letters that get their symbol from this line.
      return MapLetter(a, "BDEFLMOPVW", ".\\!:L....W");
  }
}

void ShowSymbolSelection(Station& st) {
  const auto& m = st.map;
  if (m.SelectedSymbol != "L") {
    st.At(1, 18, "Displaying Just     Symbols");
    // The symbol lands in the gap of the text: the blanks fill columns 33 to 37, pixels 256 to
    // 296, with 276 in the middle.
    DrawSymbol(st, m.SelectedSymbol.empty() ? ' ' : m.SelectedSymbol[0], 276, 8, 15);
  } else {
    st.At(1, 18, "ONLY LATEST  (within 2 hrs)");
  }
  st.Frame(132, 0, 356, 14 * st.view.YAspect, 14);
}

void ShowSelectedPositions(Station& st) {
  auto& t = st.t;
  st.scr().Clear();
  PositionsHeading(st);
  st.map.SelectedListShown = true;
  for (int i = 0; i <= t.PCount && i <= kMaxP + 1; ++i) {
    const std::string& rec = t.PList[U(i)];
    if (Cols(rec, 44, 44) != st.map.SelectedSymbol) continue;
    st.scr().WriteLine(PositionRow(st, i));
  }
  st.At(24, 1, PadCut("Just the selected station or object types are shown...", 79));
  st.Frame(0, 23 * st.RowHeight(), 639, 24 * st.RowHeight() - 1, 14);
}

void SymbolSelectCommand(Station& st) {
  auto& m = st.map;
  // Set before the menu, so leaving it without a choice brings all symbols back.
  m.ShowAllSymbols = true;
  std::string sym = SymbolMenu(st);
  if (!sym.empty()) {
    m.ShowAllSymbols = false;
    m.SelectedSymbol = sym;
  }
  // The menus leave their last letter as the command key; the call labels
  // of the selection look for "J".
  st.ui.CommandKey.assign(1, 'J');  // (a literal here trips a false -Wrestrict of gcc 12)
  if (st.ui.CurrentScreen == "MAP") {
    ChooseMap(st);  // the map writes the selection legend
  } else if (!sym.empty()) {
    ShowSelectedPositions(st);
  }
}

void MarkedOnlyCommand(Station& st) {
  // SelectedSymbol is left alone, so PlotStation still passes records of the last chosen symbol
  // besides the marked ones.
  st.map.ShowAllSymbols = false;
  ChooseMap(st);
}

}  // namespace trov

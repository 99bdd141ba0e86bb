/*
 * Keeps one table of named actions, each a function on the station that takes an argument and can
 * report a reason for refusing it. The table starts with the map actions and the other subsystems
 * then add theirs. RunScriptAction and RunAction look a name up and hand over the argument. Many
 * map entries turn it into queued keys before calling their command, while a few read it as
 * numbers.
 */
#include "core/script_actions.h"

#include <functional>
#include <map>

#include "core/basic.h"
#include "core/items.h"
#include "core/station.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/select.h"
#include "map/symbols.h"

namespace trov {

namespace {
using Action = ScriptAction;

// The map range keys re-centre on the cursor.
bool Range(Station& st, float factor) {
  ChangeRange(st, factor);
  return true;
}

// A map command: the menu answers in the argument, then the command.
Action MapCommand(void (*command)(Station&)) {
  // The answers are queued before the command starts, so they are already waiting when it reads
  // keys. The result is true whatever the command did, since it returns nothing.
  return [command](Station& st, const std::string& a, std::string*) {
    QueueKeys(st, a);
    command(st);
    return true;
  };
}

ScriptActionTable MapActions() {
  // Zoom factors come in reciprocal pairs, 2 with 0.5 and 8 with 0.125; recentre passes 1.
  return {
      {"zoom-out", [](Station& st, const std::string&, std::string*) { return Range(st, 2); }},
      {"zoom-in", [](Station& st, const std::string&, std::string*) { return Range(st, 0.5f); }},
      {"zoom-out8", [](Station& st, const std::string&, std::string*) { return Range(st, 8); }},
      {"zoom-in8", [](Station& st, const std::string&, std::string*) { return Range(st, 0.125f); }},
      {"recentre", [](Station& st, const std::string&, std::string*) { return Range(st, 1); }},
      {"home-view", [](Station& st, const std::string&, std::string*) {
         RecallHomeView(st);
         return true;
       }},
      {"fit", MapCommand(FitAllCommand)},
      {"altmap", MapCommand(AltMapCommand)},
      {"borders", MapCommand(BordersCommand)},
      {"f3", MapCommand(SmallerBordersCommand)},
      {"f4", MapCommand(LargerBordersCommand)},
      {"space", MapCommand(ClearMapOverlaysCommand)},
      {"features", MapCommand(FeaturesMenu)},
      {"cap", MapCommand(ShowCapGrid)},
      {"savemap", MapCommand(SaveMapCommand)},
      {"symbols", MapCommand(SymbolSelectCommand)},
      {"chart", MapCommand(SymbolChart)},
      {"show-selected", MapCommand(ShowSelectedPositions)},
      {"marked", [](Station& st, const std::string& a, std::string* e) {
         std::string key = Trim(a);
         if (key != "#" && key != "*") {
           if (e) *e = "expected marked # or marked *";
           return false;
         }
         // MarkedOnlyCommand takes only the station, so the key must be in CommandKey before the
         // call.
         st.ui.CommandKey = key;
         MarkedOnlyCommand(st);
         return true;
       }},
      {"recall-view", [](Station& st, const std::string& a, std::string*) {
         RecallView(st, static_cast<int>(Val(a)));
         return true;
       }},
      {"save-view", [](Station& st, const std::string& a, std::string*) {
         SaveView(st, static_cast<int>(Val(a)));
         return true;
       }},
      {"cursor", [](Station& st, const std::string& a, std::string* e) {
         LineItems in(a);
         st.view.CursorLat = Sng(in.Number());
         st.view.CursorLon = Sng(in.Number());
         return true;
       }},
      {"view", [](Station& st, const std::string& a, std::string*) {
         LineItems in(a);
         st.view.ViewLat = Sng(in.Number());
         st.view.ViewLon = Sng(in.Number());
         st.view.ViewRange = Sng(in.Number());
         // The map is chosen last, once the new latitude, longitude and range are all stored.
         ChooseMap(st);
         return true;
       }},
  };
}

const ScriptActionTable& Actions() {
  // Built at the first lookup and then kept, so each Add function runs once.
  static const ScriptActionTable kActions = [] {
    ScriptActionTable table = MapActions();
    AddTransmitActions(table);
    AddMessageActions(table);
    AddListActions(table);
    AddInstrumentActions(table);
    AddFileActions(table);
    AddUiActions(table);
    return table;
  }();
  return kActions;
}
}  // namespace

void QueueKeys(Station& st, const std::string& words) {
  for (size_t p = 0; p < words.size();) {
    while (p < words.size() && words[p] == ' ') ++p;
    size_t e = words.find(' ', p);
    if (e == std::string::npos) e = words.size();
    // "Y  10" pushes "Y" and then "10". After trailing blanks p and e both equal the size, so no
    // empty key is pushed.
    if (e > p) st.pf.PushKey(words.substr(p, e - p));
    p = e;
  }
}

bool IsScriptAction(const std::string& name) { return Actions().count(name) > 0; }

bool RunScriptAction(Station& st, const std::string& name, const std::string& arg,
                     std::string* error) {
  auto it = Actions().find(name);
  if (it == Actions().end()) {
    if (error) *error = "unknown action " + name;
    return false;
  }
  // The error pointer is passed on as it came, so an action must test it for null before writing.
  return it->second(st, arg, error);
}

// The reason is dropped. False also means that the action refused its argument, as "marked" does
// with the default empty one.
bool RunAction(Station& st, const std::string& name, const std::string& arg) {
  auto it = Actions().find(name);
  if (it == Actions().end()) return false;
  std::string error;
  return it->second(st, arg, &error);
}

}  // namespace trov

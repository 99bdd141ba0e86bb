// The operator actions of this folder, by name.
#include "core/script_actions.h"
#include "core/station.h"
#include "lists/lists.h"
#include "transmit/entry.h"

namespace trov {

namespace {
// An action that always does its work; answers it asks for come from the
// keys queued before it.
ScriptAction Plain(void (*command)(Station&)) {
  return [command](Station& st, const std::string&, std::string*) {
    command(st);
    return true;
  };
}

// A list screen chosen by its key letter.
ScriptAction List(const char* key, void (*show)(Station&)) {
  // The key is held as a pointer, not a copy, so it must outlive the action; the string literals
  // passed below do. CommandKey is set before the call because ShowLatest reads it to choose cut
  // or full-length lines.
  return [key, show](Station& st, const std::string&, std::string*) {
    st.ui.CommandKey = key;
    show(st);
    return true;
  };
}

// Direction is -1 for up and 1 for down. The error text is written only when the caller gave
// somewhere to put it.
ScriptAction Marker(int direction) {
  return [direction](Station& st, const std::string&, std::string* e) {
    if (MoveMarker(st, direction)) return true;
    if (e) *e = "no list screen is up";
    return false;
  };
}
}  // namespace

void AddListActions(ScriptActionTable& table) {
  table["enter"] = Plain(EnterKey);
  table["list-all"] = [](Station& st, const std::string&, std::string*) {
    if (st.cfg.TncMode == "TNC") ShowAll(st);
    return true;
  };
  table["delete-or-digipeaters"] = [](Station& st, const std::string&, std::string*) {
    if (!DeleteHooked(st)) {
      st.ui.CommandKey = "D";
      ShowDigis(st);
      ResetMarker(st, 4);  // at the head of the list, left of the headers
    }
    return true;
  };
  table["show-tracked"] = Plain(ShowTracked);
  table["list-heard"] = List("H", ShowHeardLog);
  table["list-latest"] = List("L", ShowLatest);
  table["list-latest-long"] = List(">", ShowLatest);
  table["next-wx"] = Plain(NextWeatherStation);
  table["list-positions"] = List("P", ShowPositions);
  table["next-station"] = [](Station& st, const std::string&, std::string*) {
    StepStation(st, 1);
    return true;
  };
  table["prev-station"] = [](Station& st, const std::string&, std::string*) {
    StepStation(st, -1);
    return true;
  };
  table["insert"] = [](Station& st, const std::string&, std::string*) {
    Reposition(st);
    return true;
  };
  table["row-up"] = Marker(-1);
  table["row-down"] = Marker(1);
  table["page"] = [](Station& st, const std::string& a, std::string* e) {
    if (PageKey(st, a)) return true;
    if (e) *e = "expected page PgUp, PgDn, Ctrl-PgUp, Ctrl-PgDn or Home";
    return false;
  };
  table["order-lists"] = Plain(OrderLists);
  table["zero-mem"] = Plain(ZeroMem);
  table["add-object"] = [](Station& st, const std::string&, std::string*) {
    if (st.ui.CurrentScreen == "MAP") AddObject(st);
    return true;
  };
  table["enter-latlon"] = Plain(EnterLatLon);
  table["fix-own"] = Plain(FixMyLatLon);
}

}  // namespace trov

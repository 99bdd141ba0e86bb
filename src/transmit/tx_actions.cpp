// The operator actions of this folder, by name.
#include "core/script_actions.h"
#include "core/station.h"
#include "transmit/transmit.h"

namespace trov {

namespace {
using Arg = const std::string&;

// An action whose argument, when given, is the answer the operator would type.
const std::string* Given(Arg a) { return a.empty() ? nullptr : &a; }
}  // namespace

void AddTransmitActions(ScriptActionTable& table) {
  table["transmit-all"] = [](Station& st, Arg, std::string*) {
    st.ui.CommandKey = "X";
    TransmitCycle(st);
    return true;
  };
  table["message-pass"] = [](Station& st, Arg, std::string*) {
    // the key handler shows the messages after it
    st.ui.CommandKey = "T";
    MessagePass(st);
    st.ui.CommandKey.clear();
    return true;
  };
  table["beacon-edit"] = [](Station& st, Arg a, std::string*) {
    EditBeaconText(st, Given(a));
    return true;
  };
  table["path-help"] = [](Station& st, Arg a, std::string*) {
    ShowPathHelp(st);
    SetPathFromOperator(st, Given(a));
    return true;
  };
  table["path-dialog"] = [](Station& st, Arg a, std::string*) {
    SetPathFromOperator(st, Given(a));
    return true;
  };
  table["band-hf"] = [](Station& st, Arg, std::string*) {
    SwitchBand(st, true);
    return true;
  };
  table["band-vhf"] = [](Station& st, Arg, std::string*) {
    SwitchBand(st, false);
    return true;
  };
  table["grid-mode"] = [](Station& st, Arg, std::string*) {
    ToggleGridMode(st);
    return true;
  };
}

}  // namespace trov

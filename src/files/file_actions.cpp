// The operator actions of this folder, by name. An argument stands for the
// answer the operator would type (a file name); without one they ask.
#include "core/script_actions.h"
#include "core/station.h"
#include "files/backup.h"
#include "files/logs.h"
#include "files/nws.h"
#include "tnc/terminal.h"

namespace trov {

namespace {
void Typed(Station& st, const std::string& answer) {
  if (answer.empty()) return;
  for (char c : answer) st.pf.PushKey(std::string(1, c));
  st.pf.PushKey("\r");
}

ScriptAction Answered(void (*command)(Station&)) {
  return [command](Station& st, const std::string& arg, std::string*) {
    Typed(st, arg);
    command(st);
    return true;
  };
}

ScriptAction Reload(const char* key) {
  return [key](Station& st, const std::string& arg, std::string*) {
    Typed(st, arg);
    st.ui.CommandKey = key;
    ReloadBackup(st);
    return true;
  };
}
}  // namespace

void AddFileActions(ScriptActionTable& table) {
  table["quit"] = Answered(QuitProgram);
  table["terminal"] = [](Station& st, const std::string& arg, std::string*) {
    for (char c : arg) st.pf.PushKey(std::string(1, c));  // the COMM menu letter
    st.At(23, 2, "Entering CMD: mode...");
    CommMenu(st);
    return true;
  };
  table["replay-track"] = Answered(ReplayTracks);
  table["replay-file"] = Answered(ReplayFile);
  table["backup-load"] = Reload("L");
  table["backup-append"] = Reload("A");
  table["backup-save"] = [](Station& st, const std::string& arg, std::string*) {
    Typed(st, arg);
    SaveBackup(st);
    return true;
  };
  table["shell"] = Answered(DosShell);
  table["nws-sites"] = Answered(GetNwsSites);
  table["nws-load"] = Answered(LoadNwsData);
}

}  // namespace trov

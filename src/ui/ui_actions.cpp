// The operator actions of this folder, by name: the menus (an argument gives
// the answers, one key per blank-separated word, as a script would type them).
#include "core/script_actions.h"

#include "core/config.h"
#include "core/station.h"
#include "ui/help.h"
#include "ui/menus.h"
#include "ui/status.h"

namespace trov {

namespace {
ScriptAction Menu(void (*menu)(Station&)) {
  return [menu](Station& st, const std::string& a, std::string*) {
    QueueKeys(st, a);
    menu(st);
    return true;
  };
}
}  // namespace

void AddUiActions(ScriptActionTable& table) {
  table["controls"] = Menu(ControlsMenu);
  table["operations"] = Menu(OperationsMenu);
  table["file-menu"] = Menu(FileMenu);
  table["helps"] = Menu(HelpsMenu);
  table["input-position"] = Menu(InputPositionMenu);
  table["map-cmds"] = Menu(MapCmdsMenu);
  table["wx-menu"] = Menu(WxMenu);
  table["setup"] = Menu([](Station& st) {
    if (SetupMenu(st) == "S") SaveConfig(st);
  });
  table["set-wide"] = Menu(SetWide);
  table["zone"] = Menu(AskZone);
  table["status-line"] = Menu(ShowSetupLine);
}

}  // namespace trov

// Named operator actions a scenario script can invoke with "do NAME [ARG]",
// for commands whose keys are not wired yet and for tests.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace trov {

struct Station;

// An operator action: the key handler, the menus and scenario scripts all
// reach the station's commands through these. An empty argument means "ask
// the operator" where the action takes answers; a script may give them.
using ScriptAction = std::function<bool(Station&, const std::string& arg, std::string* error)>;
using ScriptActionTable = std::map<std::string, ScriptAction>;

// Each subsystem adds its own actions, each in its own folder.
void AddTransmitActions(ScriptActionTable& table);    // src/transmit
void AddMessageActions(ScriptActionTable& table);     // src/receive
void AddListActions(ScriptActionTable& table);        // src/lists
void AddInstrumentActions(ScriptActionTable& table);  // src/instruments
void AddFileActions(ScriptActionTable& table);        // src/files
void AddUiActions(ScriptActionTable& table);          // src/ui

bool IsScriptAction(const std::string& name);
// The answers a menu command will read, one key per blank-separated word.
void QueueKeys(Station& st, const std::string& words);
// Runs the action; false with a reason when the argument is bad.
bool RunScriptAction(Station& st, const std::string& name, const std::string& arg,
                     std::string* error);
// The action of a key or menu letter; false when no such action is built in.
bool RunAction(Station& st, const std::string& name, const std::string& arg = "");

}  // namespace trov

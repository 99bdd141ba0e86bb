// The operator actions of this folder, by name.
#include "core/script_actions.h"

namespace trov {

void AddMessageActions(ScriptActionTable&) {}

}  // namespace trov

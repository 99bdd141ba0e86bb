// The key handler, called once per main-loop pass.
#pragma once

namespace trov {

struct Station;

void HandleKey(Station& st);

}  // namespace trov

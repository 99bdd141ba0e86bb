// The key handler, called once per main-loop pass.
#pragma once

namespace trov {

struct Station;
struct Pointer;

void HandleKey(Station& st);
// A mouse event: a click puts the map cursor there, a double click then
// hooks as Enter does, the wheel pages as PgUp / PgDn.
void PointerEvent(Station& st, const Pointer& p);

}  // namespace trov

// The status line (row 24) and the setup line (row 23).
#pragma once

namespace trov {

struct Station;

void ShowStatusLine(Station& st);
void ShowSetupLine(Station& st);

}  // namespace trov

#include "instruments/instruments.h"

#include "core/station.h"

namespace trov {

// The instrument handlers are not built yet; the main loop calls them in
// their fixed places and they do nothing.
void SatnavLine(Station&, const std::string&) {}
void ReadNmeaBurst(Station& st) { st.instPort.ReadAll(); }
void WriteStreetsFile(Station&) {}
void StorePendingFix(Station& st) { st.core.PendingFixTime = 0; }
void ReadWxStation(Station& st) { st.instPort.ReadAll(); }
void ReadDfUnit(Station& st) { st.instPort.ReadAll(); }
void NmeaDispatch(Station&, int, const std::string&) {}
void MergeVtg(Station&, int, const std::string&) {}
void NmeaOnTncPort(Station&) {}
void ShowWxReadout(Station&, int) {}

}  // namespace trov

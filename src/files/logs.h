// The beacon log and the track history written when their stores fill.
#pragma once

#include <string>

namespace trov {

struct Station;

// Puts the folder in front of a bare file name ("BAKS", "HSTS", "LOGS").
std::string BackupPath(const std::string& name, const std::string& folder);
// AllCount + 1; writes the beacon log when the list is full. The caller then
// stores its entry at AllCount.
void NextAllSlot(Station& st);
void SaveBeaconLog(Station& st);
// Adds a stored record to the track store, writing the history out first when
// the store is full.
void AddTrackRecord(Station& st, const std::string& rec);
void SaveTrackHistory(Station& st);

// The name with ext added unless its last component has an extension already.
std::string WithExtension(const std::string& name, const std::string& ext);
// A line of a track history that holds a position where a P-list record has it.
bool IsTrackRecord(const std::string& line);
// FILE ReplayFile: asks for a track history and replays it on the map.
void ReplayFile(Station& st);
// OPERATIONS ReplayTracks: replays the track store.
void ReplayTracks(Station& st);

}  // namespace trov

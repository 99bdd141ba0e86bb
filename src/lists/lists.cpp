#include "lists/lists.h"

#include "core/station.h"

namespace trov {

// The list screens are not built yet.
void ShowUpdatedEntry(Station&, const std::string&) {}
void ShowStation(Station&) {}

}  // namespace trov

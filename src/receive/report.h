// Position and object report decoding and the store-report routine.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;
struct ViewState;

// ---- normalisations of an accepted line (RxLine, InfoPos, FromKey) ----
// An object report (information column 10 "*" or "-") is rewritten to look
// like a report sent by the object itself, the reporter at info columns 59-63.
void NormaliseObject(Station& st);
// A bare position-fix body becomes a "$GPGGA," sentence; true when it did.
bool NormaliseNmea(Station& st);

// The text part (column 18 on) of a LATEST entry reads "NEW".
bool IsNewEntry(std::string_view e);

// ---- the decoders, in the order the intake calls them ----
// Each leaves NewRec non-blank when it stored a report, and says so (the grid
// square decoder always leaves it blank).
void DecodeGridSquare(Station& st);
bool DecodeTimeStamped(Station& st);
bool DecodeEmbedded(Station& st);  // with NewRec blank

// Stores NewRec under FromKey: find or add, movement check, write, track
// store, map or list update, and the sender's LATEST bookkeeping. False when
// NewRec was blanked (a sender first heard: its text is stored as well).
bool StoreReport(Station& st);
// The same for a record whose report type and received comment the caller
// already knows (a report read by one of today's decoders).
bool StoreReportAs(Station& st, char type, std::string_view received);
// Checks the latitude and longitude columns of a record, reading ambiguity
// blanks as 0; an unreadable one leaves its reason in RefusedLabel/RefusedWhy.
bool ReadableRecordPosition(Station& st, std::string& rec);
// Stores NewRec for PIndex starting at the movement check (the own record
// from an instrument). There is no packet, so no LATEST bookkeeping.
void StoreReportFromMovementCheck(Station& st);
// Stores NewRec for PIndex starting at the write (manual object entry).
void StoreReportFromWrite(Station& st);

// The view centre that keeps a tracked station at (lat, lon) in sight: false
// when the centre may stay, else the new centre.
bool TrackedCentre(const ViewState& v, float lat, float lon, float* newLat, float* newLon);

}  // namespace trov

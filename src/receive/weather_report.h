// Weather in the fields today's stations send: after the weather symbol of a
// position ("220/004g005t077..."), or alone ("_" + MMDDHHMM + "c220s004...").
// They are put into the weather group the station keeps for every weather
// station, so the readout, the lists, the logs and the backups read them.
#pragma once

#include <string>
#include <string_view>

namespace trov {

struct Station;

// The readings of one report, each as sent; empty = no reading (a field of
// dots or blanks, or none at all).
struct WxReading {
  std::string dir, speed, gust;  // degrees, mph
  std::string temp;              // degrees F, may start with "-"
  std::string rainHour, rainDay, rainMidnight;  // hundredths of an inch
  std::string humidity;          // percent, "00" = 100
  std::string pressure;          // tenths of millibars, 5 digits
  std::string luminosity;        // watts per square metre
  bool any = false;              // at least one field was read (a reading or not)
};

// Reads the fields at the start of s: "ddd/sss" first when there, then
// letter fields ("c" and "s" give the wind when no "ddd/sss" did). Reading
// stops at the first byte that does not start a field; returns the number
// of bytes read (the rest is comment).
size_t ReadWxFields(std::string_view s, WxReading* r);

// The weather group of a record from column 44: "_" + direction + "/" +
// speed + "/T" + temperature, then "/R" "/P" (rain in tenths) "/B" (last 3
// digits of the pressure) "/G" (gust) "/H" (humidity) "/M" (rain since
// midnight) "/L" (luminosity), each only when read and while it fits in
// width columns (37 from column 44 to the end of the record). A missing
// direction, speed or temperature reads "...".
constexpr size_t kGroupWidth = 37;
std::string WxGroup(const WxReading& r, size_t width = kGroupWidth);

// The weather group of a record (its text from column 44) read back into
// the readings, in the units the fields are sent in (so that WxGroup of
// them writes the same groups again). The groups that have no field (the
// dew point, a value out of its range) and the source comment that ends the
// group are the rest, as they stand. ok is false when the text is no weather
// group ("_", wind "/" speed, "/T" temperature).
struct WxGroupReading {
  bool ok = false;
  WxReading r;
  std::string rest;
};
WxGroupReading ReadWxGroup(std::string_view text);

// A record whose symbol (column 44) is "_" and whose text after it is in
// today's fields gets the weather group from column 44 on. Records already
// in the group layout, and all others, are left alone. True when rewritten.
bool NormaliseWxRecord(std::string& rec);

// A report without a position: "_", MMDDHHMM, the fields. ok when the time
// has its 8 digits and a field follows; stamp is DDHHMM when the time reads
// as one (month 1-12, day 1-31, hour 0-23, minute 0-59), else empty.
struct WxReport {
  bool ok = false;
  std::string stamp;
  std::string group;  // from column 44
};
WxReport DecodeWxReport(std::string_view info);

// The intake's step for a "_" field: a station already kept as a weather
// station gets the new readings in its record (its position stays). NewRec
// is left blank, so the field is then stored as the station's text.
void StoreWxReport(Station& st);

}  // namespace trov

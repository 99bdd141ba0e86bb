// The instrument port: NMEA and SATNAV fixes, weather station, direction finder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trov {

struct Station;

void SatnavLine(Station& st, const std::string& line);
void ReadNmeaBurst(Station& st);
void WriteStreetsFile(Station& st);
// Stores the fix left pending by a GGA or GLL (the main loop, a second later).
void StorePendingFix(Station& st);
void ReadWxStation(Station& st);
void ReadDfUnit(Station& st);
// An NMEA sentence inside a packet (sentenceStart: position of the colon before it).
void NmeaDispatch(Station& st, int sentenceStart, const std::string& stationKey);
// A VTG line heard on the TNC port; fieldPos is the comma after the sentence name.
void MergeVtg(Station& st, int fieldPos, const std::string& stationKey);
// A sentence from a GPS sharing the TNC port (the line just read).
void NmeaOnTncPort(Station& st);
// Weather text of a compact report (15 characters from the colon); rainMode 99 for received ones.
std::string DecodeWx(Station& st, const std::string& text, int rainMode);
// Value 0-15 of one upper-case hexadecimal digit; anything else is 0.
int HexDigit(char c);
// One-line weather readout of P-list entry index on row 1.
void ShowWxReadout(Station& st, int index);
// The operator types the own weather report (WX commands, EnterWX).
void EnterWxReport(Station& st);

// Direction finding. The bearing text BBB/N0Q of the sums of one read, or "none".
std::string BearingText(Station& st, int n, double sinSum, double cosSum, int hits);
// Asks for a beam heading and quality and writes the bearing group into record.
void EnterBeamHeading(Station& st, std::string& record);
// OPERATIONS BeamHdng: a beam heading for the own station, stored at once.
void BeamHeadingOwn(Station& st);
// A beam heading for the record being entered (NewRec); the entry dialog
// stores the record when it ends, so an abandoned entry stores nothing.
void BeamHeadingRecord(Station& st);
// Hourly: a temporary heading older than 3 hours is cancelled.
void ExpireBeamHeading(Station& st);

// Everything waiting on the instrument port, cut at the separators into the
// pieces that are complete; an unfinished piece waits for the next read.
std::vector<std::string> TakeInstPieces(Station& st, std::string_view separators);

// Seconds from then to now on the seconds-of-day clock, across midnight.
double SecondsSince(double now, double then);

}  // namespace trov

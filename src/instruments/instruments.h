// The instrument port: NMEA and SATNAV fixes, weather station, direction finder.
#pragma once

#include <string>

namespace trov {

struct Station;

void SatnavLine(Station& st, const std::string& line);
void ReadNmeaBurst(Station& st);
void WriteStreetsFile(Station& st);
// Builds and stores the own record from a fix left pending by the NMEA path.
void StorePendingFix(Station& st);
void ReadWxStation(Station& st);
void ReadDfUnit(Station& st);
// An NMEA sentence inside a packet (sentenceStart: position of the colon before it).
void NmeaDispatch(Station& st, int sentenceStart, const std::string& stationKey);
void MergeVtg(Station& st, int fieldPos, const std::string& stationKey);
void NmeaOnTncPort(Station& st);
// Weather text of a compact report (15 characters from the colon); rainMode 99 for received ones.
std::string DecodeWx(Station& st, const std::string& text, int rainMode);
// Value 0-15 of one upper-case hexadecimal digit; anything else is 0.
int HexDigit(char c);
// One-line weather readout of P-list entry index on row 1.
void ShowWxReadout(Station& st, int index);

}  // namespace trov

// The report forms of today's channels, each read by a pure function from the
// packet's bytes to a normalised report (or the reason it was refused). One
// table picks the decoder by the first byte of the information field; the
// intake stores what comes back.
#pragma once

#include <cmath>
#include <string_view>

namespace trov {

// When a line was heard, in the station's local time, with what it takes to
// read the UTC times that reports carry.
struct HeardTime {
  int day = 1, hour = 0, minute = 0, second = 0;  // local
  double utcOffset = 0;                            // hours: local = UTC + offset
  int daysInMonth = 31, daysInPrevMonth = 31;
};

// A packet as a decoder sees it: views into the line.
struct PacketView {
  std::string_view dest;  // the destination call, without its SSID
  std::string_view info;  // the information field
};

enum class FormKind {
  kNone,        // not this form after all: the line goes the old way
  kRefused,     // this form, but unreadable: nothing is placed
  kPosition,    // a station's own position
  kObject,      // an object or item: the name is the key
  kStatus,      // a status text, maybe with a grid locator
  kThirdParty,  // a whole line relayed for another station
};

struct Decoded {
  FormKind kind = FormKind::kNone;
  const char* label = "";  // refused: the 4-character status label
  const char* why = "";    // refused: what is wrong, for the operator
  // the record's columns 18-44: report type, ENTERED, latitude, table, longitude, symbol
  char type = '!';
  char entered[6] = {'*', '*', '*', '*', '*', '*'};
  char lat[8] = {};
  char lon[9] = {};
  char table = '/', symbol = ' ';
  bool hasCourse = false;  // course and speed from a valid extension
  int course = 0, speed = 0;
  bool blankAfterCourse = false;  // the sender put a blank between the speed and the comment
  double altitudeFt = NAN, rangeMi = NAN;
  // the comment as received (the course and speed taken off), and the text
  // the LATEST list takes from a station first heard: the comment, or for a
  // plain "!" report everything after the symbol
  std::string_view comment, latestComment;
  const char* message = nullptr;  // destination-carried: the message code
  bool emergency = false;
  // objects and items
  std::string_view name;
  bool killed = false;
  // status texts: the text, and the locator ("" when none) with its symbol;
  // third-party packets: the inner line
  std::string_view text, grid;
};

using FormDecoder = Decoded (*)(const PacketView&, const HeardTime&);

// The decoder for a first byte, or nullptr when no form of today starts so.
FormDecoder FormFor(unsigned char first);

// The forms, one by one (also for the tests and the fuzzer).
Decoded DecodeUntimedPosition(const PacketView& p, const HeardTime& now);  // "!" "="
Decoded DecodeTimedPosition(const PacketView& p, const HeardTime& now);    // "/" "@"
Decoded DecodeObjectReport(const PacketView& p, const HeardTime& now);     // ";"
Decoded DecodeItemReport(const PacketView& p, const HeardTime& now);       // ")"
Decoded DecodeDestPosition(const PacketView& p, const HeardTime& now);     // "`" "'" 0x1C 0x1D
Decoded DecodeStatusReport(const PacketView& p, const HeardTime& now);     // ">"
Decoded DecodeThirdParty(const PacketView& p, const HeardTime& now);       // "}"

// True when the destination carries a position (six characters, each a
// digit, A-L or P-Z) and the information field starts as such a report does.
bool CarriesPosition(std::string_view dest, std::string_view info);
// True when the destination is a software identifier: "AP" and up to four
// letters or digits.
bool SoftwareIdentifier(std::string_view dest);

// Checks a plain latitude (8 bytes) or longitude (9 bytes) and writes it to
// out with ambiguity blanks read as 0; nullptr when it is readable, else what
// is wrong with it.
const char* CheckLatitude(std::string_view s, char out[8]);
const char* CheckLongitude(std::string_view s, char out[9]);

}  // namespace trov

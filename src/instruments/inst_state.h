// State of the instrument port handlers.
#pragma once

#include <array>
#include <string>

namespace trov {

struct InstState {
  // ---- NMEA ----
  bool FixSeen = false;  // a GGA, GLL or RMC was handled in this burst
  bool FixDone = false;  // the burst has a complete fix
  std::string PendingFix;  // record of the last GGA or GLL, waiting for a VTG
  int PendingIndex = -1;
  std::string FixAltitude;  // kept from one GGA to the next, as the receiver last gave it
  // SATNAV: the last latitude and longitude texts, held until the speed line.
  std::string SatnavLat, SatnavLon;

  // ---- beam headings ----
  bool BeamActive = false;
  double BeamSetTime = 0;

  // ---- weather ----
  int WxShownIndex = -1;
  // Rain counter at the end of each ten-minute slot (0-5) with the current
  // slot in element 7 (9 until the first reading), and at the end of each
  // hour (0-23) with the current hour in element 26.
  std::array<int, 8> RainTen{0, 0, 0, 0, 0, 0, 0, 9};
  std::array<int, 27> RainHour{};
  int RainLast = -1;  // the counter of the last reading, in tenths

  // Characters of a weather line or DF reading not yet ended, kept for the next read.
  std::string InstCarry;
};

}  // namespace trov

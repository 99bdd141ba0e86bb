// Settings of the configuration file and the operator's switches.
// Flags are kept as bool and written as -1 / 0.
#pragma once

#include <string>

namespace trov {

struct Settings {
  // configuration file lines, in file order
  std::string TncPortName = "COM1:";
  std::string TncMode = "TNC";
  bool TncIsAEA = false;
  bool TncPresent = false;
  std::string TncBaud = "9600";
  bool SatnavMode = false;
  float MaxPeriod = 750;
  std::string UnprotoPath = "RELAY";
  bool BandHF = false;
  bool GpsMode = false;
  std::string InstPortName = "NONE";
  bool SpmMode = false;
  bool HspMode = false;
  std::string InstBaud;
  bool WxMode = false;
  float RainGauge = 0;
  float DfMode = 0;  // 0 off, -1 HBREW design, 99 Doppler Systems unit
  bool StreetsMode = false;
  float InstPeriod = 30;
  float InstrTxPeriod = 600;
  bool DgpsOn = false;
  float UtcOffset = 0;
  bool OtherPktsBeaconsOnly = true;  // -1 beacons only ("BCNS"), 0 other packets too ("othr")
  bool BeepsOff = false;
  bool ScreenSaver = false;
  // the forms of packets sent: today's (":" messages, ";" objects, "@...z" times, ">" status)
  // unless the operator switches to the old forms for a channel that knows only those
  bool OldForms = false;

  // not in the file
  bool TncIsKAM = false;
  bool XmtOn = true;
  bool UplinksOn = true;
  bool DeadReckon = true;
  bool LogOn = true;
  bool FilterOn = false;
  bool CwOn = false;
  bool InfoGga = false;
  bool TimesyncPending = false;
  bool GridMode = false;
};

}  // namespace trov

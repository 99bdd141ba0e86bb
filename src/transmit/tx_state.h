// The transmit schedule: decaying periods and next times.
#pragma once

#include <cstdint>
#include <string>

namespace trov {

struct TxState {
  double BeaconPeriod = 120;
  double PositPeriod = 30;
  double BeaconNextTime = 0;
  double PositNextTime = 0;
  double FirstObjectPeriod = 8;
  double FirstMessagePeriod = 8;
  bool NetconOn = false;
  double ObjToGoTime = 0;
  double MsgToGoTime = 0;
  bool ObjectsActive = false;
  bool MessagesPending = false;
  std::string LastSentPosit;
  // One TNC command for the next beacon pass (the TNC's own beacon text).
  std::string PendingTncCommand;
  double LastCycleTime = 0;
  // The spread of query answers; seeded from the clock on first use.
};

}  // namespace trov

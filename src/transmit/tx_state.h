// The transmit schedule: decaying periods and next times.
#pragma once

namespace trov {

struct TxState {
  double BeaconPeriod = 120;
  double PositPeriod = 30;
  double BeaconNextTime = 0;
  double PositNextTime = 0;
  double FirstObjectPeriod = 8;
  double FirstMessagePeriod = 8;
  bool NetconOn = false;
};

}  // namespace trov

// The one station: every table, setting, schedule and view, and the platform
// it runs on. Subsystem code works on this object; a test builds a fresh one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/port_link.h"
#include "core/settings.h"
#include "core/tables.h"
#include "files/files_state.h"
#include "instruments/inst_state.h"
#include "lists/lists_state.h"
#include "map/map_state.h"
#include "platform/platform.h"
#include "receive/rx_state.h"
#include "tnc/tnc_state.h"
#include "transmit/tx_state.h"
#include "ui/ui_state.h"

namespace trov {

// Options of the command line that the DOS program did not need.
struct Options {
  std::string dataDir = ".";
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool cga = false;   // act as if the 640x350 mode is missing
  bool mono = false;  // and the 16-colour 640x200 mode too
  std::string commandLine;  // the DOS-style rest ("/XXX")
  std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

struct CoreState {
  double TaskTime = -100;
  double PendingFixTime = 0;
  int LastErr = 0;
  double LastInstTime = 0;
  int StartupQueries = 0;
  std::string PendingAck;
  double PendingAckTime = 0;
  int PeriodFactor = 1;
  std::string TimeStamp = "000000";
  std::string TimeStampSp = "000000 ";
  std::string OwnTimeTag = "z000000";
  int Day = 0, Hour = 0, Minute = 0;
  std::string GraphicsText = "EGA";
  bool NoColorCga = false;
  std::string ConfigFileName = "\\CFIG504.TRV";
  std::string ScratchFileName;
  std::string MyCall;
  bool ConfigMissing = false;
  int TrapStage = 3;
  // Plotting coordinates shown by the diagnostic dump.
  double PlotX = 0, PlotY = 0, PlotX1 = 0, PlotY1 = 0;
};

struct Station {
  Station(Platform& platform, Options options);

  Platform& pf;
  Options opts;
  Tables t;
  Settings cfg;
  CoreState core;
  TncState tnc;
  RxState rx;
  InstState inst;
  TxState tx;
  ViewState view;
  MapState map;
  ListsState lists;
  FilesState files;
  UiState ui;

  PortLink tncPort;
  PortLink instPort;

  // ---- helpers every Part uses ----
  Screen& scr() { return pf.screen(); }
  double Clock() const { return pf.clock().Seconds(); }
  // LOCATE row, col: PRINT text;
  void At(int row, int col, const std::string& text);
  // Rectangle outline in pixels (LINE ... ,B).
  void Frame(double x1, double y1, double x2, double y2, int colour);
  // Outline around text rows r1..r2 across the screen.
  void RowFrame(int r1, int r2, int colour);
  float RowHeight() const { return view.RowHeight; }
  // A tone unless the beeps are off.
  void Tone(double freq, double ticks);
  // Computes the time texts from the clock.
  void RenewTimeTexts();
};

}  // namespace trov

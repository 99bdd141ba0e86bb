/*
 * Gives the station its text, frame, sound and time helpers, which work through the platform and
 * use the station's own row height, beep switch and UTC offset.
 */
#include "core/station.h"

#include "core/basic.h"

namespace trov {

Station::Station(Platform& platform, Options options) : pf(platform), opts(std::move(options)) {}

void Station::At(int row, int col, const std::string& text) {
  scr().Locate(row, col);
  scr().Write(text);
}

void Station::Frame(double x1, double y1, double x2, double y2, int colour) {
  scr().Box(x1, y1, x2, y2, colour);
}

// Rows count from 1: with a row height of 14, rows 2 to 3 span y 14 to 41.
void Station::RowFrame(int r1, int r2, int colour) {
  Frame(0, (r1 - 1) * view.RowHeight, 639, r2 * view.RowHeight - 1, colour);
}

void Station::Tone(double freq, double ticks) {
  if (!cfg.BeepsOff) pf.Sound(freq, ticks);
}

void Station::RenewTimeTexts() {
  auto& c = pf.clock();
  double s = c.Seconds();
  // Whole seconds of the day: 49530 gives hour 13, minute 45.
  int secs = static_cast<int>(s);
  core.Day = c.Day();
  core.Hour = secs / 3600;
  core.Minute = (secs / 60) % 60;
  core.TimeStamp = Two(core.Day) + Two(core.Hour) + Two(core.Minute);
  core.TimeStampSp = core.TimeStamp + " ";
  core.OwnTimeTag = (cfg.UtcOffset != 0 ? "@" : "z") + core.TimeStamp;
}

}  // namespace trov

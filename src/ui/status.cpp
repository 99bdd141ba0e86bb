#include "ui/status.h"

#include "core/basic.h"
#include "core/station.h"

namespace trov {

void ShowStatusLine(Station& st) {
  auto& c = st.cfg;
  std::string s = c.WxMode ? "| WX  " : "| TNC ";
  if (c.DfMode != 0) s += "| DF  ";
  if (c.SpmMode) s += "| SPM ";
  if (c.HspMode) s += "| HSP ";
  if (c.GpsMode) s += "| GPS ";
  if (c.StreetsMode) s += "|STRTS";
  if (!c.TncPresent) c.XmtOn = false;
  s += c.XmtOn ? "| XMT " : "| xmt ";
  s += c.UplinksOn ? "| UP " : "| up ";
  s += c.DeadReckon ? "| DR " : "| dr ";
  s += c.LogOn ? "| LOG " : "| log ";
  s += c.FilterOn ? "|filter" : "| FLTR ";
  s += c.OtherPktsBeaconsOnly ? "| BCNS " : "| othr ";
  s += c.CwOn ? "| CW " : "| cw ";
  s += c.BandHF ? "| HF  " : "| VHF ";
  s += "| " + PadCut(c.UnprotoPath, 20);
  // with an instrument word the line is longer than the row: it must not
  // scroll; a shorter one still covers the whole row, so nothing of what
  // stood there before is left at its end
  st.At(24, 1, PadCut(s, 80));
  float rh = st.RowHeight();
  st.Frame(0, 23 * rh, 639, 24 * rh - 1, 14);
}

void ShowSetupLine(Station& st) {
  auto& c = st.cfg;
  std::string s = c.BeepsOff ? "beeps-off " : "BEEPS-ON  ";
  s += c.DgpsOn ? "| DGPS-ON  " : "| dgps-off ";
  s += c.ScreenSaver ? "| SCREENSAVER-ON  " : "| ScreenSaver-off ";
  s += "| POSrate =" + NumPrint(c.InstPeriod) + "/" + NumPrint(c.InstrTxPeriod) + "  ";
  s += "| MYAlias=" + st.tnc.MyAlias + " ";
  st.At(23, 2, PadCut(s, 79));
  ShowStatusLine(st);
  float rh = st.RowHeight();
  st.Frame(0, 22 * rh - 1, 639, 23 * rh, 14);
}

}  // namespace trov

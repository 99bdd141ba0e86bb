#include "core/basic.h"
#include "core/scenario.h"
#include "core/station.h"

namespace trov {

std::vector<std::pair<std::string, std::string>> StationVars(const Station& st) {
  std::vector<std::pair<std::string, std::string>> v;
  auto num = [&](const char* k, double x) { v.emplace_back(k, Trim(NumText(x))); };
  auto flag = [&](const char* k, bool f) { v.emplace_back(k, f ? "-1" : "0"); };
  auto text = [&](const char* k, const std::string& s) { v.emplace_back(k, s); };
  const auto& t = st.t;
  const auto& c = st.cfg;
  num("PCount", t.PCount);
  num("LCount", t.LCount);
  num("HourSlots", t.HourSlots);
  num("AllCount", t.AllCount);
  num("TrafficNext", t.TrafficNext);
  num("MsgInCount", t.MsgInCount);
  num("MsgOutCount", t.MsgOutCount);
  num("PIndex", t.PIndex);
  num("LIndex", t.LIndex);
  num("AlarmIndex", t.AlarmIndex);
  num("TrackIndex", t.TrackIndex);
  num("TrackCount", st.files.TrackCount);
  text("MyCall", st.core.MyCall);
  text("TimeStamp", st.core.TimeStamp);
  text("OwnTimeTag", st.core.OwnTimeTag);
  text("ConfigFileName", st.core.ConfigFileName);
  text("GraphicsText", st.core.GraphicsText);
  flag("NoColorCga", st.core.NoColorCga);
  num("YAspect", st.view.YAspect);
  num("ScreenMidY", st.view.ScreenMidY);
  num("RowHeight", st.view.RowHeight);
  text("CurrentScreen", st.ui.CurrentScreen);
  text("CommandKey", st.ui.CommandKey);
  num("KeyTime", st.ui.KeyTime);
  num("HelpStep", st.ui.HelpStep);
  flag("NetconOn", st.tx.NetconOn);
  flag("InfoGga", st.cfg.InfoGga);
  flag("TimesyncPending", st.cfg.TimesyncPending);
  num("LastErr", st.core.LastErr);
  num("StartupQueries", st.core.StartupQueries);
  num("PeriodFactor", st.core.PeriodFactor);
  text("PendingAck", st.core.PendingAck);
  num("ViewLat", st.view.ViewLat);
  num("ViewLon", st.view.ViewLon);
  num("ViewRange", st.view.ViewRange);
  num("ViewCos", st.view.ViewCos);
  num("Zoom", st.view.Zoom);
  num("CursorLat", st.view.CursorLat);
  num("CursorLon", st.view.CursorLon);
  text("CursorPosText", st.view.CursorPosText);
  flag("QthPending", st.view.QthPending);
  num("MapCount", st.map.MapCount);
  num("CurrentMap", st.map.CurrentMap);
  num("AltMap", st.map.AltMap);
  text("CurrentMapName", RTrim(st.map.MapName[static_cast<size_t>(st.map.CurrentMap)]));
  num("ShownSlot", st.map.ShownSlot);
  num("NextSlot", st.map.NextSlot);
  for (int s = 0; s < kMapSlots; ++s) {
    const auto& sl = st.map.Slots[static_cast<size_t>(s)];
    v.emplace_back("Slot" + std::to_string(s),
                   RTrim(sl.SlotName) + " use=" + Trim(NumText(sl.SlotUse)) +
                       " points=" + std::to_string(sl.SlotPoints) + " labels=" +
                       std::to_string(sl.SlotLabels));
  }
  for (int k : {1, 3, 5, 7, 9}) {
    const auto& s = st.map.SavedView[static_cast<size_t>(k)];
    v.emplace_back("SavedView" + std::to_string(k),
                   Trim(NumText(s.lat)) + "," + Trim(NumText(s.lon)) + "," + Trim(NumText(s.range)));
  }
  v.emplace_back("HomeView", Trim(NumText(st.map.HomeView.lat)) + "," +
                                 Trim(NumText(st.map.HomeView.lon)) + "," +
                                 Trim(NumText(st.map.HomeView.range)));
  flag("BordersOn", st.map.BordersOn);
  num("BorderMinRange", st.map.BorderMinRange);
  flag("ShowAllSymbols", st.map.ShowAllSymbols);
  text("TncPortName", c.TncPortName);
  text("TncMode", c.TncMode);
  text("TncBaud", c.TncBaud);
  flag("TncPresent", c.TncPresent);
  flag("TncIsAEA", c.TncIsAEA);
  flag("TncIsKAM", c.TncIsKAM);
  flag("BandHF", c.BandHF);
  text("UnprotoPath", c.UnprotoPath);
  text("MyAlias", st.tnc.MyAlias);
  flag("AtFormat", st.tnc.AtFormat);
  num("ModemControlPort", st.tnc.ModemControlPort);
  text("InstPortName", c.InstPortName);
  text("InstBaud", c.InstBaud);
  flag("SatnavMode", c.SatnavMode);
  flag("GpsMode", c.GpsMode);
  flag("SpmMode", c.SpmMode);
  flag("HspMode", c.HspMode);
  flag("WxMode", c.WxMode);
  num("RainGauge", c.RainGauge);
  num("DfMode", c.DfMode);
  flag("StreetsMode", c.StreetsMode);
  flag("DgpsOn", c.DgpsOn);
  num("UtcOffset", c.UtcOffset);
  flag("OtherPkts", c.OtherPktsBeaconsOnly);
  flag("BeepsOff", c.BeepsOff);
  flag("ScreenSaver", c.ScreenSaver);
  flag("OldForms", c.OldForms);
  flag("XmtOn", c.XmtOn);
  flag("UplinksOn", c.UplinksOn);
  flag("DeadReckon", c.DeadReckon);
  flag("LogOn", c.LogOn);
  flag("FilterOn", c.FilterOn);
  flag("CwOn", c.CwOn);
  flag("GridMode", c.GridMode);
  num("MaxPeriod", c.MaxPeriod);
  num("InstPeriod", c.InstPeriod);
  num("InstrTxPeriod", c.InstrTxPeriod);
  num("BeaconPeriod", st.tx.BeaconPeriod);
  num("PositPeriod", st.tx.PositPeriod);
  num("BeaconNextTime", st.tx.BeaconNextTime);
  num("PositNextTime", st.tx.PositNextTime);
  num("TaskTime", st.core.TaskTime);
  flag("MoveAlarm", st.rx.MoveAlarm);
  flag("HookActive", st.lists.Hooked);
  num("HookedIndex", st.lists.HookedIndex);
  num("StepIndex", st.lists.StepIndex);
  num("LatestTop", st.lists.LatestTop);
  num("LatestEnd", st.lists.LatestEnd);
  num("PosTop", st.lists.PosTop);
  num("PosEnd", st.lists.PosEnd);
  num("MarkerRow", st.lists.MarkerRow);
  text("EntryMode", st.lists.EntryMode);
  text("RxLabel", st.rx.RxLabel);
  return v;
}

}  // namespace trov

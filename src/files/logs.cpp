#include "files/logs.h"

#include "core/basic.h"
#include "core/errortrap.h"
#include "core/station.h"

namespace trov {

std::string BackupPath(const std::string& name, const std::string& folder) {
  if (At(name, 2) == ':' || (!name.empty() && (name[0] == '\\' || name[0] == '.'))) return name;
  return folder + "\\" + name;
}

void NextAllSlot(Station& st) {
  auto& t = st.t;
  t.AllCount += 1;
  if (t.AllCount >= kAllSize - 1) SaveBeaconLog(st);
  if (t.AllCount >= kAllSize) {
    // the beacon log could not be written: the oldest entry makes room
    for (int k = 1; k < kAllSize - 1; ++k) t.AllList[static_cast<size_t>(k)] = t.AllList[static_cast<size_t>(k + 1)];
    t.AllCount = kAllSize - 1;
  }
  if (t.AllCount < 1) t.AllCount = 1;
}

void AddTrackRecord(Station& st, const std::string& rec) {
  auto& f = st.files;
  if (f.TrackCount >= kTrackSize - 2) SaveTrackHistory(st);
  if (f.TrackCount >= kTrackSize - 1) {
    // the history could not be written: the oldest record makes room
    for (int i = 1; i < kTrackSize - 1; ++i) f.TrackStore[static_cast<size_t>(i)] = f.TrackStore[static_cast<size_t>(i + 1)];
    f.TrackCount = kTrackSize - 2;
  }
  if (f.TrackCount < 0) f.TrackCount = 0;
  f.TrackCount += 1;
  f.TrackStore[static_cast<size_t>(f.TrackCount)] = rec;
}

void SaveBeaconLog(Station& st) {
  auto& t = st.t;
  std::string name = "BL" + st.core.TimeStamp + ".LOG";
  if (t.AllCount == 0) return;
  if (st.cfg.LogOn || st.files.LogForced) {
    st.scr().Write(" | BEACON-LOG=" + name);
    st.files.LogForced = false;
    std::string content;
    for (int i = 1; i <= t.AllCount && i < kAllSize; ++i) {
      content += RTrim(t.AllList[static_cast<size_t>(i)]) + "\r\n";
    }
    if (!TrapWriteFile(st, BackupPath(name, "LOGS"), content, false)) return;
  }
  if (t.AllCount > 10) {
    for (int k = 1; k <= 10; ++k) {
      size_t from = static_cast<size_t>(k + t.AllCount - 10);
      t.AllList[static_cast<size_t>(k)] = from < kAllSize ? t.AllList[from] : Blanks(kLRecLen);
    }
    for (int k = 11; k < kAllSize; ++k) t.AllList[static_cast<size_t>(k)] = Blanks(kLRecLen);
    t.AllCount = 10;
  }
  st.pf.Beep();
}

void SaveTrackHistory(Station& st) {
  auto& f = st.files;
  std::string name = "TK" + st.core.TimeStamp + ".HST";
  if (f.TrackCount == 0) return;
  if (st.cfg.LogOn || f.LogForced) {
    st.scr().Write(" | TRACK-HISTORY=" + name);
    f.LogForced = false;
    std::string content;
    for (int i = 1; i <= f.TrackCount && i < kTrackSize; ++i) {
      content += RTrim(f.TrackStore[static_cast<size_t>(i)]) + "\r\n";
    }
    if (!TrapWriteFile(st, BackupPath(name, "HSTS"), content, false)) return;
  }
  for (int i = 1; i <= st.t.PCount && i < kTrackSize; ++i) {
    f.TrackStore[static_cast<size_t>(i)] = st.t.PList[static_cast<size_t>(i)];
  }
  f.TrackCount = st.t.PCount;
  st.pf.Beep();
}

}  // namespace trov

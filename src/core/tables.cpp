#include "core/tables.h"

#include "core/basic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace trov {

Tables::Tables() { Blank(); }

void Tables::Blank() {
  // in each record's own storage: a table's records then lie together
  for (auto& r : PList) BlankTo(r, kPRecLen);
  for (auto& r : LatestList) BlankTo(r, kLRecLen);
  for (auto& r : LHeader) BlankTo(r, kHeaderLen);
  for (auto& r : AllList) BlankTo(r, kLRecLen);
  for (auto& r : TrafficList) BlankTo(r, kPRecLen);
  for (auto& r : MsgInList) r.clear();
  for (auto& r : MsgOutList) r.clear();
  ObjNextTime.fill(0);
  ObjPeriod.fill(0);
  PFlag.fill(0);
  for (auto& row : HeardCount) row.fill(0);
  MsgInDupes.fill(0);
  MsgNextTime.fill(0);
  MsgPeriod.fill(0);
  PCount = LCount = HourSlots = AllCount = TrafficNext = MsgInCount = MsgOutCount = 0;
  PIndex = LIndex = AlarmIndex = TrackIndex = -1;
  BlankTo(NewRec, kPRecLen);
}

std::string StationKey(std::string_view call) {
  std::string key(10, ' ');  // nine columns of call and a blank
  call.substr(0, 9).copy(key.data(), 9);
  return key;
}

namespace {
// The first nine characters of each entry against the key padded to nine.
// The first eight are compared as one word; only an entry whose word agrees
// is looked at further. An entry shorter than nine characters never matches.
template <typename Arr>
int FindIn(const Arr& a, int count, std::string_view key) {
  // the word read from the key itself when it is long enough (as a table
  // key always is); a shorter key is padded with blanks first
  uint64_t head;
  if (key.size() >= 8) {
    std::memcpy(&head, key.data(), 8);
  } else {
    char k8[8];
    std::memset(k8, ' ', sizeof k8);
    for (size_t k = 0; k < key.size(); ++k) k8[k] = key[k];
    std::memcpy(&head, k8, 8);
  }
  const char ninth = key.size() >= 9 ? key[8] : ' ';
  const int n = count < static_cast<int>(a.size()) ? count : static_cast<int>(a.size()) - 1;
  const std::string* const first = a.data() + 1;
  const std::string* const end = first + (n > 0 ? n : 0);
  // a string's storage always holds at least fifteen characters and the end
  // mark, so the word can be read before the length is looked at
  auto match = [&](const std::string* e) {
    uint64_t h;
    std::memcpy(&h, e->data(), 8);
    return h == head && e->size() >= 9 && (*e)[8] == ninth;
  };
  const std::string* e = first;
  // four entries a turn: the loop's own count is paid a quarter as often
  const std::string* const fourEnd = first + ((end - first) & ~static_cast<std::ptrdiff_t>(3));
  for (; e != fourEnd; e += 4) {
    if (match(e)) return static_cast<int>(e - first) + 1;
    if (match(e + 1)) return static_cast<int>(e - first) + 2;
    if (match(e + 2)) return static_cast<int>(e - first) + 3;
    if (match(e + 3)) return static_cast<int>(e - first) + 4;
  }
  for (; e != end; ++e)
    if (match(e)) return static_cast<int>(e - first) + 1;
  return -1;
}
}  // namespace

int FindP(Tables& t, std::string_view key) {
  t.PIndex = FindIn(t.PList, t.PCount, key);
  return t.PIndex;
}

int FindL(Tables& t, std::string_view key) {
  t.LIndex = FindIn(t.LatestList, t.LCount, key);
  return t.LIndex;
}

void FollowPMove(Tables& t, int oldIndex, int newIndex) {
  if (t.AlarmIndex == oldIndex) t.AlarmIndex = newIndex;
  if (t.TrackIndex == oldIndex) t.TrackIndex = newIndex;
}

namespace {
// The blanks that bring a key to its ten columns.
std::string_view KeyPad(std::string_view key) {
  return std::string_view("          ", key.size() < 10 ? 10 - key.size() : 0);
}

// Record k takes record k+1 for k = from..to-1 in the P-list and its parallel
// tables; the designated stations follow.
void ShiftPDown(Tables& t, int from, int to) {
  int alarm = t.AlarmIndex, track = t.TrackIndex;
  auto follow = [&](int& idx) {
    if (idx == from) {
      idx = -1;  // the station itself is gone
    } else if (idx > from && idx <= to) {
      --idx;
    }
  };
  follow(alarm);
  follow(track);
  for (int k = from; k < to; ++k) {
    size_t a = static_cast<size_t>(k), b = a + 1;
    t.PList[a] = t.PList[b];
    t.PFlag[a] = t.PFlag[b];
    if (b < t.ObjNextTime.size()) {
      t.ObjNextTime[a] = t.ObjNextTime[b];
      t.ObjPeriod[a] = t.ObjPeriod[b];
    }
  }
  t.AlarmIndex = alarm;
  t.TrackIndex = track;
}
}  // namespace

int AddP(Tables& t, std::string_view key, std::string_view timeStampSp, std::string* label) {
  if (label) AssignLiteral(*label, "Add:");
  t.PCount += 1;
  if (t.PCount >= kMaxP) {
    t.PCount = kMaxP - 1;
    ShiftPDown(t, 1, kMaxP);
  }
  int i = t.PCount;
  t.PIndex = i;
  PadCutJoinTo(t.PList[static_cast<size_t>(i)], kPRecLen,
               {LeftView(key, 10), KeyPad(key), timeStampSp, "@******/0000.00N/00000.00W/000/000"});
  t.ObjNextTime[static_cast<size_t>(i)] = 0;
  t.ObjPeriod[static_cast<size_t>(i)] = 8;
  t.PFlag[static_cast<size_t>(i)] = 0;
  return i;
}

int AddL(Tables& t, std::string_view key, std::string_view timeStampSp, std::string* label) {
  if (label) AssignLiteral(*label, "Add:");
  t.LCount += 1;
  if (t.LCount >= kMaxL) {
    t.LCount = kMaxL - 1;
    for (int k = 1; k < kMaxL; ++k) {
      size_t a = static_cast<size_t>(k);
      t.LatestList[a] = t.LatestList[a + 1];
      t.LHeader[a] = t.LHeader[a + 1];
      for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) {
        auto& row = t.HeardCount[static_cast<size_t>(s)];
        row[a] = a + 1 < row.size() ? row[a + 1] : 0;
      }
    }
  }
  int i = t.LCount;
  t.LIndex = i;
  size_t u = static_cast<size_t>(i);
  PadCutJoinTo(t.LatestList[u], kLRecLen, {LeftView(key, 10), KeyPad(key), timeStampSp, "NEW"});
  BlankTo(t.LHeader[u], kHeaderLen);
  for (int s = 1; s <= t.HourSlots && s < kHourSlotRows; ++s) t.HeardCount[static_cast<size_t>(s)][u] = 0;
  return i;
}

bool DeleteP(Tables& t, int i) {
  if (i < 1 || i > t.PCount) return false;
  int last = t.PCount;
  ShiftPDown(t, i, last);
  BlankTo(t.PList[static_cast<size_t>(last)], kPRecLen);
  t.PFlag[static_cast<size_t>(last)] = 0;
  t.PCount -= 1;
  return true;
}

void AdvanceHourSlot(Tables& t, int hour) {
  t.HourSlots += 1;
  if (t.HourSlots >= kHourSlotRows) t.HourSlots = kHourSlotRows - 1;
  auto& slot = t.HeardCount[static_cast<size_t>(t.HourSlots)];
  slot.fill(0);
  slot[0] = static_cast<int16_t>(hour);
  if (t.HourSlots > 23) {
    for (int s = 1; s < t.HourSlots; ++s) {
      for (int li = 0; li <= t.LCount && li <= kMaxL; ++li) {
        t.HeardCount[static_cast<size_t>(s)][static_cast<size_t>(li)] =
            t.HeardCount[static_cast<size_t>(s) + 1][static_cast<size_t>(li)];
      }
    }
    t.HourSlots -= 1;
  }
}

// Reception never lets a count reach the size itself; a manual add must stop
// one short of where reception starts dropping the oldest entry.
bool RoomForManualAdd(const Tables& t) { return t.PCount < kMaxP - 1 && t.LCount < kMaxL - 1; }

}  // namespace trov

// The station tables: fixed-size arrays of fixed-column text records,
// allocated once and never grown. Full tables drop their oldest entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trov {

constexpr int kMaxP = 80;
constexpr int kMaxL = 60;
constexpr int kPRecLen = 80;
constexpr int kLRecLen = 120;
constexpr int kHeaderLen = 50;
constexpr int kAllSize = 50;  // entries 0..49
constexpr int kTrafficSize = 25;
constexpr int kMsgInSize = 23;
constexpr int kMsgOutSize = 11;
constexpr int kHourSlotRows = 26;
constexpr const char* kVersion = "5.04";
constexpr const char* kFullMessage =
    "***  ARRAYS ARE FULL.  DELETE SOME STATIONS FROM EITHER THE  P  or L  LISTS ***";

struct Tables {
  Tables();
  // Every table blank, counts and indexes reset.
  void Blank();

  std::array<std::string, kMaxP + 2> PList;
  std::array<double, kMaxP + 1> ObjNextTime{};
  std::array<double, kMaxP + 1> ObjPeriod{};
  std::array<double, kMaxP + 2> PFlag{};
  std::array<std::string, kMaxL + 2> LatestList;
  std::array<std::string, kMaxL + 2> LHeader;
  // HeardCount[slot][latest index]; [slot][0] holds the hour the slot stands for.
  std::array<std::array<int16_t, kMaxL + 1>, kHourSlotRows> HeardCount{};
  std::array<std::string, kAllSize> AllList;
  std::array<std::string, kTrafficSize> TrafficList;
  std::array<std::string, kMsgInSize> MsgInList;
  std::array<double, kMsgInSize> MsgInDupes{};
  std::array<std::string, kMsgOutSize> MsgOutList;
  std::array<double, kMsgOutSize> MsgNextTime{};
  std::array<double, kMsgOutSize> MsgPeriod{};

  int PCount = 0;
  int LCount = 0;
  int HourSlots = 0;
  int AllCount = 0;
  int TrafficNext = 0;
  int MsgInCount = 0;
  int MsgOutCount = 0;
  int PIndex = -1;
  int LIndex = -1;
  int AlarmIndex = -1;
  int TrackIndex = -1;
  std::string NewRec;  // 80 characters; all blank = nothing decoded
};

// The 10-character table key of a call sign or object name.
std::string StationKey(std::string_view call);

// Find by the first 9 characters of the key among entries 1..count; sets and
// returns PIndex / LIndex (-1 when not found). Entry 0 never matches.
int FindP(Tables& t, std::string_view key);
int FindL(Tables& t, std::string_view key);

// Appends with drop-oldest. timeStampSp is the current TimeStamp and a blank.
// label (if given) becomes "Add:".
int AddP(Tables& t, std::string_view key, std::string_view timeStampSp, std::string* label);
int AddL(Tables& t, std::string_view key, std::string_view timeStampSp, std::string* label);

// Removes P-list entry i and closes the gap; the alarm and tracked indexes
// follow their stations (and become -1 when theirs is removed). Returns false
// for an index outside 1..PCount.
bool DeleteP(Tables& t, int i);

// Moves P-list entry from..to bookkeeping: called by every reordering so the
// alarm and tracked stations keep their designations.
void FollowPMove(Tables& t, int oldIndex, int newIndex);

// Adds one heard packet for LATEST index li (> 0) in the current slot, capped at 99.
inline void CountHeard(Tables& t, int li) {
  if (li <= 0 || li > kMaxL) return;
  const int s = t.HourSlots;
  if (s < 0 || s >= kHourSlotRows) return;
  auto& c = t.HeardCount[static_cast<size_t>(s)][static_cast<size_t>(li)];
  c = static_cast<int16_t>(c + 1 > 99 ? 99 : c + 1);
}
// The hourly advance of the heard-count slots with the hour of TimeStamp.
void AdvanceHourSlot(Tables& t, int hour);
// Manual-entry guard: true when another station may be added by hand.
bool RoomForManualAdd(const Tables& t);

}  // namespace trov

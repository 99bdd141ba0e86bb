// The intake's behaviour held fixed while it is made faster: the benchmark's
// traffic runs through the station with logging on and the screen drawn, and
// at every checkpoint the tables, the screen (cells and pixels), the tones and
// the log files on disk are digested and compared with the digests of the
// reference engine. A difference names the first checkpoint and the part
// that differs. TROV_RECORD_REPLAY=1 prints the table anew; record only from
// an engine whose behaviour is the reference, never to make a change pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/backup.h"
#include "intake_run.h"

namespace trov {
namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Str(const std::string& s) {
    const uint64_t n = s.size();
    Bytes(&n, sizeof n);
    Bytes(s.data(), s.size());
  }
  template <typename T>
  void Num(T v) { Bytes(&v, sizeof v); }
  template <typename A>
  void Strs(const A& a) { for (const auto& s : a) Str(s); }
  template <typename A>
  void Nums(const A& a) { for (auto v : a) Num(v); }
};

uint64_t TablesDigest(const Station& st) {
  const Tables& t = st.t;
  Fnv f;
  f.Strs(t.PList);
  f.Nums(t.ObjNextTime);
  f.Nums(t.ObjPeriod);
  f.Nums(t.PFlag);
  f.Strs(t.LatestList);
  f.Strs(t.LHeader);
  for (const auto& row : t.HeardCount) f.Nums(row);
  f.Strs(t.AllList);
  f.Strs(t.TrafficList);
  f.Strs(t.MsgInList);
  f.Nums(t.MsgInDupes);
  f.Strs(t.MsgOutList);
  f.Nums(t.MsgNextTime);
  f.Nums(t.MsgPeriod);
  for (int v : {t.PCount, t.LCount, t.HourSlots, t.AllCount, t.TrafficNext, t.MsgInCount, t.MsgOutCount,
                t.PIndex, t.LIndex, t.AlarmIndex, t.TrackIndex})
    f.Num(v);
  f.Str(t.NewRec);
  f.Strs(st.files.TrackStore);
  f.Num(st.files.TrackCount);
  f.Strs(BackupLines(st));
  return f.h;
}

uint64_t ScreenDigest(const Screen& s) {
  Fnv f;
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) {
      const TextCell& cell = s.Cell(r, c);
      f.Num(cell.ch);
      f.Num(cell.fg);
      f.Num(cell.bg);
    }
  f.Bytes(s.Pixels().data(), s.Pixels().size());
  return f.h;
}

// Every file below the data directory, by name, with its content.
uint64_t LogsDigest(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    // a spare copy kept beside a log for its next write is not part of it
    if (e.is_regular_file() && e.path().string().back() != '~') files.push_back(std::filesystem::relative(e.path(), dir));
  std::sort(files.begin(), files.end());
  Fnv f;
  for (const auto& p : files) {
    f.Str(p.string());
    std::ifstream in(std::filesystem::path(dir) / p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    f.Str(ss.str());
  }
  return f.h;
}

struct Checkpoint {
  int burst;
  uint64_t tables, screen, logs, tones;
};

// Recorded from the engine at 8b12e13; the screen digests again once the rows
// 22 and 24 were written whole, leaving nothing of what stood there before.
const std::vector<Checkpoint> kExpected = {
    {100, 0x454135cbc70c119cull, 0x62ddb445d3ee3e2bull, 0x665cb4c3a5725879ull, 0xf0fd924962c247c2ull},
    {200, 0xb7a479464b273830ull, 0xc14379afabad41a4ull, 0x2c28193da1acd6b2ull, 0x0c99e298b296b1f9ull},
    {300, 0x661e5ce8ebc3e90full, 0xfc5dd89de83fda07ull, 0x54004ab37f05db77ull, 0xa435cee1fc6ea383ull},
    {400, 0xb70c2f3fda2a249aull, 0xb7db3a8ee37bb5feull, 0x21144817e4fb605eull, 0x4105dd5c348f8082ull},
    {500, 0x50574e46c5249fefull, 0x7ea24e9fcdabee4bull, 0x4b1eec5828898584ull, 0x1b881714536b8b39ull},
    {600, 0x002e67c3c1d21977ull, 0xd9bf72239e2e90fdull, 0x6684d9b2c33fabefull, 0xc595b3d791596fc3ull},
    {700, 0xf5f6212cdea6fea0ull, 0xc24179bf37df0b9aull, 0xf05ee7b422516b1dull, 0x120fe67fae6b93e8ull},
    {800, 0xaeb2e89acd22ef76ull, 0x5106e9e12ea34f51ull, 0x71b73adeb909d65aull, 0x46a7bc374513b583ull},
    {900, 0xe5905c7b9dfd16a3ull, 0xcbb37e4f0be2c175ull, 0xb291e4520dbc43c7ull, 0x53aa45a3cd464ec3ull},
    {1000, 0x0d32eff235e3d569ull, 0xf4499d783c358c43ull, 0x5edcf39e34605d3dull, 0x6c215f485d9848c2ull},
    {1100, 0xc42eea00ecfd86f2ull, 0x21854aa165ad546bull, 0x0e34930f602a5bc6ull, 0x5e90399330035043ull},
    {1200, 0xf68881d5fdd902fbull, 0x0fe1c008f2c9364cull, 0xe2a40a77a787c08dull, 0xeec6089f75ced183ull},
    {1300, 0xe3fa25877688b725ull, 0x033621f64fbeb16eull, 0x5a556ee244433f37ull, 0xd4aee82daf540e02ull},
    {1400, 0xdd5ea623d399f9b6ull, 0xdef92e2f144059ffull, 0x0ebc1dc8c7b6cad4ull, 0x4be8d730c0b5de43ull},
    {1500, 0x2309761e60c7f609ull, 0x8e4bd21ce3933c12ull, 0xe20fc7d6fd188074ull, 0xf69669e15b0ae4c2ull},
    {1600, 0xeda1f948466d5383ull, 0x0927116da03e3a26ull, 0x8feebe8ab8adad7dull, 0x4d6b45b14a7f9302ull},
    {1700, 0xb93fcbd99b54a85bull, 0x97bbdc396ab918b7ull, 0x2c265d4ac8ae480cull, 0xc290b770ceb3c582ull},
    {1800, 0x5b62dd880114f8afull, 0x9ee896f695613111ull, 0x3f2154744091c05aull, 0xea9933cfde0c0b03ull},
    {1900, 0x5998c7cfa18fa9a4ull, 0xc8e290863c01e8ebull, 0xcbf650b8ab236b51ull, 0x9eb52b45a94ab243ull},
    {2000, 0x42827b6b2844df8full, 0x54cb51be31f6c9aaull, 0x13ec9690e8970f0full, 0xd6664bccc8628bc2ull},
};

TEST(IntakeReplay, TablesScreenTonesAndLogsAsTheReferenceEngineLeftThem) {
  constexpr int kBursts = 2000, kEvery = 100;
  const bool record = std::getenv("TROV_RECORD_REPLAY") != nullptr;
  intake_run::Run run(/*logging=*/true, /*drawing=*/true);
  Fnv tones;
  size_t at = 0;
  for (int b = 1; b <= kBursts; ++b) {
    run.Burst();
    for (const Tone& t : run.pf.TakeTones()) {
      tones.Num(t.frequency);
      tones.Num(t.ticks);
    }
    if (b % kEvery != 0) continue;
    const Checkpoint got{b, TablesDigest(run.st), ScreenDigest(run.st.scr()), LogsDigest(run.Dir()), tones.h};
    if (record) {
      std::printf("    {%d, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull},\n",
                  got.burst, got.tables, got.screen, got.logs, got.tones);
      continue;
    }
    ASSERT_LT(at, kExpected.size());
    const Checkpoint& want = kExpected[at++];
    ASSERT_EQ(want.burst, got.burst);
    // the first part to differ is the one to look at; later ones follow from it
    ASSERT_EQ(want.tables, got.tables) << "tables differ after burst " << b;
    ASSERT_EQ(want.screen, got.screen) << "screen differs after burst " << b;
    ASSERT_EQ(want.tones, got.tones) << "tones differ after burst " << b;
    ASSERT_EQ(want.logs, got.logs) << "log files differ after burst " << b;
  }
  if (!record) {
    EXPECT_EQ(at, kExpected.size());
  }
}

}  // namespace
}  // namespace trov

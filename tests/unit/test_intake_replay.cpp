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

// Recorded from the engine at 8b12e13, and again when information fields of
// up to 256 bytes were let in (the demo's two long lines are texts now; with
// the old limit the new engine gave the digests recorded at 8b12e13); the
// screen digests again once the rows 22 and 24 were written whole and call
// labels were placed where no other label stands.
const std::vector<Checkpoint> kExpected = {
    {100, 0xde60aaf96fa71780ull, 0xbff2dd014f823b2aull, 0x3d3f4ab4a3f38b97ull, 0x9d25ba5cc1d78e82ull},
    {200, 0x5748f95a1e21204full, 0xb9b89625fbf6f21dull, 0x3a431c2753027050ull, 0x37df2bf95f965602ull},
    {300, 0xb962e7ca703dfb6aull, 0xb8fa035a9051f8d9ull, 0x6493824ffa6ec12aull, 0x6207657c07737983ull},
    {400, 0x6cba5610cda8b6a4ull, 0x061692ec024fd8f3ull, 0x357a8594f83ea0b5ull, 0xce68a5ecb14187a8ull},
    {500, 0xa5fbb6301a4dcb70ull, 0xbc92acee97b04e94ull, 0x3e4df8b385d78ed1ull, 0x1897576dcf2c25c3ull},
    {600, 0xe3a0140da59c0d09ull, 0xfcb35977e3907458ull, 0x2243ad382bc537deull, 0x0559dfbb0a912468ull},
    {700, 0x7d9deb36f96398f3ull, 0x8521ac42ee08ef82ull, 0x74f59d7708328399ull, 0x4020eec3a2bafae8ull},
    {800, 0x82f1f14270536a67ull, 0x5588a1db0cc42308ull, 0x64c9eed289101440ull, 0xa1f6fb0effa295b9ull},
    {900, 0x45991877c474265full, 0xf2dbf1afef7c1effull, 0xd3c50a765921c17dull, 0x4b7bf9a6409f0602ull},
    {1000, 0xb931be595272428eull, 0xdf5492d887457245ull, 0x2c7c1e797e8d8e89ull, 0x0d93e428978e4243ull},
    {1100, 0x677c783b15fc77c6ull, 0xdba2c34d64adc528ull, 0xca8be90cd4970556ull, 0x4e29024a85849b02ull},
    {1200, 0x0ed4899a5c076d5eull, 0x1caa24e6a5b0721aull, 0x38ecb22f8338ea32ull, 0x37ef1b800a0db328ull},
    {1300, 0xf1f6e175cc4ded01ull, 0x239b1f096df4100bull, 0xf02491d29a1e7a2bull, 0x8425f71b0b53c643ull},
    {1400, 0x7041802ec6fd78a0ull, 0x5f59f5f7a7395566ull, 0x755e3b2c72828797ull, 0xf0efb5768fa48402ull},
    {1500, 0x6648e33d17cbc9a4ull, 0x3f9cb8b75fe01662ull, 0x6939c647127046fdull, 0x53ef9ce7b6a383f9ull},
    {1600, 0x05320130d6046ee3ull, 0xfd3ed28eb95cd3e6ull, 0xb2fd0b8ac0f73292ull, 0xf97ea68df9cbdce8ull},
    {1700, 0xcbcdf879955dba71ull, 0x3ef0760d14d66aebull, 0x8f9bad4fec1e711aull, 0x6477b6e9c4e49dc3ull},
    {1800, 0x903a7eb49928bda4ull, 0x9ea0b63da00cb9f2ull, 0x2926d43ecca3f884ull, 0x77e78e0b9cfc3528ull},
    {1900, 0x9194dd95f01b7635ull, 0x1900ba9f8dd03e30ull, 0xd58a4c4c34c2f2c8ull, 0x06981d05d7799ab9ull},
    {2000, 0xbd1153d0d7e80f8aull, 0x94421b49df660dcbull, 0x7dadb3197627ae9cull, 0xd09416ecc69c8b02ull},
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

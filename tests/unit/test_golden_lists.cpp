// Pictures of every list screen after an hour of the demo traffic, played
// by the simulated TNC through the whole program.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "core/scenario.h"
#include "core/station.h"
#include "golden.h"
#include "lists/lists.h"
#include "map/catalog.h"
#include "map/draw.h"
#include "map/plot.h"
#include "platform/serial.h"
#include "support.h"

namespace trov {
namespace {

namespace fs = std::filesystem;
using testing::ExpectPicture;

// One station that has heard the demo hour, shared by the pictures.
class GoldenLists : public ::testing::Test {
 protected:
  // Runs once for the whole suite, not once per test, so each picture starts from the state the
  // tests before it left in the station. A failed assertion here returns early and skips the steps
  // after it.
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    // The station works on a copy, so what a run writes to its data directory stays out of the
    // source tree.
    fs::copy(fs::path(TROV_SOURCE_DIR) / "tests" / "scenarios" / "lists_demo.d", dir_->path(),
             fs::copy_options::recursive);
    pf_ = new HeadlessPlatform(dir_->path());
    Options o;
    o.dataDir = dir_->path();
    st_ = new Station(*pf_, o);
    std::vector<ScriptCommand> script;
    std::string error;
    // 3700 is the demo hour, 3600 seconds, with 100 to spare.
    ASSERT_TRUE(ParseScript("clock 2026-12-23 12:00:00\nrun 3700\n", &script, &error)) << error;
    std::ostringstream out;
    ScenarioRunner runner(*pf_, script, out);
    Platform& pf = *pf_;
    const std::string sim = "sim:" + dir_->path() + "/traffic.txt";
    // The opener is kept beyond this function: it refers to the platform object itself, which
    // lives until teardown, but must copy the local path.
    st_->tncPort.Configure(
        pf_,
        [&pf, sim](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
          return OpenSerialSpec(sim, baud, buf, pf.clock(), e);
        },
        nullptr);
    auto inst = runner.InstPipe();
    st_->instPort.Configure(pf_, [inst](const std::string&, int, size_t, std::string*) { return inst; },
                            nullptr);
    const int code = runner.Run(*st_);
    ASSERT_EQ(code, 0) << out.str() << "\n" << st_->scr().RowText(1);
  }
  static void TearDownTestSuite() {
    // Reverse of construction: the station uses the platform, which works in the directory.
    delete st_;
    delete pf_;
    delete dir_;
  }
  Station& st() { return *st_; }

  // Static because gtest builds a new fixture object for each test.
  static testing::TempDir* dir_;
  static HeadlessPlatform* pf_;
  static Station* st_;
};
testing::TempDir* GoldenLists::dir_ = nullptr;
HeadlessPlatform* GoldenLists::pf_ = nullptr;
Station* GoldenLists::st_ = nullptr;

TEST_F(GoldenLists, TheDemoHourFillsEveryTable) {
  // the pictures below are only worth keeping with full tables behind them
  EXPECT_GT(st().t.LCount, 16);
  // PCount is the index of the last record, counted from 0, so more than 16 means at least 18
  // records.
  EXPECT_GT(st().t.PCount, 16);
  EXPECT_GT(st().t.AllCount, 5);
  EXPECT_GE(st().t.HourSlots, 1);
}

TEST_F(GoldenLists, Latest) {
  st().lists.LatestTop = 0;
  st().ui.CommandKey = "L";
  ShowLatest(st());
  ExpectPicture(st().scr(), "list_latest");
}

TEST_F(GoldenLists, LatestSecondPageFullWidth) {
  // Row 16 starts the second page, hence the demand above for LCount over 16.
  st().lists.LatestTop = 16;
  st().ui.CommandKey = ">";
  ShowLatest(st());
  ExpectPicture(st().scr(), "list_latest_long_p2");
}

TEST_F(GoldenLists, PositionsWithMarks) {
  auto& t = st().t;
  st().lists.PosTop = 0;
  // The three marks go on different records, 3, 5 and 6, so none hides another.
  t.TrackIndex = 3;
  t.AlarmIndex = 5;
  t.PFlag[6] = -1;
  ShowPositions(st());
  // the marker on the third row
  MoveMarker(st(), 1);
  MoveMarker(st(), 1);
  MoveMarker(st(), 1);
  ExpectPicture(st().scr(), "list_positions");
  // The station is shared, so the marks must go. The indices take -1 because 0 is a real record.
  t.TrackIndex = t.AlarmIndex = -1;
  t.PFlag[6] = 0;
}

TEST_F(GoldenLists, HeardLog) {
  st().lists.LatestTop = 0;
  ShowHeardLog(st());
  ExpectPicture(st().scr(), "list_heard");
}

TEST_F(GoldenLists, Digipeaters) {
  st().lists.LatestTop = 0;
  ShowDigis(st());
  ExpectPicture(st().scr(), "list_digipeaters");
}

TEST_F(GoldenLists, All) {
  st().lists.Hooked = false;
  ShowAll(st());
  ExpectPicture(st().scr(), "list_all");
}

TEST_F(GoldenLists, OnlyFrom) {
  // FindL leaves its result in LIndex, so it must run before the screen is drawn.
  FindL(st().t, StationKey("W3EDG"));
  ASSERT_GT(st().t.LIndex, 0);
  ShowOnlyFrom(st());
  ExpectPicture(st().scr(), "list_only_from");
}

// The demo hour on the map of the golden catalog at three ranges: every call
// and town name placed where no other label stands.
TEST_F(GoldenLists, DemoHourOnTheMapAt16To64Miles) {
  fs::copy(testing::kGolden / "maps", dir_->path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ReadMapList(st());
  for (float range : {16.0f, 32.0f, 64.0f}) {
    st().view.ViewLat = 38.98f;
    st().view.ViewLon = 76.48f;
    st().view.ViewRange = range;
    ChooseMap(st());
    // as the redraw and the station plot leave it, without the map cursor
    Redraw(st());
    PlotAllStations(st());
    ExpectPicture(st().scr(), "demo_hour_" + std::to_string(static_cast<int>(range)) + "mi");
  }
}

}  // namespace
}  // namespace trov

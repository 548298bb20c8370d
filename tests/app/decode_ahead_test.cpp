// Every scene that is asked for ahead finds each picture its set-up loads
// already decoded: the lists of pictures asked for keep up with the set-ups.
// Over the default data set, each case on a freshly started kit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/startup.h"
#include "battle/battle_scene.h"
#include "events/event_scene.h"
#include "hub/hub_scene.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "screens/prologue.h"
#include "screens/staff_roll.h"
#include "screens/stage_select.h"
#include "screens/title.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"

namespace {

// One scene to check: what labels failures, ask requests the decode ahead, setUp builds the scene,
// and release frees it.
struct Case {
  std::string what;
  std::function<void()> ask, setUp, release;
};

class DecodeAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    // Without a readable KUVA directory in the data set, every case is skipped rather than failed.
    if (access((std::string(ORBELLE_DATA_DIR) + "/KUVA").c_str(), R_OK) != 0) {
      GTEST_SKIP() << "no data set at " << ORBELLE_DATA_DIR;
    }
    // The save file is written into the scratch directory, so test runs never touch a real save.
    ASSERT_TRUE(scratch_.Enter());  // SAVE.SYS lands there
  }
  void TearDown() override {
    // Clears the headless counters and device state before leaving the scratch directory.
    headless::Reset();
    scratch_.Leave();
  }

  // Start, ask ahead, give the worker its time, then set up: nothing may be
  // decoded on the game's thread.
  void Check(const Case& c) {
    // Tags every failure inside this call with the case's name.
    SCOPED_TRACE(c.what);
    // Each case starts from reset counters, a fresh save record, slot 0 and a new start-up, so
    // nothing carries over from the previous case.
    headless::Reset();
    kit::UseHeadlessDevice(true);
    kit::SetDataRoot(ORBELLE_DATA_DIR);
    SaveData = SaveRecord{};
    currentSlot = 0;
    ASSERT_EQ(StartUpGame("ruvemo"), 0);
    c.ask();
    // Waits until the worker has finished the requested decoding; otherwise the set-up could race
    // it and decode pictures itself.
    headless::WaitDecodeAhead();
    const int before = headless::PicturesDecoded();
    const int handedBefore = headless::PicturesHandedOver();
    c.setUp();
    // The number of pictures decoded on the game's thread during set-up must not grow.
    EXPECT_EQ(headless::PicturesDecoded() - before, 0) << "pictures the set-up decoded itself";
    // At least one picture must come from the decode ahead. A set-up that loaded nothing would
    // otherwise pass the check above without testing anything.
    EXPECT_GT(headless::PicturesHandedOver() - handedBefore, 0) << "no picture came decoded ahead";
    c.release();
  }

  kittest::ScratchDir scratch_;
};

TEST_F(DecodeAheadTest, EveryMatchAndEventFindsItsPicturesDecoded) {
  auto battle = std::make_unique<BattleScene>();
  auto event = std::make_unique<EventScene>();
  // Pairs of {stage, round}, copied into stageNo and roundNo before set-up.
  const int matches[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 1}, {4, 4}, {5, 4}, {6, 1}, {7, 1}};
  for (const auto& m : matches) {
    // The lambdas capture the loop's m by reference. This holds because Check runs all three
    // before the iteration ends.
    Check({"match " + std::to_string(m[0]) + "-" + std::to_string(m[1]),
           [&] { DecodeMatchPicturesAhead(m[0], m[1]); },
           [&] {
             stageNo = m[0];
             roundNo = m[1];
             lives = 3;
             // Each match is set up from an all-zero scene, so nothing is left over from the
             // previous case.
             std::memset(battle.get(), 0, sizeof(BattleScene));
             SetUpBattle(*battle);
           },
           [&] { ReleaseBattle(*battle); }});
  }
  // Event numbers whose pictures are requested ahead and then set up through eventNo.
  for (const int e : {1, 2, 4, 6, 7, 12, 23, 31, 35, 36, 37, 47, 57, 67}) {
    Check({"event " + std::to_string(e), [&] { DecodeEventPicturesAhead(e); },
           [&] {
             eventNo = e;
             *event = EventScene{};
             SetUpEventScene(*event);
           },
           [&] { ReleaseEventScene(*event); }});
  }
}

TEST_F(DecodeAheadTest, TheMapTitleHubPrologueAndStaffRollFindTheirPicturesDecoded) {
  auto map = std::make_unique<StageSelectScene>();
  // Pairs of {hub mode, progress}; each progress value is written into SaveData.progress[0] before
  // the map is set up.
  const int modes[][2] = {{HubMode::Story, 0}, {HubMode::Story, 3}, {HubMode::Story, 5},
                          {HubMode::Free, 5},  {HubMode::Ex, 5},    {HubMode::Final, 5}};
  for (const auto& m : modes) {
    Check({"map, mode " + std::to_string(m[0]) + " progress " + std::to_string(m[1]),
           [&] { DecodeMapPicturesAhead(m[0], m[1]); },
           [&] {
             hubMode = m[0];
             SaveData.progress[0] = m[1];
             *map = StageSelectScene{};
             SetUpStageSelect(*map);
           },
           [&] { ReleaseStageSelect(*map); }});
  }
  auto title = std::make_unique<TitleScene>();
  // The assignment resets the scene and returns it, so it is rebuilt and set up in one expression.
  Check({"title", [] { DecodeTitlePicturesAhead(); }, [&] { SetUpTitle(*title = TitleScene{}); },
         [&] { ReleaseTitle(*title); }});
  auto hub = std::make_unique<HubScene>();
  Check({"hub", [] { DecodeHubPicturesAhead(); }, [&] { SetUpHub(*hub = HubScene{}); },
         [&] { ReleaseHub(*hub); }});
  auto prologue = std::make_unique<PrologueScene>();
  Check({"prologue", [] { DecodeProloguePicturesAhead(); }, [&] { SetUpPrologue(*prologue = PrologueScene{}); },
         [&] { ReleasePrologue(*prologue); }});
  auto roll = std::make_unique<StaffRollScene>();
  Check({"staff roll", [] { DecodeStaffRollPicturesAhead(); }, [&] { SetUpStaffRoll(*roll = StaffRollScene{}); },
         [&] { ReleaseStaffRoll(*roll); }});
}

}  // namespace

/*
 * Runs the game's scene loop with fake scenes that follow a script, then checks which scenes ran,
 * which save slots were written and what reached the disk. FakeScene records the current sceneId,
 * applies the next planned step and shows one frame. SetUp clears the plan and hooks onSaveWritten
 * to record each slot. Other tests check the state start-up sets and that a failed kit start
 * returns -1 without writing.
 */
#include <gtest/gtest.h>

#include "app/game_main.h"
#include "app/startup.h"
#include "ui/shell_test_env.h"

namespace {

using shelltest::Exists;
using shelltest::ReadFile;

// Fake scenes that follow a plan: each call takes the next (next sceneId,
// result) pair.
struct Step {
  int32_t nextScene;
  int32_t result;
};
std::vector<Step> plan;
size_t planAt = 0;
std::vector<int32_t> ran;
std::vector<int32_t> saves;

// Records the scene it is called for, then sets sceneId and returns the result from the next
// planned step; once the plan runs out it returns -1.
int32_t FakeScene() {
  ran.push_back(sceneId);
  if (planAt >= plan.size()) return -1;
  const Step step = plan[planAt++];
  sceneId = step.nextScene;
  FlipScreen();  // one frame, so the clock moves
  return step.result;
}

// All eight table entries are the same fake, so only the plan decides which scene follows which.
const SceneFunction kFakes[8] = {FakeScene, FakeScene, FakeScene, FakeScene,
                                 FakeScene, FakeScene, FakeScene, FakeScene};

class SceneLoopTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    plan.clear();
    planAt = 0;
    ran.clear();
    saves.clear();
    // Records each slot the game reports writing, in order; TearDown removes the hook.
    onSaveWritten = [](int32_t slot) { saves.push_back(slot); };
  }
  void TearDown() override {
    onSaveWritten = nullptr;
    ShellTest::TearDown();
  }
};

TEST_F(SceneLoopTest, AutomaticSaveOnlyWhenLeavingScenesThreeToEight) {
  struct Case {
    const char* what;
    int32_t first;
    std::vector<Step> steps;
    std::vector<int32_t> ran;
    std::vector<int32_t> saves;
  };
  // A save follows each scene from 3 to 8 that ends by leaving or quitting. Trace of "a scene run
  // again": the two 4→4 steps write nothing, 4→6 and 6→2 each write slot 2, and quitting from
  // scene 2 writes nothing, giving {2, 2}.
  const Case cases[] = {
      {"quit on the splash", 1, {{1, -1}}, {1}, {}},
      {"quit on the title", 1, {{2, 0}, {2, -1}}, {1, 2}, {}},
      {"quit in the hub", 3, {{3, -1}}, {3}, {2}},
      {"hub to stage map to match, quit", 3, {{4, 0}, {5, 0}, {5, -1}}, {3, 4, 5}, {2, 2, 2}},
      {"a scene run again without a save", 4, {{4, 0}, {4, 0}, {6, 0}, {2, 0}, {2, -1}},
       {4, 4, 4, 6, 2}, {2, 2}},
      {"staff roll back to the splash", 8, {{1, 0}, {1, -1}}, {8, 1}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Reset();
    kit::UseHeadlessDevice(true);
    kit::SetStartTime(KitDateTime{2026, 3, 4, 5, 6, 7});
    unlink("SAVE.SYS");
    ASSERT_EQ(StartUpGame(ORBELLE_ARCHIVE_KEY), 0);
    EXPECT_EQ(sceneId, 1);
    sceneId = c.first;
    currentSlot = 2;
    // An old stamp, so a 2026 year read back from disk shows the save stamped it again.
    SaveData.savedAt[2] = DateTime{2000, 1, 1, 0, 0, 0};
    plan = c.steps;
    planAt = 0;
    ran.clear();
    saves.clear();
    EXPECT_EQ(RunSceneLoop(kFakes), -1);
    EXPECT_EQ(sceneLoopResult, -1);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(saves, c.saves);
    // SAVE.SYS was unlinked before start-up, so the file exists only if a save happened.
    EXPECT_EQ(Exists("SAVE.SYS"), !c.saves.empty());
    if (!c.saves.empty()) {
      SaveRecord onDisk{};
      DecodeSave(ReadFile("SAVE.SYS").data(), onDisk);
      EXPECT_EQ(onDisk.savedAt[2].year, 2026);  // stamped when the scene returned
      EXPECT_EQ(onDisk.savedAt[2].minute, 6);
      EXPECT_EQ(onDisk.checksum, SaveChecksum(onDisk));
    }
    KitEnd();
  }
}

TEST_F(SceneLoopTest, UnknownSceneEndsTheLoop) {
  ASSERT_EQ(StartUpGame(ORBELLE_ARCHIVE_KEY), 0);
  sceneId = 3;
  plan = {{9, 0}};
  EXPECT_EQ(RunSceneLoop(kFakes), -1);
  EXPECT_EQ(ran, (std::vector<int32_t>{3}));
  // Scene 9 has no entry in the eight-entry table, yet leaving scene 3 still saves once, to slot
  // 0, because this test never sets currentSlot.
  EXPECT_EQ(saves, (std::vector<int32_t>{0}));
}

TEST_F(SceneLoopTest, StartUpSetsTheSharedState) {
  // Nines first, so each expected value below shows StartUpGame set it.
  stageNo = roundNo = eventNo = lives = hubMode = 9;
  ASSERT_EQ(StartUpGame(ORBELLE_ARCHIVE_KEY), 0);
  EXPECT_EQ(sceneId, 1);
  EXPECT_EQ(stageNo, 1);
  EXPECT_EQ(roundNo, 1);
  EXPECT_EQ(eventNo, 1);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(hubMode, 0);
  const int32_t sizes[8] = {12, 14, 16, 28, 40, 52, 14, 28};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(fontSize[i], sizes[i]);
    EXPECT_GT(fontHandle[i], 0);
  }
  // The seed is the plain sum of the date and time: 2026+3+4+5+6+7.
  std::vector<int> fromStartUp, fromSum;
  for (int i = 0; i < 8; ++i) fromStartUp.push_back(Random(1000));
  SeedRandom(2026 + 3 + 4 + 5 + 6 + 7);
  for (int i = 0; i < 8; ++i) fromSum.push_back(Random(1000));
  EXPECT_EQ(fromStartUp, fromSum);
}

// The kit cannot start (no usable video driver): -1, nothing shown, the save
// file as it was.
TEST_F(SceneLoopTest, KitFailureEndsAtOnceWithoutWriting) {
  SaveRecord s{};
  WriteSave(s, 3);
  const std::vector<uint8_t> before = ReadFile("SAVE.SYS");
  saves.clear();
  // Without the headless device the kit tries a real video driver, and the unknown driver name
  // makes it fail; the variable is restored afterwards.
  kit::UseHeadlessDevice(false);
  const char* old = getenv("SDL_VIDEODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  headless::ClearTrace();
  EXPECT_EQ(GameMain(), -1);
  if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  kit::UseHeadlessDevice(true);
  EXPECT_EQ(ReadFile("SAVE.SYS"), before);
  EXPECT_TRUE(saves.empty());
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

/*
 * Implements the BattleKitTest fixture. SetUp enters a scratch folder and writes the effects and
 * placeholder music into it, then starts the headless kit, sound effects and save slot 0, in that
 * order. TearDown releases any battle that was set up and checks that no images are still live.
 * Enter resets the global game state and zero-fills a reused BattleScene before SetUpBattle runs.
 * Step keeps StepBattle's result, and RunToExit and StepUntil read a nonzero result as the scene
 * leaving, while the input helpers wrap headless events around Step calls.
 */
#include "battle_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace fs = std::filesystem;

void BattleKitTest::SetUp() {
  ASSERT_TRUE(scratch_.Enter());
  root_ = scratch_.path();
  kittest::WriteEffects(root_, 1470);  // 4 frames of sound each
  // Any bytes serve as music for the headless device.
  for (const char* name : {"bgm03.mp3", "bgm07.mp3", "bgm08.mp3", "bgm09.mp3", "bgm10.mp3",
                           "bgm11.mp3", "bgm13.mp3"}) {
    kittest::WriteDataFile(root_, std::string("KUVA/BGM/") + name, "ID3");
  }
  // The headless device is reset and pointed at the scratch folder, with a fixed start time,
  // before KitInit, so the kit starts against those settings.
  headless::Reset();
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(root_.c_str());
  kit::SetStartTime({2026, 1, 1, 12, 0, 0});
  ASSERT_EQ(KitInit(), 0);
  ResetInput();
  LoadSoundEffects();
  InitSave();
  // Slot 0 is marked used and selected, so code that reads the current slot's save data, such as
  // Enter's difficulty, sees slot 0.
  SaveData.slotUsed[0] = 1;
  currentSlot = 0;
  headless::Apply(headless::MouseMove, 427, 470);
}

void BattleKitTest::TearDown() {
  // Releases only when Enter set a scene up, since scene_ may be null.
  if (sceneSetUp_) ReleaseBattle(*scene_);
  // Checked after the battle is released and before KitEnd, so any image still live here was left
  // behind by the scene or the test.
  EXPECT_EQ(headless::LiveImages(), 0);
  KitEnd();
  headless::Reset();
  currentSlot = 0;
  scratch_.Leave();
}

BattleScene& BattleKitTest::Enter(int32_t stage, int32_t round, int32_t difficulty, int32_t lifeCount,
                                  int32_t seed) {
  // A second Enter in one test releases the earlier battle first.
  if (sceneSetUp_) ReleaseBattle(*scene_);
  stageNo = stage;
  roundNo = round;
  lives = lifeCount;
  sceneId = 5;
  eventNo = 0;
  SaveData.difficulty[0] = difficulty;
  // Game state and the seed are set before SetUpBattle so that setup reads them.
  SeedRandom(seed);
  if (!scene_) scene_ = std::make_unique<BattleScene>();
  // The scene is allocated once and then zero-filled on every Enter, so each round starts from an
  // all-zero record whatever the last one left.
  std::memset(scene_.get(), 0, sizeof(BattleScene));
  SetUpBattle(*scene_);
  sceneSetUp_ = true;
  return *scene_;
}

void BattleKitTest::RunToPlay() {
  // At most 1000 frames, after which the assert fails the test if Play was never reached.
  StepUntil([&] { return scene_->matchState == MatchState::Play; }, 1000);
  ASSERT_EQ(scene_->matchState, MatchState::Play);
}

int32_t BattleKitTest::Step() {
  // Kept so RunToExit can return the value that made it stop.
  lastResult_ = static_cast<int32_t>(StepBattle(*scene_));
  return lastResult_;
}

int32_t BattleKitTest::RunToExit(int limit) {
  for (int i = 0; i < limit; ++i) {
    if (Step() != 0) return lastResult_;
  }
  // Running out of frames records a failure and returns 0, the value StepBattle gives while the
  // scene stays.
  ADD_FAILURE() << "the round did not leave";
  return 0;
}

int32_t BattleKitTest::TapKey(int key) {
  // The key is down for exactly one Step, so the scene sees a one-frame press.
  headless::Apply(headless::KeyDown, key);
  const int32_t r = Step();
  headless::Apply(headless::KeyUp, key);
  return r;
}

void BattleKitTest::OpenMenu() {
  headless::Apply(headless::MouseDown, 2);
  Step();
  headless::Apply(headless::MouseUp, 2);
  Step();
  Step();
}

void BattleKitTest::ClickAt(int x, int y) {
  headless::Apply(headless::MouseMove, x, y);
  headless::Apply(headless::MouseDown, 1);
  Step();
  // No Step follows the release, so the next Step sees the button up.
  headless::Apply(headless::MouseUp, 1);
}

std::vector<int> BattleKitTest::EffectsPlayed() { return kittest::EffectsPlayed(); }

std::vector<std::string> BattleKitTest::MusicStarted() {
  std::vector<std::string> names;
  // Only MusicStart entries are kept, in trace order.
  for (const headless::TraceEntry& e : headless::Trace())
    if (e.kind == headless::TraceKind::MusicStart) names.push_back(e.path);
  return names;
}

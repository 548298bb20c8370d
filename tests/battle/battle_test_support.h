// A headless kit over a temporary data folder (also the working directory)
// holding the 24 effects as short WAVs and nothing else, and a battle scene
// record driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "platform/kit.h"
#include "support/kit_fixture.h"

class BattleKitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets GameState and the slot's difficulty, seeds the random numbers and
  // sets the scene up.
  BattleScene& Enter(int32_t stage, int32_t round, int32_t difficulty = 1, int32_t lives = 3,
                     int32_t seed = 1);
  // Steps until the first running frame of Play is next.
  void RunToPlay();
  int32_t Step();
  template <typename Pred>
  bool StepUntil(Pred done, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (Step() != 0) return done();
    }
    return done();
  }
  // Steps until the scene leaves; returns the StepBattle result.
  int32_t RunToExit(int limit = 20000);
  // A key held for one frame and released after it.
  int32_t TapKey(int key);
  // Right click: the system menu opens two frames after the button went down.
  void OpenMenu();
  // Left click at (x, y), down for one frame.
  void ClickAt(int x, int y);

  static std::vector<int> EffectsPlayed();
  static std::vector<std::string> MusicStarted();

  std::unique_ptr<BattleScene> scene_;
  bool sceneSetUp_ = false;
  int32_t lastResult_ = 0;
  kittest::ScratchDir scratch_;
  std::string root_;  // scratch_.path()
};

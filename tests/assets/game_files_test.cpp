// The game's own tables against the generated data set: every match of the
// stage table and every reaction of the characters beside the field loads
// all of its pictures, music and effects. The game code names the files
// itself, so there is no second list to keep in step.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_character.h"
#include "battle/battle_scene.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/fonts.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace {

// Data files that failed to load, leaving out the empty names with which the
// game clears a picture on purpose (the path is only a folder).
std::set<std::string> Missing() {
  std::set<std::string> out;
  for (const headless::TraceEntry& e : headless::Trace()) {
    if (e.kind != headless::TraceKind::Missing) continue;
    if (!e.path.empty() && e.path.back() == '\\') continue;
    out.insert(e.text);
  }
  return out;
}

struct GameFiles : ::testing::Test {
  void SetUp() override {
    headless::Reset();
    kit::UseHeadlessDevice(true);
    kit::SetDataRoot(ORBELLE_DATA_DIR);
    ASSERT_EQ(KitInit(), 0);
    CreateSharedFonts();
    LoadSoundEffects();
    InitSave();
    SaveData.slotUsed[0] = 1;
    currentSlot = 0;
    ResetInput();
  }
  void TearDown() override { headless::Reset(); }
};

TEST_F(GameFiles, EveryMatchOfTheStageTableFindsItsFiles) {
  const int32_t rounds[] = {4, 4, 4, 4, 4, 1, 1};
  for (int32_t stage = 1; stage <= 7; ++stage) {
    for (int32_t round = 1; round <= rounds[stage - 1]; ++round) {
      stageNo = stage;
      roundNo = round;
      lives = 3;
      SaveData.difficulty[0] = 3;  // the most UFOs at once
      SaveData.progress[0] = 6;
      headless::ClearTrace();
      auto scene = std::make_unique<BattleScene>();
      SetUpBattle(*scene);
      // Through the banner into play, a reveal (cut-in) and the end of the match.
      for (int i = 0; i < 600; ++i) {
        if (i == 400) headless::Apply(headless::KeyDown, KEY_C);
        if (i == 401) headless::Apply(headless::KeyUp, KEY_C);
        if (i == 550) scene->gauges.opponentGauge = 0;
        if (StepBattle(*scene) != StepResult::Continue) break;
      }
      ReleaseBattle(*scene);
      EXPECT_EQ(Missing(), std::set<std::string>{}) << "stage " << stage << " match " << round;
    }
  }
}

TEST_F(GameFiles, EveryReactionShowsPicturesThatExist) {
  for (int32_t side = 0; side <= 9; ++side) {  // 0: the companion, else the opponent's id
    for (ReactionCode code = 1; code <= 7; ++code) {
      headless::ClearTrace();
      BattleCharacter c;
      if (side == 0) {
        InitCompanionCharacter(c);
        CompanionReact(c, code);
      } else {
        InitOpponentCharacter(c);
        c.characterId = side;
        SetOpponentPicture(side - 1, c);
        OpponentReact(c, code);
      }
      // Hold, back to the rest picture, close.
      const int32_t frames = code >= 6 ? 6020 : 200;
      for (int i = 0; i < frames; ++i) side == 0 ? CompanionReact(c, 0) : OpponentReact(c, 0);
      EXPECT_EQ(c.reactionState, 0);
      ReleaseBattleCharacter(c);
      EXPECT_EQ(Missing(), std::set<std::string>{}) << "side " << side << " code " << code;
    }
  }
}

}  // namespace

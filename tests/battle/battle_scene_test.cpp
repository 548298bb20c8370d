/*
 * Battle scene tests built on the BattleKitTest fixture: Enter(stage, round, difficulty[, lives])
 * hands back the live scene, RunToPlay gets it past the intro, and Step advances one frame, while
 * TapKey, ClickAt and OpenMenu feed input between frames. Checks read scene fields directly and
 * read the headless trace through MusicStarted and EffectsPlayed, which is why most checks clear
 * the trace first. The global stage, round, scene, event and lives numbers are read after an exit,
 * and DecideMatch is also called alone on a zeroed scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battle_test_support.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "words/phrase.h"

namespace {

// Linear search, used here on the list of played sound effect numbers.
bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Walks every stage-table row at each difficulty and checks the music, opponent, gauges, word set,
// racket, walls and UFO pacing that the setup produced.
TEST_F(BattleKitTest, EveryStageTableRowSetsUpItsField) {
  struct Row {
    int32_t stage, round;
    const char* music;
    int32_t character;
    int32_t mode;  // -1: no opponent racket
    // One racket step per difficulty 0 to 3; left empty for rows with no opponent racket.
    double steps[4];
    int32_t wordSet, gauge;
    // Wall positions as (x, y), at most four; any slot past the list must stay inactive.
    std::vector<std::pair<int32_t, int32_t>> walls;
  } rows[] = {
      {1, 1, "bgm07.mp3", 8, -1, {}, 0, 1000, {}},
      {1, 2, "bgm07.mp3", 9, -1, {}, 0, 1000, {{689, 65}}},
      {1, 3, "bgm07.mp3", 8, -1, {}, 0, 1000, {{689, 415}}},
      {1, 4, "bgm08.mp3", 1, OpponentMode::Patrol, {3, 5, 7, 9}, 1, 3000, {}},
      {2, 1, "bgm07.mp3", 9, -1, {}, 0, 1500, {}},
      {2, 2, "bgm07.mp3", 8, -1, {}, 0, 1500, {{465, 240}}},
      {2, 3, "bgm07.mp3", 9, -1, {}, 0, 1500, {{689, 240}}},
      {2, 4, "bgm09.mp3", 2, OpponentMode::Chase, {0.25, 0.5, 0.75, 1.0}, 2, 4000, {}},
      {3, 1, "bgm07.mp3", 8, -1, {}, 0, 2000, {{689, 65}, {689, 115}}},
      {3, 2, "bgm07.mp3", 9, -1, {}, 0, 2000, {{465, 215}, {465, 265}}},
      {3, 3, "bgm07.mp3", 8, -1, {}, 0, 2000, {{689, 415}, {689, 365}}},
      {3, 4, "bgm10.mp3", 3, OpponentMode::Chase, {0.5, 1.0, 1.5, 2.0}, 3, 5000, {}},
      {4, 1, "bgm13.mp3", 9, -1, {}, 0, 2500, {{689, 65}, {689, 415}}},
      {4, 2, "bgm13.mp3", 8, -1, {}, 0, 2500, {{689, 65}, {689, 115}, {689, 165}, {689, 215}}},
      {4, 3, "bgm13.mp3", 9, -1, {}, 0, 2500, {{689, 215}, {689, 265}}},
      {4, 4, "bgm11.mp3", 4, OpponentMode::Intercept, {0.5, 1.0, 1.5, 2.0}, 4, 5000, {}},
      {5, 1, "bgm13.mp3", 8, -1, {}, 0, 3000, {{689, 415}, {689, 365}, {689, 315}, {689, 265}}},
      {5, 2, "bgm13.mp3", 9, -1, {}, 0, 3000, {{689, 65}, {689, 115}, {689, 415}, {689, 365}}},
      {5, 3, "bgm13.mp3", 8, -1, {}, 0, 3000, {{689, 165}, {689, 315}, {689, 65}, {689, 415}}},
      {5, 4, "bgm03.mp3", 5, OpponentMode::Intercept, {0.75, 1.5, 2.25, 3.0}, 5, 6000, {}},
      {6, 1, "bgm03.mp3", 6, OpponentMode::Intercept, {0.75, 1.5, 2.25, 3.0}, 6, 7000, {}},
      {7, 1, "bgm03.mp3", 7, OpponentMode::Intercept, {1, 2, 3, 4}, 7, 9999, {}},
  };
  for (const Row& row : rows) {
    for (int32_t d = 0; d < 4; ++d) {
      // Rows without an opponent racket are checked only at difficulty 0, so their empty steps are
      // never read.
      if (row.mode < 0 && d > 0) break;
      // Cleared before Enter so that the last music started is this row's track and the effects
      // list holds only setup sounds.
      headless::ClearTrace();
      BattleScene& s = Enter(row.stage, row.round, d);
      SCOPED_TRACE(::testing::Message() << "stage " << row.stage << "-" << row.round << " d " << d);
      ASSERT_FALSE(MusicStarted().empty());
      EXPECT_EQ(MusicStarted().back(), std::string("KUVA\\BGM\\") + row.music);
      EXPECT_EQ(s.opponent.characterId, row.character);
      EXPECT_EQ(s.gauges.opponentGauge, row.gauge);
      EXPECT_EQ(s.gauges.playerGauge, 4000);
      EXPECT_EQ(s.launcher.wordSet, row.wordSet);
      EXPECT_EQ(s.opponentPresent, row.mode >= 0 ? 1 : 0);
      if (row.mode >= 0) {
        EXPECT_EQ(s.ai.mode, row.mode);
        EXPECT_DOUBLE_EQ(s.opponentRacket.step, row.steps[d]);
        EXPECT_EQ(s.opponentRacket.sprite.x, 604);
        EXPECT_EQ(s.opponentRacket.sprite.y, 260);
      } else {
        // With no opponent the racket keeps step 4.0 and is parked at (-500, -500), off the field.
        EXPECT_EQ(s.opponentRacket.step, 4.0);
        EXPECT_EQ(s.opponentRacket.sprite.x, -500);
        EXPECT_EQ(s.opponentRacket.sprite.y, -500);
      }
      for (size_t i = 0; i < 4; ++i) {
        const bool placed = i < row.walls.size();
        EXPECT_EQ(s.walls[i].active, placed ? 1 : 0);
        if (placed) {
          EXPECT_EQ(s.walls[i].sprite.x, row.walls[i].first);
          EXPECT_EQ(s.walls[i].sprite.y, row.walls[i].second);
        }
      }
      EXPECT_EQ(s.maxUfos, d + 1);
      EXPECT_EQ(s.activeUfos, d + 1);
      // Difficulty d allows d + 1 UFOs; the first interval is 10800 at d 0, else 240 / d: 240, 120
      // and 80 frames for d 1, 2 and 3.
      EXPECT_EQ(s.launchTimer, d == 0 ? 10800 : 240 / d);
      EXPECT_EQ(s.playerRacket.sprite.x, 250);
      // 10800 frames, which the board shows as 180 because it divides by 60.
      EXPECT_EQ(s.wordBar.timeLeft, 10800);
      // The first launches are silent.
      EXPECT_FALSE(Has(EffectsPlayed(), 15));
    }
  }
}

// On stage 7 the reveal never charges, even after 400 frames of play, and a C press with five
// charges set by hand spends none and asks for no cut-in.
TEST_F(BattleKitTest, LastStageShowsEveryWordAndHasNoRevealOrCharges) {
  BattleScene& s = Enter(7, 1, 1);
  EXPECT_LE(s.companion.sprite.image, 0);  // nothing is drawn for her
  for (const Ufo& u : s.ufos) EXPECT_EQ(u.alwaysShown, 1);
  RunToPlay();
  for (int i = 0; i < 400; ++i) Step();
  EXPECT_EQ(s.spCounter.charge, 0);
  s.spCounter.charge = 5;
  headless::ClearTrace();
  TapKey(KEY_C);
  EXPECT_EQ(s.spCounter.charge, 5);
  EXPECT_EQ(s.pendingPhrase, 0);
  for (const Ufo& u : s.ufos) EXPECT_EQ(u.revealFlag, 0);
}

// The fade-in takes 64 frames and the intro 180, with effect 9 first heard on intro frame 121; the
// clock and the UFOs only move from the first play frame.
TEST_F(BattleKitTest, IntroTimingBannerAndBoard) {
  BattleScene& s = Enter(1, 1, 1, 3);
  EXPECT_STREQ(s.banner.title, "Stage 1-1");
  EXPECT_EQ(s.livesIcon.livesShown, 3);
  int frame = 0;
  while (s.matchState == MatchState::FadeIn) {
    Step();
    ++frame;
  }
  EXPECT_EQ(frame, 64);
  EXPECT_EQ(s.frame.fade.sprite.alpha, 0);
  headless::ClearTrace();
  int introFrame = 0, startSound = 0;
  while (s.matchState == MatchState::Intro) {
    Step();
    ++introFrame;
    if (startSound == 0 && Has(EffectsPlayed(), 9)) startSound = introFrame;
  }
  EXPECT_EQ(introFrame, 180);
  EXPECT_EQ(startSound, 121);
  // Nothing ran during the intro: the board still reads 180.
  EXPECT_EQ(s.wordBar.timeLeft / 60, 180);
  EXPECT_EQ(s.ufos[1].active, 1);
  EXPECT_EQ(s.ufos[0].sprite.x, 427);
  Step();
  // 10800 - 1 = 10799, and 10799 / 60 is 179 in integer division.
  EXPECT_EQ(s.wordBar.timeLeft, 10799);
  EXPECT_EQ(s.wordBar.timeLeft / 60, 179);
  EXPECT_NE(s.ufos[0].sprite.x, 427);
}

// Decision rules from the table: an empty player gauge loses even when the opponent's is empty
// too, and a time-up with equal gauges is a loss. A time-up is won only with the higher gauge, and
// that always marks wonOnTime, even when the opponent's gauge is already empty.
TEST_F(BattleKitTest, DecisionOrder) {
  struct Case {
    int32_t player, opponent;
    bool timeUp;
    MatchState state;
    uint8_t wonOnTime;
  } cases[] = {
      {0, 500, false, MatchState::LoseWait, 0},
      {500, 0, false, MatchState::WinWait, 0},
      {0, 0, false, MatchState::LoseWait, 0},
      {500, 500, false, MatchState::Play, 0},
      {500, 500, true, MatchState::LoseWait, 0},
      {500, 499, true, MatchState::WinWait, 1},
      {500, 0, true, MatchState::WinWait, 1},   // time up overrides: won on time
      {0, 100, true, MatchState::LoseWait, 0},
  };
  for (const Case& c : cases) {
    BattleScene s;
    // Zeroed so that only the fields set below can steer DecideMatch.
    std::memset(&s, 0, sizeof s);
    s.matchState = MatchState::Play;
    s.gauges.playerGauge = c.player;
    s.gauges.opponentGauge = c.opponent;
    s.timeUp = c.timeUp;
    DecideMatch(s);
    EXPECT_EQ(s.matchState, c.state) << c.player << " " << c.opponent << " " << c.timeUp;
    EXPECT_EQ(s.wonOnTime, c.wonOnTime);
    if (c.state != MatchState::Play) {
      // Each decision waits 120 frames, and both characters get reaction 6 on a win or 7 on a
      // loss.
      EXPECT_EQ(s.stateTimer, 120);
      EXPECT_EQ(s.companionReaction, c.state == MatchState::WinWait ? 6 : 7);
      EXPECT_EQ(s.opponentReaction, s.companionReaction);
    }
  }
}

// Stage 4-4: words 12, 10 and 11 in the bar make a phrase that Z fires, playing effect 21 and
// emptying the opponent gauge, yet the match is judged only when its cut-in ends.
TEST_F(BattleKitTest, APhraseThatEmptiesTheGaugeIsJudgedAfterItsCutIn) {
  BattleScene& s = Enter(4, 4, 1);
  RunToPlay();
  Step();
  for (WordId w : {12, 10, 11}) PushWord(s.wordBar.slots, w);
  headless::ClearTrace();
  TapKey(KEY_Z);
  EXPECT_TRUE(Has(EffectsPlayed(), 21));
  EXPECT_EQ(s.gauges.opponentGauge, 0);
  EXPECT_EQ(s.pendingPhrase, 137);
  EXPECT_EQ(s.matchState, MatchState::Play);
  const int32_t timer = s.wordBar.timeLeft;
  int frames = 0;
  while (s.matchState == MatchState::Play && frames < 1000) {
    Step();
    ++frames;
  }
  // 202 frames pass before the decision, and the clock drops by only one of them.
  EXPECT_EQ(frames, 202);
  EXPECT_EQ(s.matchState, MatchState::WinWait);
  EXPECT_EQ(s.phraseEventFlag, 1);
  // The match stood still during the answer; only its last frame ran.
  EXPECT_EQ(s.wordBar.timeLeft, timer - 1);
}

// Stage 2-4 at difficulty 1: X adds a UFO at once, taking two active to three with effect 15.
TEST_F(BattleKitTest, ZCAndXFramesAndTheRevealAbility) {
  BattleScene& s = Enter(2, 4, 1);
  RunToPlay();
  Step();
  EXPECT_EQ(s.activeUfos, 2);
  // X launches at once, with its sound.
  headless::ClearTrace();
  TapKey(KEY_X);
  EXPECT_EQ(s.activeUfos, 3);
  EXPECT_TRUE(Has(EffectsPlayed(), 15));
  // C without charges does nothing, but still blocks the launch of its frame.
  s.launchTimer = 0;
  s.activeUfos = 1;  // let the countdown run
  TapKey(KEY_C);
  EXPECT_EQ(s.activeUfos, 1);
  EXPECT_EQ(s.pendingPhrase, 0);
  // Z with nothing to fire also holds back the launch in its frame; the next plain Step launches.
  TapKey(KEY_Z);
  EXPECT_EQ(s.activeUfos, 1);
  Step();
  EXPECT_EQ(s.activeUfos, 2);
  // With three charges C reveals every word for 600 frames and asks for
  // the generic cut-in.
  s.spCounter.charge = 4;
  TapKey(KEY_C);
  EXPECT_EQ(s.spCounter.charge, 1);
  EXPECT_EQ(s.pendingPhrase, 1);
  for (const Ufo& u : s.ufos) {
    EXPECT_EQ(u.revealFlag, 1);
    EXPECT_EQ(u.revealTimer, 600);
  }
  headless::ClearTrace();
  Step();
  EXPECT_TRUE(Has(EffectsPlayed(), 22));
  EXPECT_EQ(s.cutIn.state, 1);
}

// Two exits in one frame: one past the player's side and one past the opponent's.
TEST_F(BattleKitTest, ExitsOfTheField) {
  BattleScene& s = Enter(1, 1, 1);
  RunToPlay();
  Step();
  s.spCounter.charge = 30;
  // Past the player: the UFO's value comes off the player's gauge.
  Ufo& missed = s.ufos[0];
  missed.word = 48;
  missed.value = 1200;
  s.gauges.playerGauge = 2000;
  // At x 120 moving left with no vertical motion, the UFO leaves the field on the next Step.
  missed.sprite.x = 120;
  missed.dirX = -1;
  missed.dirY = 0;
  Step();
  EXPECT_EQ(s.gauges.playerGauge, 800);
  // The same miss also brings the charge from 30 down to 10 and sets the companion's reaction 4.
  EXPECT_EQ(s.spCounter.charge, 10);
  EXPECT_EQ(s.companionReaction, 4);
  EXPECT_EQ(s.activeUfos, 1);
  // Past the opponent: the word goes into the bar.
  Ufo& passed = s.ufos[1];
  // At x 730 moving right, this one leaves past the opponent in the next Step.
  passed.sprite.x = 730;
  passed.word = 19;
  passed.dirX = 1;
  passed.dirY = 0;
  const int32_t gaugeBefore = s.gauges.playerGauge;
  Step();
  EXPECT_EQ(s.wordBar.slots[0], 19);
  EXPECT_EQ(s.gauges.playerGauge, gaugeBefore);
  // Both left the field: one is refilled in the same frame; the other comes
  // after the interval.
  EXPECT_EQ(s.activeUfos, 1);
  EXPECT_EQ(s.ufos[2].active, 1);
  EXPECT_EQ(s.ufos[0].exitState, 1);
}

// Difficulty 0 runs one UFO; when it leaves, ufos[1] enters in that same frame at the start x of
// 427.
TEST_F(BattleKitTest, EasyRefillsInTheFrameTheUfoLeaves) {
  BattleScene& s = Enter(1, 1, 0);
  RunToPlay();
  Step();
  EXPECT_EQ(s.activeUfos, 1);
  s.ufos[0].sprite.x = 120;
  s.ufos[0].dirX = -1;
  s.ufos[0].dirY = 0;
  Step();
  EXPECT_EQ(s.activeUfos, 1);
  EXPECT_EQ(s.ufos[1].active, 1);
  EXPECT_EQ(s.ufos[1].sprite.x, 427);
}

// Stage 3-1 at difficulty 2: with the menu open for 60 frames the clock and a flying UFO stand
// still, but a UFO already leaving finishes its exit and returns to 427, inactive.
TEST_F(BattleKitTest, TheMenuFreezesPlayButFadesGoOn) {
  BattleScene& s = Enter(3, 1, 2);
  RunToPlay();
  for (int i = 0; i < 30; ++i) Step();
  // One UFO is leaving the field.
  s.ufos[0].sprite.x = 120;
  s.ufos[0].dirX = -1;
  s.ufos[0].dirY = 0;
  Step();
  ASSERT_EQ(s.ufos[0].exitState, 1);
  OpenMenu();
  ASSERT_EQ(s.frame.overlay, Overlay::SystemMenu);
  const int32_t timer = s.wordBar.timeLeft;
  const int32_t x1 = s.ufos[1].sprite.x, y1 = s.ufos[1].sprite.y;
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(s.wordBar.timeLeft, timer);
  EXPECT_EQ(s.ufos[1].sprite.x, x1);
  EXPECT_EQ(s.ufos[1].sprite.y, y1);
  EXPECT_EQ(s.ufos[0].active, 0);
  EXPECT_EQ(s.ufos[0].sprite.x, 427);
}

// A win that reaches its fade-out behind the open menu still exits, to scene 5 and round 3.
TEST_F(BattleKitTest, ARoundEndsUnderTheMenu) {
  BattleScene& s = Enter(3, 2, 1);
  RunToPlay();
  s.gauges.opponentGauge = 0;
  StepUntil([&] { return s.matchState == MatchState::WinFadeOut; });
  OpenMenu();
  ASSERT_EQ(s.frame.overlay, Overlay::SystemMenu);
  EXPECT_EQ(RunToExit(100), 1);
  EXPECT_EQ(roundNo, 3);
  EXPECT_EQ(sceneId, 5);
}

// The deciding frame, 120 frames of wait, 240 more and the 64-frame fade pass before the exit. The
// row then sets scene, stage, round, event and lives. For example, 3-3 won gives scene 6, round 4
// and event 3; 5-3 lost with two lives gives scene 5, the same round and one life.
TEST_F(BattleKitTest, ExitTable) {
  struct Case {
    int32_t stage, round;
    bool win;
    int32_t livesBefore;
    uint8_t flag, onTime;
    int32_t sceneAfter, stageAfter, roundAfter, eventAfter, livesAfter;
  } cases[] = {
      {6, 1, true, 3, 0, 0, 6, 6, 1, 36, 3},
      {7, 1, true, 3, 1, 0, 6, 7, 1, 37, 3},
      {7, 1, true, 3, 0, 0, 6, 7, 1, 47, 3},
      {3, 1, true, 3, 0, 0, 5, 3, 2, 0, 3},
      {3, 2, true, 3, 0, 0, 5, 3, 3, 0, 3},
      {3, 3, true, 3, 0, 0, 6, 3, 4, 3, 3},
      {1, 4, true, 3, 1, 1, 6, 1, 1, 31, 3},
      {2, 4, true, 3, 1, 1, 6, 2, 1, 12, 3},
      {4, 4, true, 3, 1, 0, 6, 4, 1, 24, 3},
      {5, 4, true, 3, 0, 0, 6, 5, 1, 35, 3},
      {2, 1, false, 1, 0, 0, 6, 2, 1, 7, 0},
      {7, 1, false, 1, 0, 0, 6, 7, 1, 67, 0},
      {5, 3, false, 2, 0, 0, 5, 5, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stage << "-" << c.round << (c.win ? " won" : " lost"));
    BattleScene& s = Enter(c.stage, c.round, 1, c.livesBefore);
    RunToPlay();
    s.phraseEventFlag = c.flag;
    // A clock of 1 runs out on the next frame while the player's 4000 outweighs the opponent's
    // 100, so the match is won on time.
    if (c.onTime) {
      s.wordBar.timeLeft = 1;
      s.gauges.opponentGauge = 100;
    } else {
      (c.win ? s.gauges.opponentGauge : s.gauges.playerGauge) = 0;
    }
    // Step returns 0 while the scene keeps running; the 2000 cap ends the loop if it never exits.
    int frames = 0;
    while (Step() == 0 && frames < 2000) ++frames;
    // 120 + 240 frames and the 64 of the fade, after the deciding frame.
    EXPECT_EQ(frames, 1 + 120 + 240 + 64);
    EXPECT_EQ(sceneId, c.sceneAfter);
    EXPECT_EQ(stageNo, c.stageAfter);
    EXPECT_EQ(roundNo, c.roundAfter);
    EXPECT_EQ(eventNo, c.eventAfter);
    EXPECT_EQ(lives, c.livesAfter);
    EXPECT_STREQ(s.banner.subtitle, c.win ? "Clear" : "Lose");
  }
}

// The menu's title entry at (427, 235) and "yes" at (370, 275) reach TitleFadeOut in two frames
// and leave for scene 2.
TEST_F(BattleKitTest, ReturnToTitleAndQuit) {
  BattleScene& s = Enter(2, 2, 1);
  RunToPlay();
  OpenMenu();
  ASSERT_EQ(s.frame.overlay, Overlay::SystemMenu);
  ClickAt(427, 235);  // "タイトルに戻る"
  Step();
  ASSERT_EQ(s.frame.overlay, Overlay::TitleDialog);
  ClickAt(370, 275);  // yes
  Step();
  Step();
  EXPECT_EQ(s.matchState, MatchState::TitleFadeOut);
  EXPECT_EQ(RunToExit(100), 1);
  EXPECT_EQ(sceneId, 2);

  Enter(2, 2, 1);
  RunToPlay();
  // Escape held for one frame and released on the next opens the quit dialog; "yes" there makes
  // Step return -1.
  headless::Apply(headless::KeyDown, KEY_ESCAPE);
  Step();
  headless::Apply(headless::KeyUp, KEY_ESCAPE);
  Step();
  ASSERT_EQ(scene_->frame.overlay, Overlay::QuitDialog);
  ClickAt(370, 275);
  EXPECT_EQ(Step(), -1);
}

}  // namespace

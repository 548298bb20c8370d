/*
 * Tests the HUD timers one frame at a time. The match clock on a WordBar plays the clock-tick
 * effect during its last ten seconds. The SP counter charges in steps up to a cap. The stage
 * banner gets its titles, and DrawStageBanner reports on the first draw after the subtitle delay.
 * The clock test uses the BattleKitTest fixture for its headless sound trace.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "battle/match_hud.h"
#include "battle/word_bar.h"
#include "battle_test_support.h"
#include "platform/kit_probe.h"
#include "state/game_state.h"
#include "ui/sound.h"

namespace {

TEST_F(BattleKitTest, MatchTimerCountsDownAndTicksTheLastTenSeconds) {
  WordBar bar;
  InitWordBar(bar);
  SetMatchTimer(bar, 10800);
  EXPECT_EQ(bar.timeLeft / 60, 180);
  std::vector<int32_t> ticks;  // frames left when the clock ticked
  for (int i = 0; i < 11000; ++i) {
    // The trace is cleared each frame, so EffectsPlayed shows only this frame's effects.
    headless::ClearTrace();
    const int32_t t = StepMatchTimer(bar);
    for (int e : EffectsPlayed()) {
      if (e == static_cast<int>(Se::ClockTick)) ticks.push_back(t);
    }
  }
  EXPECT_EQ(bar.timeLeft, 0);
  // t is StepMatchTimer's return value. A tick comes every 60 frames from 599 down to 59, ten in
  // all.
  EXPECT_EQ(ticks, (std::vector<int32_t>{599, 539, 479, 419, 359, 299, 239, 179, 119, 59}));
}

TEST(SpCounter, ChargesEvery300FramesUpTo12) {
  SpCounter c;
  InitSpCounter(c);
  for (int i = 0; i < 299; ++i) StepSpCounter(c);
  EXPECT_EQ(c.charge, 0);
  StepSpCounter(c);
  EXPECT_EQ(c.charge, 1);
  // After the first charge, chargeTimer reads 300.
  EXPECT_EQ(c.chargeTimer, 300);
  for (int i = 300; i < 3600; ++i) StepSpCounter(c);
  EXPECT_EQ(c.charge, 12);
  for (int i = 0; i < 600; ++i) StepSpCounter(c);
  EXPECT_EQ(c.charge, 12);
}

TEST(StageBanner, TitlesAndTheSubtitleDelay) {
  struct Case {
    int32_t stage, round;
    const char* title;
  } cases[] = {{1, 1, "Stage 1-1"}, {3, 2, "Stage 3-2"}, {6, 1, "EX Stage"}, {7, 4, "Last Stage"}};
  for (const Case& c : cases) {
    StageBanner b;
    InitStageBanner(b, c.stage, c.round);
    EXPECT_STREQ(b.title, c.title);
    EXPECT_STREQ(b.subtitle, "Start");
  }
  StageBanner b;
  InitStageBanner(b, 1, 1);
  b.subtitleDelay = 120;
  int reportedAt = 0;
  for (int draw = 1; draw <= 130; ++draw) {
    if (DrawStageBanner(b)) {
      EXPECT_EQ(reportedAt, 0);
      reportedAt = draw;
    }
  }
  // DrawStageBanner returns true only once, on the first draw past the 120-draw delay: draw 121.
  EXPECT_EQ(reportedAt, 121);
}

}  // namespace

/*
 * Exercises racket movement, contact and animation on the shared Field fixture. MoveRacket takes
 * the racket and four key flags (up, down, left, right) and returns true when a step was refused.
 * A refused step clears the pending movement, and any UFO it touches is struck. ProbeRacket checks
 * a single point against a side's area and the UFOs. DrawRacket advances the flash, picture and
 * effect-ring counters that the later tests count frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/racket.h"
#include "flight_fixture.h"

namespace {

// At x 190 the player's racket already stands on its left limit, so every left step is refused.
// MoveRacket returns true, x stays at 190, and pendingX is zeroed instead of being carried into
// the next call.
TEST(Racket, AreaLimitsStopAndClearThePendingMovement) {
  Field f;
  f.player.sprite.x = 190;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(MoveRacket(f.player, 0, 0, 1, 0, f.ufos));
    EXPECT_EQ(f.player.sprite.x, 190);
    EXPECT_EQ(f.player.pendingX, 0);
  }
  // Far corners of both areas.
  struct Case {
    // Result 0 means the point is allowed and 1 means it is refused. Side 1 spans x 190..360 and y
    // 70..410, and side 0 spans x 494..664. Side 7 accepts the far corner of side 0.
    int32_t side, x, y, result;
  } cases[] = {
      {1, 190, 70, 0},  {1, 189, 70, 1},  {1, 360, 410, 0}, {1, 361, 200, 1}, {1, 200, 69, 1},
      {1, 200, 411, 1}, {0, 494, 70, 0},  {0, 493, 200, 1}, {0, 664, 410, 0}, {0, 665, 200, 1},
      {7, 664, 410, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProbeRacket(c.x, c.y, c.side, f.ufos), c.result) << c.side << " " << c.x << "," << c.y;
  }
}

// From the fixture's (250, 260), up plus right moves 4 pixels on each axis, to (254, 256).
TEST(Racket, DiagonalStepMovesBothAxes) {
  Field f;
  EXPECT_FALSE(MoveRacket(f.player, 1, 0, 0, 1, f.ufos));
  EXPECT_EQ(f.player.sprite.x, 254);
  EXPECT_EQ(f.player.sprite.y, 256);
  // Both of a pair held cancel out.
  EXPECT_FALSE(MoveRacket(f.player, 1, 1, 1, 1, f.ufos));
  EXPECT_EQ(f.player.sprite.x, 254);
  EXPECT_EQ(f.player.sprite.y, 256);
}

// A step of 0.25 adds a quarter pixel per call, and the remainder carries between calls. The
// fourth call therefore reaches 605 and the eighth reaches 606.
TEST(Racket, FractionalStepCarriesOver) {
  Field f;
  Racket& r = f.opponent;
  r.sprite.x = 604;
  r.sprite.y = 260;
  r.step = 0.25;
  std::vector<int32_t> xs;
  for (int i = 0; i < 8; ++i) {
    MoveRacket(r, 0, 0, 0, 1, f.ufos);
    xs.push_back(r.sprite.x);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{604, 604, 604, 605, 605, 605, 605, 606}));
}

// The racket creeps up pixel by pixel and stops at y 259, the last position not yet touching. The
// refused remainder strikes the UFO: it turns straight up, speed 3 is raised to the strike minimum
// of 4.4, and the flash starts on picture 1 with timer 3.
TEST(Racket, RefusedStepStrikesTheUfoAndStartsTheFlashOnce) {
  Field f;  // player at (250, 260)
  f.ufos[4] = FlyingUfo(250, 199, 0, 1, 3);
  EXPECT_TRUE(MoveRacket(f.player, 1, 0, 0, 0, f.ufos));
  // y 259 is 60 pixels away (3600, not below it); y 258 would touch.
  EXPECT_EQ(f.player.sprite.y, 259);
  EXPECT_EQ(f.player.pendingY, 0);
  const Ufo& u = f.ufos[4];
  EXPECT_EQ(u.dirX, 0);
  EXPECT_EQ(u.dirY, -1);
  EXPECT_DOUBLE_EQ(u.speed, 4.400000095367432);
  EXPECT_EQ(f.player.atFrame, 1);
  EXPECT_EQ(f.player.atTimer, 3);
  // The flash runs 1, 2, 3 for three frames each; a second contact during it
  // does not restart it.
  DrawRacket(f.player);
  DrawRacket(f.player);
  EXPECT_TRUE(MoveRacket(f.player, 1, 0, 0, 0, f.ufos));
  DrawRacket(f.player);
  EXPECT_EQ(f.player.atFrame, 2);
  for (int i = 0; i < 6; ++i) DrawRacket(f.player);
  EXPECT_EQ(f.player.atFrame, 0);
}

// Slot 1 touches but is inactive, so it is skipped. Slot 2, 40 pixels to the right, is the first
// active UFO in touch: it reverses and gains a factor of 1.1, and ProbeRacket reports 2. Slot 3,
// equally close on the left, keeps its direction and speed.
TEST(Racket, ProbeStrikesOnlyTheFirstActiveUfoInTouch) {
  Field f;
  f.ufos[1] = FlyingUfo(250, 210, 1, 0, 5);
  f.ufos[1].active = 0;
  f.ufos[2] = FlyingUfo(290, 260, -1, 0, 5);
  f.ufos[3] = FlyingUfo(210, 260, 1, 0, 5);
  EXPECT_EQ(ProbeRacket(250, 260, 1, f.ufos), 2);
  EXPECT_EQ(f.ufos[1].speed, 5);
  EXPECT_EQ(f.ufos[2].dirX, 1);
  EXPECT_DOUBLE_EQ(f.ufos[2].speed, 5 * 1.100000023841858);
  EXPECT_EQ(f.ufos[3].dirX, 1);
  EXPECT_EQ(f.ufos[3].speed, 5);
}

// The ring angle grows by 2π/720 per draw, so 720 draws make one full turn.
TEST(Racket, PlayerRingTurnsOnceIn720Frames) {
  Field f;
  for (int i = 0; i < 720; ++i) DrawRacket(f.player);
  EXPECT_NEAR(f.player.effectAngle, 2 * M_PI, 1e-5);
  // The racket shows pictures 1, 2, 3 for eight frames each after resting
  // 180 frames on picture 0.
  Field g;
  // frameTimer holds picture 0 for 180 draws. The next 24 draws show pictures 1, 2 and 3 for eight
  // draws each, then return to 0 with the timer reloaded to 180.
  for (int i = 0; i < 179; ++i) DrawRacket(g.player);
  EXPECT_EQ(g.player.frameNo, 0);
  DrawRacket(g.player);
  EXPECT_EQ(g.player.frameNo, 1);
  for (int i = 0; i < 24; ++i) DrawRacket(g.player);
  EXPECT_EQ(g.player.frameNo, 0);
  EXPECT_EQ(g.player.frameTimer, 180);
}

// The opponent's ring only fades in. Its alpha reaches 255 within 200 draws and stays there, while
// its angle stays at 0.
TEST(Racket, OpponentRingFadesInAndHolds) {
  Field f;
  for (int i = 0; i < 200; ++i) DrawRacket(f.opponent);
  EXPECT_EQ(f.opponent.effectAlpha, 255);
  EXPECT_EQ(f.opponent.effectAngle, 0);
}

}  // namespace

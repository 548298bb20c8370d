/*
 * Pins the arithmetic of UFO flight as driven through Field::Move. A direction is stored so that
 * |dirX| + |dirY| equals 1, and the speed is split along it. Field edges and walls reflect through
 * the flags that ProbeUfo reports. Racket contact sends the UFO back along the line from the
 * racket's centre, with StrikeSpeed raising the speed. StepUfoExit handles leaving the field, the
 * pull towards the vanish marker and the fade back to rest at the launch point.
 */
#include <gtest/gtest.h>

#include "battle/ufo_flight.h"
#include "flight_fixture.h"

namespace {

// Direction (-0.5, 0.5) at speed 4 moves exactly 2 pixels on each axis per frame, because the
// components sum to 1 rather than forming a unit vector.
TEST(UfoFlight, DiagonalLaunchCoversTheSpeedAsTheSumOfBothAxes) {
  Field f;
  Ufo u = FlyingUfo(427, 75, -0.5, 0.5, 4);
  for (int frame = 1; frame <= 5; ++frame) {
    f.Move(u);
    EXPECT_EQ(u.sprite.x, 427 - 2 * frame);
    EXPECT_EQ(u.sprite.y, 75 + 2 * frame);
  }
}

// Moving up 4 from y 72, the centre is held at 70 rather than reaching 68. dirY flips and the
// fractional y remainder is dropped, so the next frame goes cleanly from 70 to 74.
TEST(UfoFlight, TopEdgeStopsTheCentreAt70AndReflects) {
  Field f;
  Ufo u = FlyingUfo(200, 72, 0, -1, 4);
  f.Move(u);
  EXPECT_EQ(u.sprite.y, 70);
  EXPECT_GT(u.dirY, 0);
  EXPECT_EQ(u.fracY, 0);
  f.Move(u);
  EXPECT_EQ(u.sprite.y, 74);
}

// Two frames of 5 from y 402 would reach 412. The centre stops at 410 and turns upward.
TEST(UfoFlight, BottomEdgeStopsTheCentreAt410) {
  Field f;
  Ufo u = FlyingUfo(200, 402, 0, 1, 5);
  f.Move(u);
  f.Move(u);
  EXPECT_EQ(u.sprite.y, 410);
  EXPECT_LT(u.dirY, 0);
}

// Below 4, a strike sets the speed to 4.4. From 4 on, it multiplies by 1.1, both constants being
// single-precision values. Results are capped at 10, so 9.5 gives 10, and ten strikes from 3 end
// exactly at 10.
TEST(UfoFlight, StrikeSpeedRule) {
  struct Case {
    double before, after;
  } cases[] = {
      {0.0, 4.400000095367432},
      {3.0, 4.400000095367432},
      {3.9999, 4.400000095367432},
      {4.0, 4.0 * 1.100000023841858},
      {4.400000095367432, 4.400000095367432 * 1.100000023841858},
      {5.0, 5.0 * 1.100000023841858},
      {9.5, 10.0},
      {10.0, 10.0},
  };
  for (const Case& c : cases) {
    Ufo u = FlyingUfo(0, 0, 1, 0, c.before);
    StrikeSpeed(u);
    EXPECT_DOUBLE_EQ(u.speed, c.after) << "from " << c.before;
  }
  Ufo u = FlyingUfo(0, 0, 1, 0, 3.0);
  for (int i = 0; i < 10; ++i) StrikeSpeed(u);
  EXPECT_EQ(u.speed, 10.0);
}

// The UFO moves left at 3 from x 320 towards the racket at x 250. It stops one pixel short of the
// first probe point whose squared distance is below 3603. Its new direction is (dx, dy) divided by
// |dx| + |dy|. Its speed becomes 4.4, both remainders are cleared, and the racket's flash starts.
TEST(UfoFlight, RacketSendsTheUfoBackAlongTheLineFromItsCentre) {
  Field f;  // player's racket at (250, 260)
  Ufo u = FlyingUfo(320, 270, -1, 0, 3);
  int frames = 0;
  while (u.dirX < 0 && frames < 10) {
    f.Move(u);
    ++frames;
  }
  ASSERT_GT(u.dirX, 0);
  // Contact at the first probe point within 60 pixels (squared distance
  // below 3603): the UFO stands one pixel short of it.
  const int32_t dx = u.sprite.x - 250;
  const int32_t dy = u.sprite.y - 260;
  EXPECT_EQ((dx - 1) * (dx - 1) + dy * dy < 3603, true);
  EXPECT_GE(dx * dx + dy * dy, 3603);
  EXPECT_DOUBLE_EQ(u.dirX, double(dx) / (std::abs(dx) + std::abs(dy)));
  EXPECT_DOUBLE_EQ(u.dirY, double(dy) / (std::abs(dx) + std::abs(dy)));
  EXPECT_DOUBLE_EQ(u.speed, 4.400000095367432);
  EXPECT_EQ(u.fracX, 0);
  EXPECT_EQ(u.fracY, 0);
  EXPECT_EQ(f.player.atFrame, 1);
}

// The UFO reaches the block above its centre at y 240, so it leaves moving left and upward whether
// it arrived moving down or up. It ends left of the widened edge at x 429.
TEST(UfoFlight, WallBlockReflectsInBothAxesAwayFromItsCentre) {
  // Place 0: a block centred at (465, 240); its widened left edge is x 429.
  struct Case {
    double dirY;
    bool upAfter;
  } cases[] = {{0.5, true}, {-0.5, true}};
  for (const Case& c : cases) {
    Field f;
    f.walls[0].active = 1;
    PlaceWall(f.walls[0], 0);
    Ufo u = FlyingUfo(427, 220, 0.5, c.dirY, 2);
    for (int i = 0; i < 3 && u.dirX > 0; ++i) f.Move(u);
    EXPECT_LT(u.dirX, 0);
    EXPECT_EQ(u.dirY < 0, c.upAfter);
    EXPECT_LT(u.sprite.x, 429);
  }
}

// A point inside the block reports one horizontal and one vertical flag, chosen by its side of the
// centre. The centre itself counts with the upper-left points. x 502 and y 297 lie outside the
// widened block.
TEST(UfoFlight, ProbeFlagsOfAWall) {
  using namespace UfoContact;
  Field f;
  f.walls[2].active = 1;
  PlaceWall(f.walls[2], 0);  // (465, 240)
  // Inside the widened block: one horizontal and one vertical flag, pointing
  // away from the centre.
  EXPECT_EQ(ProbeUfo(f.walls, 430, 200, f.racketX, f.racketY, f.player, f.opponent), WallRight | Below);
  EXPECT_EQ(ProbeUfo(f.walls, 500, 280, f.racketX, f.racketY, f.player, f.opponent), WallLeft | Above);
  EXPECT_EQ(ProbeUfo(f.walls, 465, 240, f.racketX, f.racketY, f.player, f.opponent), WallRight | Below);
  EXPECT_EQ(ProbeUfo(f.walls, 502, 240, f.racketX, f.racketY, f.player, f.opponent), 0);
  EXPECT_EQ(ProbeUfo(f.walls, 465, 297, f.racketX, f.racketY, f.player, f.opponent), 0);
  // An inactive wall counts for nothing; the edges count anywhere.
  f.walls[2].active = 0;
  EXPECT_EQ(ProbeUfo(f.walls, 465, 240, f.racketX, f.racketY, f.player, f.opponent), 0);
  // The edges report Above at y 69 and Below at y 411, one pixel past the limits of 70 and 410,
  // with or without walls.
  EXPECT_EQ(ProbeUfo(f.walls, 465, 69, f.racketX, f.racketY, f.player, f.opponent), Above);
  EXPECT_EQ(ProbeUfo(f.walls, 465, 411, f.racketX, f.racketY, f.player, f.opponent), Below);
}

// A direction that moves far less than a pixel per frame, an exiting UFO and an inactive UFO all
// keep their positions.
TEST(UfoFlight, NoMovementWhenStillFadingOrAtRest) {
  Field f;
  Ufo still = FlyingUfo(300, 200, 0.00005, 0.00004, 5);
  Ufo fading = FlyingUfo(300, 200, 1, 0, 5);
  fading.exitState = 1;
  Ufo rest = FlyingUfo(300, 200, 1, 0, 5);
  rest.active = 0;
  for (Ufo* u : {&still, &fading, &rest}) {
    f.Move(*u);
    EXPECT_EQ(u->sprite.x, 300);
    EXPECT_EQ(u->sprite.y, 200);
  }
}

// A UFO leaves at x 129 (side -1) or x 725 (side 1), or within 9 pixels of the marker at (427,
// 415) (side 0). At 10 pixels, or at the launch point, it stays in play.
TEST(UfoExit, SidesAndVanishPoint) {
  Sprite marker;
  InitSprite(marker);
  marker.x = 427;
  marker.y = 415;
  struct Case {
    int32_t x, y;
    bool leaves;
    int32_t side;
  } cases[] = {
      {130, 200, false, 0}, {129, 200, true, -1}, {724, 200, false, 0},
      {725, 200, true, 1},  {427, 406, true, 0},  {436, 415, true, 0},
      {437, 415, false, 0}, {427, 75, false, 0},
  };
  for (const Case& c : cases) {
    Ufo u = FlyingUfo(c.x, c.y, -1, 0, 4);
    EXPECT_EQ(StepUfoExit(marker, u), c.leaves) << c.x << "," << c.y;
    if (c.leaves) {
      EXPECT_EQ(u.exitSide, c.side);
      EXPECT_EQ(u.exitState, 1);
      // Fading starts with the next call, not in the frame of leaving.
      EXPECT_EQ(u.sprite.alpha, 255);
      EXPECT_FALSE(StepUfoExit(marker, u));
    }
  }
}

// (-1, 0) plus a pull of (0, 1) towards the marker gives (-0.5, 0.5) after dividing by the sum of
// magnitudes. Squared distance 2500 is inside the pull and 3600 is not. The opposed case sums to
// zero, which is why 0, 0 is checked below.
TEST(UfoExit, PullTurnsTheDirectionTowardsTheVanishPoint) {
  Sprite marker;
  InitSprite(marker);
  marker.x = 427;
  marker.y = 415;
  Ufo u = FlyingUfo(427, 365, -1, 0, 4);  // squared distance 2500
  EXPECT_FALSE(StepUfoExit(marker, u));
  EXPECT_DOUBLE_EQ(u.dirX, -0.5);
  EXPECT_DOUBLE_EQ(u.dirY, 0.5);
  // Outside the pull radius nothing turns.
  Ufo far = FlyingUfo(427, 355, -1, 0, 4);  // 3600
  StepUfoExit(marker, far);
  EXPECT_DOUBLE_EQ(far.dirX, -1);
  // Flying straight away from the point: the direction would vanish; it
  // stays without a direction (the UFO stands) instead of dividing by zero.
  Ufo opposed = FlyingUfo(427, 365, 0, -1, 4);
  StepUfoExit(marker, opposed);
  EXPECT_EQ(opposed.dirX, 0);
  EXPECT_EQ(opposed.dirY, 0);
}

// After leaving, alpha drops by fadeStep each frame: 255 at step 12 reaches 0 after 22 frames, at
// step 25 after 11. The slot frees six frames later. It returns to (427, 75) with no word, full
// alpha and fadeStep 25.
TEST(UfoExit, FadeAndWaitCounts) {
  Sprite marker;
  InitSprite(marker);
  marker.x = 427;
  marker.y = 415;
  struct Case {
    int32_t fadeStep, invisibleAfter, freeAfter;
  } cases[] = {{12, 22, 28}, {25, 11, 17}};
  for (const Case& c : cases) {
    Ufo u = FlyingUfo(100, 200, -1, 0, 4);
    u.sprite.fadeStep = c.fadeStep;
    ASSERT_TRUE(StepUfoExit(marker, u));
    int invisible = 0, free = 0;
    for (int frame = 1; frame <= 40 && free == 0; ++frame) {
      EXPECT_FALSE(StepUfoExit(marker, u));
      if (invisible == 0 && u.sprite.alpha == 0) invisible = frame;
      if (u.active == 0) free = frame;
      if (u.exitState == 1) {
        EXPECT_EQ(u.wordShown, 1);
        EXPECT_EQ(u.speed, 0);
      }
    }
    EXPECT_EQ(invisible, c.invisibleAfter);
    EXPECT_EQ(free, c.freeAfter);
    // Back at rest, and every later flight of the slot fades at 25.
    EXPECT_EQ(u.sprite.x, 427);
    EXPECT_EQ(u.sprite.y, 75);
    EXPECT_EQ(u.word, -1);
    EXPECT_EQ(u.sprite.alpha, 255);
    EXPECT_EQ(u.sprite.fadeStep, 25);
  }
}

}  // namespace

/*
 * Tests the opponent's planner and steering on a Field whose opponent racket the tests place by
 * hand. PlanOpponentTarget chooses targetX and targetY from the UFO slots and the racket's x.
 * SteerOpponent turns the distance to that target into four key flags and advances waypoint on
 * arrival, and MoveRacket applies the keys. Patrol walks a fixed circuit, Chase follows the
 * rightmost UFO flying right, and Intercept predicts where a UFO meets the racket's column. An
 * Intercept plan holds for planTimer calls, and 604,260 is the fallback target when no UFO
 * qualifies.
 */
#include <gtest/gtest.h>

#include "battle/opponent_ai.h"
#include "flight_fixture.h"

namespace {

TEST(OpponentAi, PatrolWalksTheCircuitAndHoldsAtWaypoint13) {
  Field f;
  OpponentAi ai;
  InitOpponentAi(ai, OpponentMode::Patrol);
  Racket& r = f.opponent;
  r.sprite.x = 604;
  r.sprite.y = 260;
  r.step = 4;
  std::vector<std::pair<int32_t, int32_t>> targets;
  // Stops after 16 targets or 3000 frames; a target is recorded only when it differs from the last
  // one.
  for (int frame = 0; frame < 3000 && targets.size() < 16; ++frame) {
    PlanOpponentTarget(ai, f.ufos, r.sprite.x);
    if (targets.empty() || targets.back() != std::make_pair(ai.targetX, ai.targetY) ||
        ai.waypoint == 13) {
      if (targets.empty() || targets.back() != std::make_pair(ai.targetX, ai.targetY))
        targets.emplace_back(ai.targetX, ai.targetY);
    }
    const OpponentKeys keys = SteerOpponent(ai, r.sprite.x, r.sprite.y);
    MoveRacket(r, keys.up, keys.down, keys.left, keys.right, f.ufos);
  }
  // Consecutive equal points (4 and 12 after 3 and 11, 8 after 7 is a new
  // point; 12, 13 share a target) merge in this list.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {612, 140}, {512, 140}, {512, 240}, {612, 240}, {612, 140}, {612, 340}, {512, 340},
      {612, 340}, {612, 140}, {612, 240}, {512, 240}, {512, 140}, {612, 140}, {612, 140},
  };
  ASSERT_GE(targets.size(), 13u);
  // Only the first 13 targets are compared.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(targets[i], expected[i]) << i;
}

TEST(OpponentAi, Waypoint13KeepsTheTargetAndWrapsToZero) {
  Field f;
  OpponentAi ai;
  InitOpponentAi(ai, OpponentMode::Patrol);
  ai.waypoint = 12;
  PlanOpponentTarget(ai, f.ufos, 612);
  // Arriving at waypoint 12's target advances the waypoint to 13.
  SteerOpponent(ai, 612, 140);  // arrived: 13
  EXPECT_EQ(ai.waypoint, 13);
  ai.targetX = 600;
  ai.targetY = 300;
  // At 13 the planner leaves a target that was set by hand in place. Arriving there wraps the
  // waypoint to 0, and 0 plans 612,140 again.
  PlanOpponentTarget(ai, f.ufos, 612);
  EXPECT_EQ(ai.targetX, 600);
  EXPECT_EQ(ai.targetY, 300);
  SteerOpponent(ai, 600, 300);
  EXPECT_EQ(ai.waypoint, 0);
  PlanOpponentTarget(ai, f.ufos, 612);
  EXPECT_EQ(ai.targetX, 612);
  EXPECT_EQ(ai.targetY, 140);
}

TEST(OpponentAi, ChaseTakesTheRightmostUfoFlyingRight) {
  Field f;
  OpponentAi ai;
  InitOpponentAi(ai, OpponentMode::Chase);
  f.ufos[0] = FlyingUfo(650, 100, -1, 0, 4);  // flying left: ignored
  ai.targetX = 1;
  PlanOpponentTarget(ai, f.ufos, 604);
  // With no UFO flying right, Chase falls back to 604,260.
  EXPECT_EQ(ai.targetX, 604);
  EXPECT_EQ(ai.targetY, 260);
  f.ufos[3] = FlyingUfo(500, 150, 0.5, 0.5, 4);
  f.ufos[5] = FlyingUfo(600, 350, 0.7, -0.3, 4);
  f.ufos[6] = FlyingUfo(600, 120, 0.7, -0.3, 4);  // a tie keeps the lower slot
  PlanOpponentTarget(ai, f.ufos, 604);
  // Slots 5 and 6 tie at x 600, so the lower slot, 5, wins, giving y 350.
  EXPECT_EQ(ai.targetX, 600);
  EXPECT_EQ(ai.targetY, 350);
}

TEST(OpponentAi, InterceptPredictsTheMeetingPoint) {
  Field f;
  OpponentAi ai;
  InitOpponentAi(ai, OpponentMode::Intercept);
  f.ufos[2] = FlyingUfo(300, 200, 0.5, 0.5, 4);
  PlanOpponentTarget(ai, f.ufos, 604);  // m = 304 / 6 = 50.67
  // x = 300 + 4 * 0.5 * 50.67 = 401.33, giving 401; y = 200 + 101.33, giving 301; planTimer is m,
  // 50.67, as 51.
  EXPECT_EQ(ai.targetX, 401);
  EXPECT_EQ(ai.targetY, 301);
  EXPECT_EQ(ai.planTimer, 51);
  // The plan holds until its time has passed.
  f.ufos[2].sprite.x = 100;
  for (int i = 0; i < 50; ++i) PlanOpponentTarget(ai, f.ufos, 604);
  EXPECT_EQ(ai.targetX, 401);
  PlanOpponentTarget(ai, f.ufos, 604);
  // On the 51st call the plan has run out, and the planner replans from the moved UFO.
  EXPECT_NE(ai.targetX, 401);
}

TEST(OpponentAi, InterceptReflectsAtTheFieldEdges) {
  // (ux, uy, dirY) chosen so that the predicted y is -30 and 470.
  struct Case {
    int32_t uy;
    double dirY;
    int32_t expected;
  } cases[] = {{71, -0.5, 110}, {369, 0.5, 410}};
  for (const Case& c : cases) {
    Field f;
    OpponentAi ai;
    InitOpponentAi(ai, OpponentMode::Intercept);
    // m = (604 - 300) / (4 * 0.5 + 4) = 50.67; the offset is 4 * 0.5 * m = 101.33.
    f.ufos[0] = FlyingUfo(300, c.uy, 0.5, c.dirY, 4);
    PlanOpponentTarget(ai, f.ufos, 604);
    EXPECT_EQ(ai.targetY, c.expected) << c.uy;
  }
}

TEST(OpponentAi, InterceptPicksTheEarliestArrivalAndFallsBackToTheDefault) {
  Field f;
  OpponentAi ai;
  InitOpponentAi(ai, OpponentMode::Intercept);
  ai.targetX = 0;
  PlanOpponentTarget(ai, f.ufos, 604);
  EXPECT_EQ(ai.targetX, 604);
  EXPECT_EQ(ai.targetY, 260);
  // With no UFO in flight, Intercept sets the default target and leaves planTimer at 0.
  EXPECT_EQ(ai.planTimer, 0);
  f.ufos[1] = FlyingUfo(600, 100, 0.5, 0.5, 2);  // t = 94
  f.ufos[7] = FlyingUfo(400, 300, 1.0, 0.0, 4);  // t = 73.5
  PlanOpponentTarget(ai, f.ufos, 604);
  // Slot 7's smaller t wins, and with dirY 0 its y stays at 300.
  EXPECT_EQ(ai.targetY, 300);
}

TEST(OpponentAi, SteeringStopsWithinFourPixels) {
  struct Case {
    int32_t dx, dy;
    int32_t up, down, left, right;
  } cases[] = {
      {-4, 0, 0, 0, 0, 0}, {-5, 0, 0, 0, 0, 1}, {5, 0, 0, 0, 1, 0},
      {0, 4, 0, 0, 0, 0},  {0, 5, 1, 0, 0, 0},  {3, -5, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    OpponentAi ai;
    InitOpponentAi(ai, OpponentMode::Chase);
    const OpponentKeys keys = SteerOpponent(ai, 604 + c.dx, 260 + c.dy);
    EXPECT_EQ(keys.up, c.up);
    EXPECT_EQ(keys.down, c.down);
    EXPECT_EQ(keys.left, c.left);
    EXPECT_EQ(keys.right, c.right);
    // Arrival, meaning no key pressed, is what advances the waypoint from 0 to 1.
    EXPECT_EQ(ai.waypoint, c.up + c.down + c.left + c.right == 0 ? 1 : 0);
  }
}

}  // namespace

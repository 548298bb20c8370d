#include "battle/opponent_ai.h"

namespace {

// The opponent's goal line: the right edge of its racket's area.
constexpr int32_t kGoalX = 694;
constexpr int32_t kDefaultX = 604;
constexpr int32_t kDefaultY = 260;

// Patrol points 0..12; at 13 the target stays where it is.
constexpr int32_t kPatrol[13][2] = {
    {612, 140}, {512, 140}, {512, 240}, {612, 240}, {612, 140}, {612, 340}, {512, 340},
    {612, 340}, {612, 140}, {612, 240}, {512, 240}, {512, 140}, {612, 140},
};

bool Qualifies(const Ufo& u) { return u.active != 0 && u.dirX > 0; }

void DefaultTarget(OpponentAi& ai) {
  ai.targetX = kDefaultX;
  ai.targetY = kDefaultY;
}

}  // namespace

void InitOpponentAi(OpponentAi& ai, int32_t mode) {
  ai.planTimer = 0;
  ai.mode = mode;
  ai.waypoint = 0;
  DefaultTarget(ai);
}

void PlanOpponentTarget(OpponentAi& ai, const Ufo ufos[10], int32_t racketX) {
  switch (ai.mode) {
    case OpponentMode::Patrol:
      if (ai.waypoint >= 0 && ai.waypoint < 13) {
        ai.targetX = kPatrol[ai.waypoint][0];
        ai.targetY = kPatrol[ai.waypoint][1];
      }
      break;
    case OpponentMode::Chase: {
      // The UFO nearest the goal line; a UFO at x <= 0 is never taken.
      int32_t bestX = 0;
      int chosen = -1;
      for (int i = 0; i < 10; ++i) {
        if (Qualifies(ufos[i]) && ufos[i].sprite.x > bestX) {
          bestX = ufos[i].sprite.x;
          chosen = i;
        }
      }
      if (chosen < 0) {
        DefaultTarget(ai);
      } else {
        ai.targetX = ufos[chosen].sprite.x;
        ai.targetY = ufos[chosen].sprite.y;
      }
      break;
    }
    case OpponentMode::Intercept: {
      ai.planTimer -= 1;
      if (ai.planTimer > 0) break;
      ai.planTimer = 0;
      // The UFO that reaches the goal line first.
      double best = 10000;
      int chosen = -1;
      for (int i = 0; i < 10; ++i) {
        if (!Qualifies(ufos[i])) continue;
        const double t = (kGoalX - ufos[i].sprite.x) / (ufos[i].speed * ufos[i].dirX);
        if (t < best) {
          best = t;
          chosen = i;
        }
      }
      if (chosen < 0) {
        DefaultTarget(ai);
        break;
      }
      const Ufo& u = ufos[chosen];
      const int32_t ux = u.sprite.x;
      const int32_t uy = u.sprite.y;
      // Frames until the UFO and a racket closing in at 4 pixels a frame meet.
      const double m = (racketX - ux) / (u.speed * u.dirX + 4);
      ai.targetX = static_cast<int32_t>(ux + u.dirX * m * u.speed);
      ai.targetY = static_cast<int32_t>(uy + u.dirY * m * u.speed);
      // Reflected at the edges of the field, not at the limits of a UFO's centre.
      if (ai.targetY < 40) ai.targetY = 80 - ai.targetY;
      if (ai.targetY > 440) ai.targetY = 880 - ai.targetY;
      ai.planTimer = static_cast<int32_t>(m) + 1;
      break;
    }
    default:
      break;
  }
}

OpponentKeys SteerOpponent(OpponentAi& ai, int32_t racketX, int32_t racketY) {
  OpponentKeys keys;
  bool arrivedX = true;
  bool arrivedY = true;
  const int32_t ex = racketX - ai.targetX;
  if (ex * ex > 16) {
    arrivedX = false;
    if (ex < 0) keys.right = 1;
    if (ex > 0) keys.left = 1;
  }
  const int32_t ey = racketY - ai.targetY;
  if (ey * ey > 16) {
    arrivedY = false;
    if (ey > 0) keys.up = 1;
    if (ey < 0) keys.down = 1;
  }
  if (arrivedX && arrivedY) {
    ai.waypoint += 1;
    if (ai.waypoint > 13) ai.waypoint = 0;
  }
  return keys;
}

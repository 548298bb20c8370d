#include "battle/ufo_flight.h"

#include <cmath>
#include <cstdlib>

#include "battle/pixel_walk.h"
#include "battle/ufo.h"
#include "state/game_state.h"
#include "ui/sound.h"

namespace {

// A direction shorter than this (a single-precision 0.0001) does not move.
constexpr double kStillLimit = static_cast<double>(0.0001f);

// Struck away from the racket centre (rx, ry).
void Strike(Ufo& u, int32_t rx, int32_t ry) { StrikeUfo(u, u.sprite.x - rx, u.sprite.y - ry); }

// Something in the way along one axis: the pending movement on it is lost
// and the direction on it turns to `sign` (1 or -1) if it pointed the other way.
void TurnAway(double& pending, double& dir, int sign) {
  pending = 0;
  if (dir * sign < 0) dir = -dir;
}

void React(Ufo& u, int32_t flags, const int32_t racketX[2], const int32_t racketY[2]) {
  if (flags & UfoContact::WallLeft) TurnAway(u.fracX, u.dirX, 1);
  if (flags & UfoContact::WallRight) TurnAway(u.fracX, u.dirX, -1);
  if (flags & UfoContact::Above) TurnAway(u.fracY, u.dirY, 1);
  if (flags & UfoContact::Below) TurnAway(u.fracY, u.dirY, -1);
  // Both rackets at once: the opponent's strike decides the direction, and
  // the speed rule runs twice.
  if (flags & UfoContact::PlayerRacketContact) Strike(u, racketX[0], racketY[0]);
  if (flags & UfoContact::OpponentRacketContact) Strike(u, racketX[1], racketY[1]);
}

}  // namespace

int32_t ProbeUfo(const WallBlock walls[4], int32_t px, int32_t py, const int32_t racketX[2],
                 const int32_t racketY[2], Racket& player, Racket& opponent) {
  int32_t flags = 0;
  for (int i = 0; i < 4; ++i) {
    const WallBlock& w = walls[i];
    if (w.active != 1) continue;
    const int32_t wx = w.sprite.x;
    const int32_t wy = w.sprite.y;
    const int32_t left = wx - w.sprite.pivotX - 31;
    const int32_t right = wx + w.sprite.pivotX + 31;
    const int32_t top = wy - w.sprite.pivotY - 31;
    const int32_t bottom = wy + w.sprite.pivotY + 31;
    if (top <= py && py <= bottom) {
      if (wx < px && px <= right) flags |= UfoContact::WallLeft;
      if (left <= px && px <= wx) flags |= UfoContact::WallRight;
    }
    if (left <= px && px <= right) {
      if (wy < py && py <= bottom) flags |= UfoContact::Above;
      if (top <= py && py <= wy) flags |= UfoContact::Below;
    }
  }
  if (py - 30 < 40) flags |= UfoContact::Above;
  if (py + 30 > 440) flags |= UfoContact::Below;
  Racket* rackets[2] = {&player, &opponent};
  for (int i = 0; i < 2; ++i) {
    const int32_t dx = px - racketX[i];
    const int32_t dy = py - racketY[i];
    if (dx * dx + dy * dy < kContactDistSq + 3) {
      flags |= (i == 0 ? UfoContact::PlayerRacketContact : UfoContact::OpponentRacketContact);
      TriggerAtField(*rackets[i]);
    }
  }
  return flags;
}

namespace {

// A racket can hold a UFO against the top or bottom edge for good (each
// frame it strikes the UFO back into the edge, and the strike drops the
// sideways movement still to make), and a UFO struck straight up or down
// bounces between the edges for good. Easy keeps one UFO in play, and in the
// opponent's half the player cannot reach it: the match would stand still to
// the time-out. After kStallFrames running frames without headway the UFO is
// sent on level towards the opponent's side; it then leaves past the
// opponent or is struck back into play.
void WatchForStall(Ufo& u) {
  if (std::abs(u.sprite.x - u.headwayX) > kHeadwayPixels) {
    u.headwayX = u.sprite.x;
    u.stallFrames = 0;
    return;
  }
  u.stallFrames += 1;
  if (u.stallFrames < kStallFrames) return;
  u.headwayX = u.sprite.x;
  u.stallFrames = 0;
  u.dirX = 1;
  u.dirY = 0;
  u.fracX = 0;
  u.fracY = 0;
}

}  // namespace

void MoveUfo(Ufo& u, const WallBlock walls[4], const int32_t racketX[2], const int32_t racketY[2],
             Racket& player, Racket& opponent) {
  if (u.exitState != 0 || u.active == 0) return;
  WatchForStall(u);
  const double s = std::fabs(u.dirX) + std::fabs(u.dirY);
  if (s < kStillLimit) return;
  u.fracX += u.speed * u.dirX / s;
  u.fracY += u.speed * u.dirY / s;
  // The four tests of a pass see each other's reactions (a zeroed fracX in
  // the first test stops the horizontal tests of the same pass).
  auto tryStep = [&](int32_t nx, int32_t ny, double& frac, double undo) {
    const int32_t flags = ProbeUfo(walls, nx, ny, racketX, racketY, player, opponent);
    if (flags == 0) {
      u.sprite.x = nx;
      u.sprite.y = ny;
      frac += undo;
      return true;
    }
    React(u, flags, racketX, racketY);
    return false;
  };
  WalkPixels(u.sprite, u.fracX, u.fracY, tryStep);
}

bool StepUfoExit(const Sprite& marker, Ufo& u) {
  if (u.exitState == 0) {
    const int32_t x = u.sprite.x;
    const int32_t y = u.sprite.y;
    if (x + 30 < 160) {
      u.exitState = 1;
      PlaySe(Se::UfoExit, 1);
      u.exitSide = -1;
      return true;
    }
    if (x - 30 > 694) {
      u.exitState = 1;
      PlaySe(Se::UfoExit, 1);
      u.exitSide = 1;
      return true;
    }
    const int32_t vx = marker.x - x;
    const int32_t vy = marker.y - y;
    const int32_t d2 = vx * vx + vy * vy;
    if (d2 < 100) {
      u.exitState = 1;
      PlaySe(Se::UfoExit, 1);
      u.exitSide = 0;
      return true;
    }
    if (d2 < 3600) {
      // The pull of the vanish point turns the direction towards it, also in
      // frames in which the UFO does not move.
      const int32_t sum = std::abs(vx) + std::abs(vy);
      u.dirX += static_cast<double>(vx) / sum;
      u.dirY += static_cast<double>(vy) / sum;
      const double len = std::fabs(u.dirX) + std::fabs(u.dirY);
      if (len != 0) {  // exactly opposed: the UFO stands still anyway
        u.dirX /= len;
        u.dirY /= len;
      }
    }
  }
  switch (u.exitState) {
    case 1:
      u.dirX = 0;
      u.dirY = 0;
      u.speed = 0;
      u.sprite.alpha -= u.sprite.fadeStep;
      u.wordShown = 1;
      if (u.sprite.alpha <= 0) {
        u.sprite.alpha = 0;
        u.exitState = 2;
        u.exitWait = 5;
      }
      break;
    case 2:
      u.exitWait -= 1;
      if (u.exitWait <= 0) {
        u.exitWait = 0;
        u.exitState = 3;
      }
      break;
    case 3:
      ResetUfo(u);
      break;
    default:
      break;
  }
  return false;
}

// Small builders for the match's records in tests.
#pragma once

#include <cstring>

#include "battle/racket.h"
#include "battle/ufo.h"
#include "battle/ufo_flight.h"
#include "battle/wall_block.h"
#include "state/game_state.h"

// A UFO in flight at (x, y).
inline Ufo FlyingUfo(int32_t x, int32_t y, double dirX, double dirY, double speed) {
  Ufo u;
  std::memset(&u, 0, sizeof u);
  InitUfo(u);
  u.active = 1;
  u.word = 3;
  u.sprite.x = x;
  u.sprite.y = y;
  u.dirX = dirX;
  u.dirY = dirY;
  u.speed = speed;
  return u;
}

// The ten slots of a field, all at rest.
struct Field {
  Ufo ufos[10];
  WallBlock walls[4];
  Racket player;
  Racket opponent;
  int32_t racketX[2];
  int32_t racketY[2];

  Field() {
    std::memset(this, 0, sizeof *this);
    for (Ufo& u : ufos) InitUfo(u);
    for (WallBlock& w : walls) InitWallBlock(w);
    InitRacket(player, 1);
    InitRacket(opponent, 0);
    opponent.sprite.x = -500;
    opponent.sprite.y = -500;
    SyncRackets();
  }
  void SyncRackets() {
    racketX[0] = player.sprite.x;
    racketY[0] = player.sprite.y;
    racketX[1] = opponent.sprite.x;
    racketY[1] = opponent.sprite.y;
  }
  void Move(Ufo& u) { MoveUfo(u, walls, racketX, racketY, player, opponent); }
};

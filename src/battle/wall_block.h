// Wall blocks: 10 x 50 blocks that stand on the field in some mascot rounds.
#pragma once

#include <cstdint>

#include "ui/sprite.h"

struct WallBlock {
  Sprite sprite;   // pivot (5, 25): the pivot doubles as the half width and height
  uint8_t active;
};

void InitWallBlock(WallBlock& wall);
// Puts the wall on one of the fourteen places (0..13); other places leave it.
void PlaceWall(WallBlock& wall, int32_t place);

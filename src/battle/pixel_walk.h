// The match's movers (rackets and UFOs) walk one pixel at a time, so that
// no wall, racket or UFO is ever jumped over.
#pragma once

#include "ui/sprite.h"

// Walks `sprite` along its pending movement: each pass tries a pixel up,
// down, left, then right, each while that axis still has a whole pixel
// pending, and passes repeat until one moves nothing. tryStep(nx, ny,
// pending, undo) tests the pixel (nx, ny) and, when it is free, moves there,
// adds `undo` to `pending` and returns true; the tests of a pass see what the
// earlier ones changed (a pending movement zeroed stops that axis).
template <typename TryStep>
void WalkPixels(const Sprite& sprite, double& pendingX, double& pendingY, TryStep tryStep) {
  bool moved;
  do {
    moved = false;
    if (pendingY <= -1 && tryStep(sprite.x, sprite.y - 1, pendingY, 1)) moved = true;
    if (pendingY >= 1 && tryStep(sprite.x, sprite.y + 1, pendingY, -1)) moved = true;
    if (pendingX <= -1 && tryStep(sprite.x - 1, sprite.y, pendingX, 1)) moved = true;
    if (pendingX >= 1 && tryStep(sprite.x + 1, sprite.y, pendingX, -1)) moved = true;
  } while (moved);
}

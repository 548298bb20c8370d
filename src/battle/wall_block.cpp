/*
 * Sets up wall blocks and moves them onto fourteen fixed centres; the pivot (5, 25) puts the
 * sprite position at the block's centre, the point ProbeUfo widens by 31 pixels.
 */
#include "battle/wall_block.h"

#include "platform/kit.h"

namespace {

// Places 10 and 13 are the same point.
constexpr int32_t kWallPlaces[14][2] = {
    {465, 240}, {465, 215}, {465, 265}, {689, 65},  {689, 115}, {689, 165}, {689, 215},
    {689, 415}, {689, 365}, {689, 315}, {689, 265}, {689, 240}, {689, 215}, {689, 265},
};

}  // namespace

// Starts inactive at (0, 0); PlaceWall only moves a wall, so the caller sets active itself.
void InitWallBlock(WallBlock& wall) {
  InitSprite(wall.sprite);
  wall.sprite.image = LoadImage("KUVA\\PINPON\\wall.png", 0);
  wall.sprite.pivotX = 5;
  wall.sprite.pivotY = 25;
  wall.sprite.x = 0;
  wall.sprite.y = 0;
  wall.active = 0;
}

void PlaceWall(WallBlock& wall, int32_t place) {
  if (place < 0 || place > 13) return;
  wall.sprite.x = kWallPlaces[place][0];
  wall.sprite.y = kWallPlaces[place][1];
}

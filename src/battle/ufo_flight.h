// UFO flight: pixel-by-pixel movement with walls, edges, rackets, exits and
// the pull of the vanish point.
#pragma once

#include <cstdint>

#include "battle/racket.h"
#include "battle/ufo.h"
#include "battle/wall_block.h"

// Contact flags of ProbeUfo.
namespace UfoContact {
enum : int32_t {
  WallLeft = 1,
  WallRight = 2,
  Above = 4,
  Below = 8,
  PlayerRacketContact = 16,
  OpponentRacketContact = 32,
};
}

// A flying UFO that has not got more than kHeadwayPixels across the field
// (in x) for kStallFrames running frames is stalled: held against a wall by
// a racket, or flying straight up and down. It is then sent on level towards
// the opponent's side, at its speed.
constexpr int32_t kStallFrames = 300;
constexpr int32_t kHeadwayPixels = 4;

// One frame of flight. racketX/racketY: centres of the player's (0) and the
// opponent's (1) racket. Runs the stall watch first.
void MoveUfo(Ufo& ufo, const WallBlock walls[4], const int32_t racketX[2], const int32_t racketY[2],
             Racket& player, Racket& opponent);
int32_t ProbeUfo(const WallBlock walls[4], int32_t x, int32_t y, const int32_t racketX[2],
                 const int32_t racketY[2], Racket& player, Racket& opponent);
// True only in the frame in which the UFO passes a side or vanishes; runs the
// fade-out, the wait and the reset afterwards.
bool StepUfoExit(const Sprite& vanishMarker, Ufo& ufo);

// Rackets: the round paddles of the player (left) and the opponent (right).
#pragma once

#include <cstdint>

#include "battle/ufo.h"
#include "ui/sprite.h"

// Half a degree, in radians: how far the rackets' rings and the field's two
// markers turn each frame.
constexpr double kHalfDegreeTurn = 0.008726646;

struct Racket {
  Sprite sprite;          // 60 x 60, pivot (30, 30)
  int32_t atImage[3];     // AT-field flash pictures
  int32_t atFrame;        // 0 no flash, 1..3 flash picture shown
  int32_t frameTimer;     // frames to the next racket picture
  int32_t effectTimer;    // frames to the next effect picture (opponent)
  int32_t atTimer;        // frames to the next flash picture
  int32_t frameNo;
  int32_t effectFrame;
  int32_t side;           // 1 player, anything else the opponent
  double pendingX;        // movement still to make, pixels
  double pendingY;
  double step;            // pixels added per frame while a direction is held
  int32_t effectImage;    // the effect ring
  double effectAngle;     // radians
  int32_t effectAlpha;
  int32_t effectAlphaStep;
};

void InitRacket(Racket& racket, int32_t side);
// Applies the held directions (nonzero = held); true when a movement was
// stopped by the area or by a UFO.
bool MoveRacket(Racket& racket, int32_t up, int32_t down, int32_t left, int32_t right, Ufo ufos[10]);
// 0 the racket may stand at (x, y); 1 outside its area; 2 it touches a UFO,
// which has just been struck.
int32_t ProbeRacket(int32_t x, int32_t y, int32_t side, Ufo ufos[10]);
void TriggerAtField(Racket& racket);
void DrawRacket(Racket& racket);
// The racket picture alone, as the intro shows it.
void DrawRacketPlain(const Racket& racket);
// Releases every picture the racket holds.
void ReleaseRacket(Racket& racket);

// The strike of a racket: a UFO hit by a racket leaves faster, capped at 10.
void StrikeSpeed(Ufo& ufo);
// A racket strikes a UFO: its pending movement is dropped, it leaves along
// (dx, dy) (from the racket to the UFO) and faster.
void StrikeUfo(Ufo& ufo, int32_t dx, int32_t dy);

// The UFO: the ball of the match. One record a slot; the battle owns ten.
#pragma once

#include <cstdint>

#include "ui/sprite.h"
#include "words/word_table.h"

// Launch point at the top centre of the field, where a UFO rests.
constexpr int32_t kUfoRestX = 427;
constexpr int32_t kUfoRestY = 75;

struct Ufo {
  Sprite sprite;         // 60 x 60 picture, pivot (30, 30): a circle of radius 30
  int32_t active;        // 1 from launch until the reset after vanishing
  double fracX;          // movement still to make, pixels
  double fracY;
  double dirX;           // |dirX| + |dirY| = 1 after every change of direction
  double dirY;
  double speed;          // pixels per frame, measured as |dx| + |dy|
  int32_t exitState;     // 0 flying, 1 fading out, 2 waiting, 3 to be reset
  int32_t exitSide;      // -1 past the player, 0 at the vanish point, 1 past the opponent
  uint8_t wordShown;     // 1 while it fades out
  WordId word;           // -1 at rest
  int32_t value;         // the word's value in this colour
  int32_t exitWait;      // frames left in exit state 2
  int32_t colour;        // UfoColour
  int32_t animFrame;     // picture 0..2
  int32_t animTimer;     // frames to the next picture
  uint8_t revealFlag;    // the reveal ability shows the word
  int32_t revealTimer;
  uint8_t alwaysShown;   // the last stage: the word is always drawn
};

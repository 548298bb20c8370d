// The board laid over the field: the last three words that got past the
// opponent along its top edge, the match timer in its centre.
#pragma once

#include <cstdint>

#include "ui/sprite.h"
#include "words/word_table.h"

struct WordBar {
  Sprite sprite;         // full-screen board, pivot and position (427, 240)
  WordId slots[3];       // -1 = empty; an empty slot is never followed by a filled one
  int32_t timeLeft;      // the match timer, frames
  int32_t timeLeftPrev;  // timeLeft before the last step
};

// Board sprite in "KUVA\PINPON\" (picture not loaded), slots empty, timer 0.
void InitWordBar(WordBar& bar);
void DrawWordBar(const WordBar& bar);

/*
 * Sets up and draws the word board: up to three words centred in their cells along the top, and
 * the match timer in whole units of 60 frames centred on the screen.
 */
#include "battle/word_bar.h"

#include <cstdio>

#include "platform/kit.h"
#include "state/game_state.h"

void InitWordBar(WordBar& bar) {
  InitSprite(bar.sprite);
  snprintf(bar.sprite.dir, sizeof bar.sprite.dir, "%s", "KUVA\\PINPON\\");
  bar.sprite.pivotX = kFrameWidth / 2;
  bar.sprite.pivotY = 240;
  bar.sprite.x = kFrameWidth / 2;
  bar.sprite.y = 240;
  bar.slots[0] = bar.slots[1] = bar.slots[2] = -1;
  bar.timeLeft = 0;
  bar.timeLeftPrev = 0;
}

void DrawWordBar(const WordBar& bar) {
  DrawSprite(bar.sprite);
  const uint32_t white = MakeColor(255, 255, 255);
  // Three 178-pixel cells, each text centred in its cell.
  static constexpr int32_t kCellX[3] = {160, 338, 516};
  char text[32];
  for (int i = 0; i < 3; ++i) {
    if (bar.slots[i] == -1) continue;
    WordText(text, sizeof text, bar.slots[i]);
    const int32_t w = MeasureText(text, fontHandle[2]);
    // Centring example: a 100-pixel word in cell 1 starts at (178 - 100) / 2 + 338 = 377.
    DrawText((178 - w) / 2 + kCellX[i], 12, text, white, fontHandle[2], 0);
  }
  // timeLeft is in frames and is divided by 60, so 3599 shows as 059; %03d pads to three digits.
  snprintf(text, sizeof text, "%03d", bar.timeLeft / 60);
  const int32_t w = MeasureText(text, fontHandle[7]);
  DrawText((kFrameWidth - w) / 2, (kFrameHeight - fontSize[7]) / 2, text, white, fontHandle[7], 0);
}

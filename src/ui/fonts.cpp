/*
 * Creates the eight shared fonts from one table and records each one's pixel size, which
 * UpdateButton uses to centre labels.
 */
#include "ui/fonts.h"

#include <cstdint>

#include "platform/kit.h"
#include "state/game_state.h"

void CreateSharedFonts() {
  // size, font type (2 smoothed, 3 smoothed with outline), outline size
  static const int32_t kFonts[8][3] = {
      {12, 2, 1}, {14, 2, 1}, {16, 2, 1}, {28, 2, 1}, {40, 2, 1}, {52, 2, 1}, {14, 3, 2}, {28, 3, 3},
  };
  // Pure green is the colour key.
  SetTransparentColor(0, 255, 0);
  SetDefaultFontSize(11);
  SetDefaultFontThickness(1);
  for (int32_t i = 0; i < 8; ++i) {
    fontHandle[i] = CreateFont(kFonts[i][0], 1, kFonts[i][1], kFonts[i][2]);
    fontSize[i] = kFonts[i][0];
  }
}

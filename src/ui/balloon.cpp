/*
 * A speech balloon: a sprite that OpenBalloonStep and CloseBalloonStep grow and fade a fifth at a
 * time, plus a 5 by 50 grid of byte cells filled one byte at a time by PutBalloonChar and
 * BalloonNewLine, or a row at once by SetBalloonRow. DrawBalloon shows the cells as two-byte
 * strings, only once the balloon is fully open.
 */
#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/sound.h"
#include "ui/widgets.h"

void InitBalloon(Balloon& balloon) {
  InitSprite(balloon.sprite);
  balloon.sprite.dir[0] = '\0';
  balloon.sprite.image = LoadImage("KUVA\\window\\fukidasi.png", 0);
  balloon.sprite.pivotX = 140;
  balloon.sprite.pivotY = 70;
  balloon.sprite.scale = 0.0;
  balloon.sprite.alpha = 0;
  balloon.sprite.fadeStep = 25;
  ClearBalloonText(balloon);
  balloon.arrowImage = LoadImage("KUVA\\window\\ya.png", 0);
  balloon.showArrow = 0;
}

void ReleaseBalloon(Balloon& balloon) {
  ReleaseSprite(balloon.sprite);
  if (balloon.arrowImage > 0) DeleteImage(balloon.arrowImage);
  balloon.arrowImage = 0;
}

void DrawBalloon(const Balloon& balloon) {
  const Sprite& s = balloon.sprite;
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  DrawImageRotated(s.x + s.pivotX, s.y + s.pivotY, s.pivotX, s.pivotY, s.scale, s.angle, s.image,
                   s.transparent, s.mirror);
  if (balloon.showArrow == 1) {
    DrawImageRotated(s.x + s.pivotX + 110, s.y + s.pivotY + 52, 4, 10, s.scale, s.angle,
                     balloon.arrowImage, s.transparent, s.mirror);
  }
  if (s.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
  // The text only shows on the fully open balloon.
  if (s.alpha != 255 || s.scale != 1.0) return;
  // Each pair of cells makes one two-byte string; a zero first byte skips the pair, and the x
  // offset grows by the measured width so each string starts where the last one ended.
  for (int32_t row = 0; row < 5; ++row) {
    int32_t offset = 0;
    for (int32_t c = 0; c < 50; c += 2) {
      const BalloonCell& cell = balloon.cells[row][c];
      if (cell.ch == 0) continue;
      const char text[3] = {static_cast<char>(cell.ch),
                            static_cast<char>(balloon.cells[row][c + 1].ch), '\0'};
      const int32_t font = (cell.font >= 0 && cell.font < 8) ? cell.font : 1;
      DrawText(s.x + 15 + offset, s.y + 15 + 20 * row, text, MakeColor(cell.r, cell.g, cell.b),
               fontHandle[font]);
      offset += MeasureText(text, fontHandle[font], 2);
    }
  }
}

void ClearBalloonText(Balloon& balloon) {
  for (auto& row : balloon.cells) {
    for (BalloonCell& cell : row) cell = BalloonCell{0, 1, 0, 0, 0};
  }
  balloon.col = 0;
  balloon.row = 0;
}

void PutBalloonChar(Balloon& balloon, uint8_t ch, uint8_t r, uint8_t g, uint8_t b) {
  balloon.cells[balloon.row][balloon.col] = BalloonCell{ch, 1, r, g, b};
  balloon.col += 1;
  if (!SePlaying(Se::BalloonTyping)) PlaySe(Se::BalloonTyping, 1);
  // The column stops at 49, so bytes past the row's end overwrite its last cell.
  if (balloon.col == 50) balloon.col = 49;
}

void SetBalloonRow(Balloon& balloon, int8_t row, const char* text) {
  // The row is clamped to 0..4 and the text is cut at 50 bytes; cells beyond the text keep their
  // old contents.
  const int32_t r = row < 0 ? 0 : (row > 4 ? 4 : row);
  const size_t length = strlen(text);
  const size_t n = length < 50 ? length : 50;
  for (size_t i = 0; i < n; ++i) {
    balloon.cells[r][i] = BalloonCell{static_cast<uint8_t>(text[i]), 1, 0, 0, 0};
  }
}

void BalloonNewLine(Balloon& balloon) {
  balloon.row += 1;
  balloon.col = 0;
  if (balloon.row == 5) balloon.row = 4;
}

int32_t OpenBalloonStep(Balloon& balloon) {
  Sprite& s = balloon.sprite;
  // Five calls open it: alpha 51, 102 and on to 255, scale 0.2 up to 1.0, both clamped so the
  // exact test below returns 0 once it is open.
  s.alpha += 51;
  if (s.alpha > 255) s.alpha = 255;
  s.scale += 0.2;
  if (s.scale > 1.0) s.scale = 1.0;
  return (s.alpha == 255 && s.scale == 1.0) ? 0 : 1;
}

int32_t CloseBalloonStep(Balloon& balloon) {
  Sprite& s = balloon.sprite;
  s.alpha -= 51;
  if (s.alpha < 0) s.alpha = 0;
  s.scale -= 0.2;
  // Repeated subtraction of 0.2 need not land on exactly 0, so a scale under 0.01 snaps to 0.0 for
  // the test below.
  if (s.scale < 0.01) s.scale = 0.0;
  return (s.alpha == 0 && s.scale == 0.0) ? 0 : 1;
}

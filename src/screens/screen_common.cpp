/*
 * Centres the large screen texts across the frame and builds the dimmed backdrop, a picture with a
 * black layer over it; the backdrop's set-up, draw and release each handle both sprites, picture
 * first.
 */
#include "screens/screen_common.h"

#include "platform/kit.h"
#include "state/game_state.h"

int32_t CentredTextX(const char* text, int32_t fontIndex) {
  // Half the width left over beside the text; a text wider than the frame gives a negative left
  // edge.
  return (kFrameWidth - MeasureText(text, fontHandle[fontIndex])) / 2;
}

void DrawCreditText(const char* text, int32_t shiftX, int32_t y, int32_t fontIndex) {
  if (text == nullptr) return;
  const int32_t x = CentredTextX(text, fontIndex) + shiftX;
  // Items far off screen (the staff roll's other pages) are not worth a draw.
  if (x > kFrameWidth || x < -kFrameWidth) return;
  DrawText(x, y, text, MakeColor(30, 60, 255), fontHandle[fontIndex], MakeColor(255, 255, 255));
}

void DecodeDimmedBackdropAhead() {
  DecodeImageAhead("KUVA\\BG\\道中画面・背景B.png");
  DecodeImageAhead("KUVA\\BG\\black_back.png");
}

void SetUpDimmedBackdrop(DimmedBackdrop& b) {
  InitBgSprite(b.picture);
  LoadSpriteImage(b.picture, "道中画面・背景B.png");
  InitBgSprite(b.dim);
  LoadSpriteImage(b.dim, "black_back.png");
  b.dim.sprite.alpha = 200;
}

void DrawDimmedBackdrop(const DimmedBackdrop& b) {
  DrawSprite(b.picture);
  // The black layer is drawn last, so its alpha of 200 darkens the picture under it.
  DrawSprite(b.dim);
}

void ReleaseDimmedBackdrop(DimmedBackdrop& b) {
  ReleaseSprite(b.picture);
  ReleaseSprite(b.dim);
}

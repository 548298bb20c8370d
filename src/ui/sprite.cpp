/*
 * Sets up, loads, draws, fades and shakes sprites through the platform kit. The image handle is
 * owned: a load frees the old picture first, and a release resets it to 0. Each fade or shake call
 * changes one frame's worth of state.
 */
#include "ui/sprite.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"

Sprite& InitSprite(Sprite& sprite) {
  snprintf(sprite.dir, sizeof sprite.dir, "%s", "KUVA\\");
  sprite.image = 0;
  sprite.pivotX = sprite.pivotY = 0;
  sprite.x = sprite.y = 0;
  sprite.scale = 1.0;
  sprite.angle = 0.0;
  sprite.transparent = 1;
  sprite.mirror = 0;
  sprite.alpha = 255;
  sprite.fadeStep = 4;
  return sprite;
}

BgSprite& InitBgSprite(BgSprite& bg) {
  InitSprite(bg.sprite);
  snprintf(bg.sprite.dir, sizeof bg.sprite.dir, "%s", "KUVA\\BG\\");
  // Pivot and position meet at (427, 240), so the picture is centred in the 854 x 480 frame.
  bg.sprite.pivotX = bg.sprite.x = kFrameWidth / 2;
  bg.sprite.pivotY = bg.sprite.y = 240;
  bg.shakeTimer = -1;
  return bg;
}

static int32_t LoadFromDir(const char* dir, const char* fileName) {
  char path[128];
  snprintf(path, sizeof path, "%s%s", dir, fileName);
  return LoadImage(path, 0);
}

void LoadSpriteImage(Sprite& sprite, const char* fileName) {
  if (sprite.image != 0) DeleteImage(sprite.image);
  sprite.image = LoadFromDir(sprite.dir, fileName);
}

void ReleaseSprite(Sprite& sprite) {
  // A failed load (-1) is not deleted; the sprite ends with image 0 either way.
  if (sprite.image > 0) DeleteImage(sprite.image);
  sprite.image = 0;
}

void DrawSprite(const Sprite& sprite) {
  // Blending is reset to plain after the draw so that later draws are not left blended.
  if (sprite.alpha != 255) SetBlendMode(BLEND_ALPHA, sprite.alpha);
  DrawImageRotated(sprite.x, sprite.y, sprite.pivotX, sprite.pivotY, sprite.scale, sprite.angle,
                   sprite.image, sprite.transparent, sprite.mirror);
  if (sprite.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
}

bool FadeOutStep(Sprite& sprite) {
  sprite.alpha -= sprite.fadeStep;
  if (sprite.alpha <= 0) {
    sprite.alpha = 0;
    return true;
  }
  return false;
}

bool FadeInStep(Sprite& sprite) {
  sprite.alpha += sprite.fadeStep;
  if (sprite.alpha >= 255) {
    sprite.alpha = 255;
    return true;
  }
  return false;
}

bool ShakeBg(BgSprite& bg, int32_t mode) {
  if (mode == 1) bg.shakeTimer = 19;
  if (mode == 2) bg.shakeTimer = 7;
  if (bg.shakeTimer == -1) return true;
  // The long shake goes 19..0: +20 twice, then -20, +20, -20, +20 four times each, then -20 twice,
  // summing to 0. The short shake goes 7..0: -20, +20, -20, also summing to 0.
  const int32_t r = bg.shakeTimer % 20;
  int32_t dx;
  if (r >= 18) dx = 20;
  else if (r >= 14) dx = -20;
  else if (r >= 10) dx = 20;
  else if (r >= 6) dx = -20;
  else if (r >= 2) dx = 20;
  else dx = -20;
  bg.sprite.x += dx;
  // After the step at 0 the timer becomes -1, and the next call returns true.
  bg.shakeTimer -= 1;
  return false;
}

void SetCharacterOverlay(const Sprite& sprite, int32_t& overlayImage, const char* fileName) {
  if (overlayImage != 0) DeleteImage(overlayImage);
  overlayImage = LoadFromDir(sprite.dir, fileName);
}

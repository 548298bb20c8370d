// Sprites: one picture with its placement, and the one-step fades.
//
// Larger drawn records (buttons, dialogs, balloons, UFOs, rackets,
// characters) begin with a `Sprite sprite;` member and use these operations on
// it. The record owns its picture: call ReleaseSprite (or DeleteImage) when
// done with it.
#pragma once

#include <cstdint>

struct Sprite {
  char dir[128];          // prefix put before file names, ends with '\\'
  int32_t image;          // 0 none, -1 failed load
  int32_t pivotX, pivotY; // picture point placed on (x, y); centre of scale/rotation
  int32_t x, y;           // screen position of the pivot
  double scale;           // 1.0 natural size
  double angle;           // radians
  int32_t transparent;    // 1: pure green is see-through
  int32_t mirror;         // 1: mirrored left to right
  int32_t alpha;          // 0..255, 255 draws without blending
  int32_t fadeStep;       // alpha change of one fade step
};

// A full-screen picture ("KUVA\BG\", pivot and position (427, 240)) that can
// shake sideways.
struct BgSprite {
  Sprite sprite;
  int32_t shakeTimer;  // -1 idle, else frames of shake left
};

// dir "KUVA\", image 0, pivot/position 0, scale 1, angle 0, transparent 1,
// mirror 0, alpha 255, fadeStep 4.
Sprite& InitSprite(Sprite& sprite);
BgSprite& InitBgSprite(BgSprite& bg);

// Loads dir + fileName into image, freeing the picture held before.
void LoadSpriteImage(Sprite& sprite, const char* fileName);
inline void LoadSpriteImage(BgSprite& bg, const char* fileName) { LoadSpriteImage(bg.sprite, fileName); }
// Frees the picture (if any) and sets image to 0.
void ReleaseSprite(Sprite& sprite);
inline void ReleaseSprite(BgSprite& bg) { ReleaseSprite(bg.sprite); }

// Draws with the sprite's alpha (blending only when alpha != 255), pivot,
// scale, angle, colour key and mirror.
void DrawSprite(const Sprite& sprite);
inline void DrawSprite(const BgSprite& bg) { DrawSprite(bg.sprite); }

// alpha -= fadeStep; true (alpha clamped to 0) once it reaches 0.
bool FadeOutStep(Sprite& sprite);
inline bool FadeOutStep(BgSprite& bg) { return FadeOutStep(bg.sprite); }
// alpha += fadeStep; true (alpha clamped to 255) once it reaches 255.
bool FadeInStep(Sprite& sprite);
inline bool FadeInStep(BgSprite& bg) { return FadeInStep(bg.sprite); }

// Mode 1 starts (or restarts) a long shake of 20 frames, mode 2 a short one
// of 8, any other mode just advances a running one. Each call moves x for one
// frame; returns true when no shake is running (then nothing moves). Call it
// with mode 0 once per frame after starting; x ends where it began.
bool ShakeBg(BgSprite& bg, int32_t mode);

// For records that are a Sprite followed by an overlay picture handle (battle
// characters, hub portrait, event figure): frees the old overlay picture and
// loads sprite.dir + fileName into overlayImage.
void SetCharacterOverlay(const Sprite& sprite, int32_t& overlayImage, const char* fileName);

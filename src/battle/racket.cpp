/*
 * Moves, probes and draws the two rackets, and applies a racket's strike to a UFO. MoveRacket adds
 * the held directions to a pending movement and walks it pixel by pixel through WalkPixels. At
 * each pixel ProbeRacket checks that the racket stays inside its side's area and clear of UFOs; a
 * UFO it touches is struck at once, and the racket starts its three-picture flash. DrawRacket
 * draws the racket, its turning effect ring and any flash, then advances the picture animations,
 * the ring fade and the flash, so each call is one frame of animation.
 */
#include "battle/racket.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "battle/pixel_walk.h"
#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/sound.h"

namespace {

// The strike constants are single-precision values widened to double: the
// speeds after a strike (and so every replay) depend on those exact bits.
constexpr double kStrikeMinSpeed = static_cast<double>(4.4f);
constexpr double kStrikeFactor = static_cast<double>(1.1f);

// Deletes the held picture before loading the next, so swapping effect pictures every few frames
// does not pile up handles.
void ReplaceImage(int32_t& handle, const char* path) {
  if (handle != 0) DeleteImage(handle);
  handle = LoadImage(path, 0);
}

}  // namespace

void StrikeSpeed(Ufo& ufo) {
  // Example: speed 3 becomes 4.4 and speed 5 becomes 5.5, while 9.5 gives 10.45, which is cut to
  // 10.
  if (ufo.speed < 4) {
    ufo.speed = kStrikeMinSpeed;
  } else {
    ufo.speed = ufo.speed * kStrikeFactor;
    if (ufo.speed > 10) ufo.speed = 10;
  }
}

void StrikeUfo(Ufo& u, int32_t dx, int32_t dy) {
  u.fracX = 0;
  u.fracY = 0;
  // The direction is scaled so that |dirX| + |dirY| = 1: dx 3 and dy -1 give dirX 0.75 and dirY
  // -0.25.
  const int32_t sum = std::abs(dx) + std::abs(dy);
  if (sum != 0) {  // centres on one point: keep the old direction
    u.dirX = static_cast<double>(dx) / sum;
    u.dirY = static_cast<double>(dy) / sum;
  }
  StrikeSpeed(u);
}

void InitRacket(Racket& r, int32_t side) {
  InitSprite(r.sprite);
  snprintf(r.sprite.dir, sizeof r.sprite.dir, "%s", "KUVA\\PINPON\\");
  r.sprite.pivotX = 30;
  r.sprite.pivotY = 30;
  r.sprite.x = 250;
  r.sprite.y = 260;
  LoadSpriteImage(r.sprite, side == 1 ? "racket_player_0.png" : "racket_enemy_0.png");
  r.atImage[0] = LoadImage("KUVA\\PINPON\\ATフィールド_アニメ01.png", 0);
  r.atImage[1] = LoadImage("KUVA\\PINPON\\ATフィールド_アニメ02.png", 0);
  r.atImage[2] = LoadImage("KUVA\\PINPON\\ATフィールド_アニメ03.png", 0);
  r.atFrame = 0;
  // The player's racket holds its first picture for 180 frames before animating; the opponent's
  // changes every 10 frames.
  r.frameTimer = side == 1 ? 180 : 10;
  // Only the opponent counts effectTimer; its ring changes picture every 5 frames.
  r.effectTimer = side == 1 ? 0 : 5;
  r.atTimer = 0;
  r.frameNo = 0;
  r.effectFrame = 0;
  r.side = side;
  r.pendingX = 0;
  r.pendingY = 0;
  r.step = 4.0;
  r.effectImage = LoadImage(side == 1 ? "KUVA\\PINPON\\PCラケット_常駐エフェクト01.png"
                                      : "KUVA\\PINPON\\enemy_effect_01.png",
                            0);
  r.effectAngle = 0;
  r.effectAlpha = 0;
  r.effectAlphaStep = 2;
}

void ReleaseRacket(Racket& r) {
  // Each handle is set to 0, so a second release deletes nothing.
  for (int32_t& h : r.atImage) {
    if (h != 0) DeleteImage(h);
    h = 0;
  }
  if (r.effectImage != 0) DeleteImage(r.effectImage);
  r.effectImage = 0;
  if (r.sprite.image != 0) DeleteImage(r.sprite.image);
  r.sprite.image = 0;
}

int32_t ProbeRacket(int32_t x, int32_t y, int32_t side, Ufo ufos[10]) {
  if (side == 1) {
    // (x, y) is the racket's centre, and the racket reaches 30 pixels each way. The player's
    // centre is kept in 190..360 and the opponent's in 494..664.
    if (x - 30 < 160 || x + 30 > 390) return 1;
  } else {
    if (x - 30 < 464 || x + 30 > 694) return 1;
  }
  // Both rackets keep their centre's y in 70..410.
  if (y - 30 < 40 || y + 30 > 440) return 1;
  for (int i = 0; i < 10; ++i) {
    Ufo& u = ufos[i];
    if (u.active == 0) continue;
    const int32_t dx = u.sprite.x - x;
    const int32_t dy = u.sprite.y - y;
    // Only the first UFO in contact distance, in slot order, is struck by one probe.
    if (dx * dx + dy * dy >= kContactDistSq) continue;
    StrikeUfo(u, dx, dy);  // away from the racket's probe point
    return 2;
  }
  return 0;
}

void TriggerAtField(Racket& r) {
  // A flash already running is not restarted, so further hits during it make no sound.
  if (r.atFrame != 0) return;
  PlaySe(Se::RacketFlash, 1);
  r.atFrame = 1;
  r.atTimer = 3;
}

bool MoveRacket(Racket& r, int32_t up, int32_t down, int32_t left, int32_t right, Ufo ufos[10]) {
  // Opposite keys held together cancel out: up and down add -step and then +step.
  if (up) r.pendingY -= r.step;
  if (down) r.pendingY += r.step;
  if (left) r.pendingX -= r.step;
  if (right) r.pendingX += r.step;
  bool stopped = false;
  bool struck = false;
  // One pixel at a time, every pixel tested; a blocked axis loses its pending
  // movement.
  auto tryStep = [&](int32_t nx, int32_t ny, double& pending, double undo) {
    const int32_t probe = ProbeRacket(nx, ny, r.side, ufos);
    if (probe == 0) {
      r.sprite.x = nx;
      r.sprite.y = ny;
      pending += undo;
      return true;
    }
    // A blocked axis drops all its pending movement, so the racket does not keep pushing into the
    // wall on later frames.
    pending = 0;
    stopped = true;
    if (probe == 2) struck = true;
    return false;
  };
  WalkPixels(r.sprite, r.pendingX, r.pendingY, tryStep);
  // However many pixels touched a UFO, the flash is triggered once per move.
  if (struck) TriggerAtField(r);
  return stopped;
}

void DrawRacketPlain(const Racket& r) { DrawSprite(r.sprite); }

void DrawRacket(Racket& r) {
  const Sprite& s = r.sprite;
  DrawSprite(s);
  if (r.effectAlpha != 255) SetBlendMode(BLEND_ALPHA, r.effectAlpha);
  DrawImageRotated(s.x, s.y, s.pivotX + 10, s.pivotY + 10, s.scale, r.effectAngle, r.effectImage,
                   s.transparent, s.mirror);
  // The blend mode of the ring stays set: a flash over a racket at full
  // opacity shows with the ring's translucency.
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  // atFrame 1..3 selects atImage[0..2]; atFrame 0 draws no flash.
  if (r.atFrame >= 1 && r.atFrame <= 3) {
    DrawImageRotated(s.x, s.y, s.pivotX + 20, s.pivotY + 20, s.scale, s.angle,
                     r.atImage[r.atFrame - 1], s.transparent, s.mirror);
  }
  SetBlendMode(BLEND_PLAIN, 0);

  char name[64];
  if (r.side == 1) {
    r.frameTimer -= 1;
    if (r.frameTimer <= 0) {
      r.frameNo += 1;
      // The player's cycle shows pictures 1, 2 and 3 for 8 frames each, then returns to picture 0
      // for a 180-frame pause.
      if (r.frameNo == 4) {
        r.frameNo = 0;
        r.frameTimer = 180;
      } else {
        r.frameTimer = 8;
      }
      snprintf(name, sizeof name, "racket_player_%d.png", r.frameNo);
      LoadSpriteImage(r.sprite, name);
    }
    r.effectAngle += kHalfDegreeTurn;
    // The player's ring fades between 60 and 255, two steps a frame, and turns back at each bound.
    if (r.effectAlpha >= 255) {
      r.effectAlpha = 255;
      r.effectAlphaStep = -2;
    }
    if (r.effectAlpha <= 60) {
      r.effectAlpha = 60;
      r.effectAlphaStep = 2;
    }
  } else {
    r.frameTimer -= 1;
    if (r.frameTimer <= 0) {
      r.frameNo += 1;
      if (r.frameNo == 8) r.frameNo = 0;
      r.frameTimer = 10;
      snprintf(name, sizeof name, "racket_enemy_%d.png", r.frameNo);
      LoadSpriteImage(r.sprite, name);
    }
    r.effectTimer -= 1;
    if (r.effectTimer <= 0) {
      r.effectFrame += 1;
      if (r.effectFrame == 8) r.effectFrame = 0;
      r.effectTimer = 5;
      // Effect files are numbered 01..08 for effectFrame 0..7.
      snprintf(name, sizeof name, "KUVA\\PINPON\\enemy_effect_0%d.png", r.effectFrame + 1);
      ReplaceImage(r.effectImage, name);
    }
  }
  r.effectAlpha += r.effectAlphaStep;
  // The opponent's ring fades in from 0 and is held at 255 once reached.
  if (r.side != 1 && r.effectAlpha > 255) r.effectAlpha = 255;
  if (r.atFrame != 0) {
    r.atTimer -= 1;
    // Each flash picture shows for 3 draws, so a flash lasts 9 draws before atFrame returns to 0.
    if (r.atTimer <= 0) {
      r.atFrame += 1;
      r.atTimer = 3;
      if (r.atFrame > 3) r.atFrame = 0;
    }
  }
}

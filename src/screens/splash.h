// Scene 1: two credit screens, each faded in from black, held for two
// seconds and faded out; then the title. Z skips to the title at once.
#pragma once

#include <cstdint>

#include "ui/frame.h"
#include "ui/sprite.h"

struct SplashScene {
  SceneFrame frame;   // quit question only; frame.fade is the fade layer
  BgSprite backdrop;  // black, drawn first every frame
  BgSprite credit;    // "title_cledhit.png", the second screen
  int32_t page;       // 0..2 the text screen, 3..5 the picture, 6 leave
  int32_t holdTimer;  // frames left on a held screen
};

void SetUpSplash(SplashScene& scene);
// The splash's pictures decoded in the background, for a set-up a while later.
void DecodeSplashPicturesAhead();
// One frame; HandedOver with the title next.
StepResult StepSplash(SplashScene& scene);
void ReleaseSplash(SplashScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneSplash();

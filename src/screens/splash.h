// Scene 1: two credit screens, each faded in from black, held for two
// seconds and faded out; then the title. Z skips to the title at once.
#pragma once

#include <cstdint>

#include "ui/frame.h"
#include "ui/sprite.h"

// The splash's pages, in order: each screen fades in, holds and fades out.
enum SplashPage : int32_t {
  SplashTextIn = 0,
  SplashTextHold = 1,
  SplashTextOut = 2,
  SplashPictureIn = 3,
  SplashPictureHold = 4,
  SplashPictureOut = 5,
  SplashLeave = 6,
};

struct SplashScene {
  SceneFrame frame;   // quit question only; frame.fade is the fade layer
  BgSprite backdrop;  // black, drawn first every frame
  BgSprite credit;    // "title_cledhit.png", the second screen
  int32_t page;       // SplashPage
  int32_t holdTimer;  // frames left on a held screen
};

void SetUpSplash(SplashScene& scene);
// The splash's pictures decoded in the background and its lines rendered,
// asked for as the game starts (its files are read at once).
void DecodeSplashPicturesAhead();
// One frame; HandedOver with the title next.
StepResult StepSplash(SplashScene& scene);
void ReleaseSplash(SplashScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneSplash();

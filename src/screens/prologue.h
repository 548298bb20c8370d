// Scene 7: the narration of a new game scrolls up over a dimmed picture for
// 70 seconds, then the hub. The start key skips it.
#pragma once

#include <cstdint>

#include "screens/screen_common.h"
#include "ui/frame.h"

enum ProloguePage : int32_t { PrologueFadeIn = 0, PrologueScroll = 1, PrologueFadeOut = 2, PrologueLeave = 3 };

struct PrologueScene {
  SceneFrame frame;     // quit question only; frame.fade is the fade layer
  DimmedBackdrop backdrop;
  int32_t page;         // ProloguePage
  int32_t timer;        // frames left of the scrolling page
  int32_t scrollTick;   // frames until the text moves up one pixel
  int32_t baseY;        // vertical reference of the text block, 480 at start
};

// The prologue's picture decoded in the background, for a set-up a while later.
void DecodeProloguePicturesAhead();
void SetUpPrologue(PrologueScene& scene);
// One frame; HandedOver with the hub next.
StepResult StepPrologue(PrologueScene& scene);
void ReleasePrologue(PrologueScene& scene);
// Top of narration line `line` (0..16) for a text block at baseY.
int32_t PrologueLineTop(int32_t baseY, int32_t line);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t ScenePrologue();

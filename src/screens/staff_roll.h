// Scene 8: fifteen credit pages slide in from the right over a dimmed
// picture, each resting in the middle for three seconds; then the splash.
// Nothing skips it; only the quit question interrupts it.
#pragma once

#include <cstdint>

#include "screens/screen_common.h"
#include "ui/frame.h"

enum StaffRollPage : int32_t { RollFadeIn = 0, RollRolling = 1, RollFadeOut = 2, RollLeave = 3 };

// scrollX when the last page (14) rests centred; the roll never goes further.
constexpr int32_t kRollEndX = -12600;

struct StaffRollScene {
  SceneFrame frame;     // quit question only; frame.fade is the fade layer
  DimmedBackdrop backdrop;
  int32_t page;         // StaffRollPage
  int32_t timer;        // frames left of the rolling page
  int32_t pause;        // frames the roll still waits
  int32_t scrollX;      // horizontal offset of the whole roll, 900 at start
};

// The staff roll's pictures decoded in the background, for a set-up a while later.
void DecodeStaffRollPicturesAhead();
void SetUpStaffRoll(StaffRollScene& scene);
// One frame; HandedOver with the splash next.
StepResult StepStaffRoll(StaffRollScene& scene);
void ReleaseStaffRoll(StaffRollScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneStaffRoll();

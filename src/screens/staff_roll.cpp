#include "screens/staff_roll.h"


#include "platform/kit.h"
#include "screens/screen_common.h"
#include "screens/screen_texts.h"
#include "state/game_state.h"
#include "ui/sound.h"
#include "ui/widgets.h"

namespace {

constexpr int32_t kPageSpacing = 900;
constexpr int32_t kLineTops[4] = {186, 236, 286, 336};

void DrawRoll(int32_t scrollX) {
  for (int32_t k = 0; k < kStaffPageCount; ++k) {
    const StaffPage& page = kStaffPages[k];
    const int32_t shift = kPageSpacing * k + scrollX;
    DrawCreditText(page.heading, shift, k == 0 ? 143 : 124, 6);
    for (int32_t row = 0; row < 4; ++row) DrawCreditText(page.lines[row], shift, kLineTops[row], 7);
  }
}

}  // namespace

void DecodeStaffRollPicturesAhead() {
  DecodeDialogPicturesAhead();
  DecodeDimmedBackdropAhead();
}

void SetUpStaffRoll(StaffRollScene& s) {
  PlayBgm("bgm06.mp3");
  InitSceneFrame(s.frame, 0);
  SetUpDimmedBackdrop(s.backdrop);
  s.page = RollFadeIn;
  s.timer = 0;
  s.pause = 0;
  // The roll is long: the splash and the title that follow it are decoded
  // meanwhile.
  AnnounceScene(SceneId::Splash, stageNo, roundNo, eventNo);
  s.scrollX = 900;
  // Every page's texts rendered ahead, one a frame, in the order they come
  // into view: a page's heading and four lines would otherwise all be
  // rendered in the frame the page appears.
  for (int32_t k = 0; k < kStaffPageCount; ++k) {
    const StaffPage& page = kStaffPages[k];
    if (page.heading != nullptr) PrepareText(page.heading, fontHandle[6]);
    for (const char* line : page.lines) {
      if (line != nullptr) PrepareText(line, fontHandle[7]);
    }
  }
}

void ReleaseStaffRoll(StaffRollScene& s) {
  ReleaseSceneFrame(s.frame);
  ReleaseDimmedBackdrop(s.backdrop);
}

StepResult StepStaffRoll(StaffRollScene& s) {
  BeginFrame(s.frame);
  DrawDimmedBackdrop(s.backdrop);
  if (s.frame.overlay == Overlay::None) {
    BgSprite& fade = s.frame.fade;
    switch (s.page) {
      case RollFadeIn:
        if (FadeOutStep(fade)) {
          s.timer = 5520;  // 92 seconds
          s.pause = 30;
          s.page = RollRolling;
        }
        break;
      case RollRolling:
        if (--s.timer <= 0) s.page = RollFadeOut;  // the roll is still drawn this frame
        DrawRoll(s.scrollX);
        // 5 pixels a frame: 180 frames from one page to the next, then a
        // 180-frame rest with the page centred.
        if (--s.pause <= 0) {
          s.pause = 0;
          if (s.scrollX > kRollEndX) {
            s.scrollX -= 5;
            if (s.scrollX % kPageSpacing == 0) s.pause = 180;
          }
        }
        break;
      case RollFadeOut:
        if (FadeInStep(fade)) s.page = RollLeave;
        break;
      default:
        EnterScene(SceneId::Splash);
        return StepResult::HandedOver;
    }
  }
  if (EndFrame(s.frame) == FrameQuit) return StepResult::Quit;
  return StepResult::Continue;
}

int32_t SceneStaffRoll() { return RunScene(SetUpStaffRoll, StepStaffRoll, ReleaseStaffRoll); }

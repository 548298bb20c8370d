#include "screens/prologue.h"


#include "platform/kit.h"
#include "screens/screen_common.h"
#include "screens/screen_texts.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

int32_t PrologueLineTop(int32_t baseY, int32_t line) {
  return baseY - 14 + kPrologueLineOffsets[line];
}

void DecodeProloguePicturesAhead() {
  DecodeDialogPicturesAhead();
  DecodeDimmedBackdropAhead();
}

void SetUpPrologue(PrologueScene& s) {
  PlayBgm("bgm04.mp3");
  InitSceneFrame(s.frame, 0);
  SetUpDimmedBackdrop(s.backdrop);
  s.page = PrologueFadeIn;
  s.timer = 0;
  s.scrollTick = 0;
  s.baseY = kFrameHeight;
  // The lines are rendered ahead, one a frame during the fade-in, so the
  // scroll's first frame does not open the face and lay out all of them.
  for (const char* line : kPrologueLines) PrepareText(line, fontHandle[7]);
}

void ReleasePrologue(PrologueScene& s) {
  ReleaseSceneFrame(s.frame);
  ReleaseDimmedBackdrop(s.backdrop);
}

StepResult StepPrologue(PrologueScene& s) {
  BeginFrame(s.frame);
  DrawDimmedBackdrop(s.backdrop);
  if (s.frame.overlay == Overlay::None) {
    BgSprite& fade = s.frame.fade;
    switch (s.page) {
      case PrologueFadeIn:
        if (FadeOutStep(fade)) {
          s.timer = 4200;  // 70 seconds
          s.scrollTick = 2;
          s.page = PrologueScroll;
        }
        break;
      case PrologueScroll:
        if (Input.startPressed) {
          // Skip: black at once, the scene leaves on the next frame.
          Input.startPressed = 0;
          fade.sprite.alpha = 255;
          s.page = PrologueLeave;
        }
        if (--s.timer <= 0) s.page = PrologueFadeOut;
        for (int32_t i = 0; i < kPrologueLineCount; ++i) {
          DrawCreditText(kPrologueLines[i], 0, PrologueLineTop(s.baseY, i), 7);
        }
        // One pixel every two frames: 30 pixels a second.
        if (--s.scrollTick <= 0) {
          s.scrollTick = 2;
          s.baseY -= 1;
        }
        break;
      case PrologueFadeOut:
        if (FadeInStep(fade)) s.page = PrologueLeave;
        break;
      default:
        EnterScene(SceneId::Hub);
        return StepResult::HandedOver;
    }
  }
  if (EndFrame(s.frame) == FrameQuit) return StepResult::Quit;
  return StepResult::Continue;
}

int32_t ScenePrologue() { return RunScene(SetUpPrologue, StepPrologue, ReleasePrologue); }

#include "screens/splash.h"


#include "platform/kit.h"
#include "screens/screen_common.h"
#include "screens/screen_texts.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/widgets.h"

namespace {

void DrawCreditLines() {
  // Rows 200 and 250, less half the 28-pixel font.
  DrawCreditText(kSplashHeading, 0, 186, 7);
  DrawCreditText(kSplashCredit, 0, 236, 7);
}

}  // namespace

void DecodeSplashPicturesAhead() {
  // Asked for as the game starts, with no frame to spread the reads over:
  // the backdrop of the first frame is read at once and decodes on the
  // worker while the rest of the start-up goes on; the two lines are
  // rendered after the first frames, one a frame. The credit picture, shown seconds later,
  // is read by the set-up and decodes on the worker after the backdrop. The
  // quit question's pictures load when it first opens.
  DecodeImageAheadNow("KUVA\\BG\\black_back.png");
  DecodeImageAhead("KUVA\\BG\\title_cledhit.png");
  PrepareText(kSplashHeading, fontHandle[7]);
  PrepareText(kSplashCredit, fontHandle[7]);
}

void SetUpSplash(SplashScene& s) {
  StopMusic();  // the splash is silent
  InitSceneFrame(s.frame, 0);
  InitBgSprite(s.backdrop);
  LoadSpriteImage(s.backdrop, "black_back.png");
  InitBgSprite(s.credit);
  LoadSpriteImage(s.credit, "title_cledhit.png");
  s.page = SplashTextIn;
  s.holdTimer = 0;
  AnnounceScene(SceneId::Title, stageNo, roundNo, eventNo);  // the title, decoded while the splash shows
}

void ReleaseSplash(SplashScene& s) {
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.backdrop);
  ReleaseSprite(s.credit);
}

StepResult StepSplash(SplashScene& s) {
  BeginFrame(s.frame);
  DrawSprite(s.backdrop);
  if (s.frame.overlay == Overlay::None) {
    BgSprite& fade = s.frame.fade;
    if (Input.decidePressed) {
      Input.decidePressed = 0;
      fade.sprite.alpha = 255;
      s.page = SplashLeave;
    }
    switch (s.page) {
      case SplashTextIn:
        if (FadeOutStep(fade)) {
          s.holdTimer = 120;
          s.page = SplashTextHold;
        }
        DrawCreditLines();
        break;
      case SplashTextHold:
        if (--s.holdTimer <= 0) s.page = SplashTextOut;
        DrawCreditLines();
        break;
      case SplashTextOut:
        if (FadeInStep(fade)) s.page = SplashPictureIn;
        DrawCreditLines();
        break;
      case SplashPictureIn:
        if (FadeOutStep(fade)) {
          s.holdTimer = 120;
          s.page = SplashPictureHold;
        }
        DrawSprite(s.credit);
        break;
      case SplashPictureHold:
        if (--s.holdTimer <= 0) s.page = SplashPictureOut;
        DrawSprite(s.credit);
        break;
      case SplashPictureOut:
        if (FadeInStep(fade)) s.page = SplashLeave;
        DrawSprite(s.credit);
        break;
      default:
        EnterScene(SceneId::Title);
        return StepResult::HandedOver;
    }
  }
  if (EndFrame(s.frame) == FrameQuit) return StepResult::Quit;
  return StepResult::Continue;
}

int32_t SceneSplash() { return RunScene(SetUpSplash, StepSplash, ReleaseSplash); }

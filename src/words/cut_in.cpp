// Stand-in for the cut-in: it keeps the answer's timing (fade in, hold, fade
// out) and the event flag, and shows the generic pictures.
#include "words/cut_in.h"

#include <cstdio>
#include <initializer_list>

#include "platform/kit.h"
#include "ui/sound.h"
#include "words/cut_in_responses.h"

namespace {

// The old handle is deleted before the new one is loaded. The path is the directory joined with
// the name, cut to 191 bytes.
void Replace(int32_t& handle, const char* dir, const char* name) {
  if (handle != 0) DeleteImage(handle);
  char path[192];
  snprintf(path, sizeof path, "%s%s", dir, name);
  handle = LoadImage(path, 0);
}

}  // namespace

void InitCutIn(CutIn& c) {
  InitSprite(c.sprite);
  snprintf(c.sprite.dir, sizeof c.sprite.dir, "%s", "KUVA\\CHAR\\");
  c.sprite.alpha = 0;
  c.sprite.fadeStep = 25;
  c.bandImage = LoadImage("KUVA\\BG\\cutin_kuroobi.png", 0);
  c.state = 0;
  c.holdTimer = 0;
  InitBgSprite(c.background);
  c.overlayA = 0;
  c.overlayB = 0;
  c.line1[0] = c.line2[0] = c.label[0] = 0;
  c.textX = 0;
  c.textY = 0;
}

void SetCutInPictures(CutIn& c, const char* overlayA, const char* overlayB, const char* background,
                      const char* portrait) {
  Replace(c.overlayA, c.sprite.dir, overlayA);
  Replace(c.overlayB, c.sprite.dir, overlayB);
  // The background is looked up in its own sprite's directory; the other three pictures use the
  // cut-in sprite's directory.
  Replace(c.background.sprite.image, c.background.sprite.dir, background);
  Replace(c.sprite.image, c.sprite.dir, portrait);
}

void SetCutInTexts(CutIn& c, const char* line1, const char* line2, const char* label) {
  snprintf(c.line1, sizeof c.line1, "%s", line1);
  snprintf(c.line2, sizeof c.line2, "%s", line2);
  snprintf(c.label, sizeof c.label, "%s", label);
}

// A per-frame state machine: 0 idle, 1 fade in, 2 hold, 3 fade out. It returns false while the
// cut-in runs and true when it is idle or has just finished.
bool RunCutIn(PhraseId phrase, CutIn& c, PhraseEventFlag& flag) {
  // Idle with no phrase: nothing to show, so it returns at once.
  if (phrase == 0 && c.state == 0) return true;
  // The first call of a run sets up and then falls through into the switch, so fading starts in
  // that same call.
  if (c.state == 0) {
    c.holdTimer = 180;
    c.textX = 40;
    c.textY = 380;
    const CutInResponse* r = FindCutInResponse(phrase);
    if (r != nullptr) {
      // A row's flag only ever sets the match flag to 1; this function never clears it.
      if (r->flag) flag = 1;
    } else {
      // Phrases without a row get a shorter hold, 120 calls instead of 180, and play sound effect
      // 22.
      c.holdTimer = 120;
      PlaySe(22, 1);
    }
    SetCutInPictures(c, "cutin_efc_test.png", "", "bg_wena_01.png", "wena_bt_02.png");
    SetCutInTexts(c, "", "", "");
    c.state = 1;
  }
  switch (c.state) {
    case 1:
      c.sprite.alpha += c.sprite.fadeStep;
      // With fadeStep 25, ten calls bring alpha to 250; the eleventh reaches 275, which is clamped
      // to 255 before the hold starts.
      if (c.sprite.alpha > 254) {
        c.sprite.alpha = 255;
        c.state = 2;
      }
      return false;
    case 2:
      c.holdTimer -= 1;
      // Counting down from 180, the hold lasts 180 calls; the call that reaches 0 switches to the
      // fade-out.
      if (c.holdTimer < 1) {
        c.holdTimer = 0;
        c.state = 3;
      }
      return false;
    default:
      // The fade-out continues until FadeOutStep reports it has finished. Only then are the
      // pictures and texts cleared and the machine returned to idle.
      if (!FadeOutStep(c.sprite)) return false;
      SetCutInPictures(c, "", "", "", "");
      SetCutInTexts(c, "", "", "");
      c.state = 0;
      return true;
  }
}

void DrawCutIn(CutIn& c) {
  // The background's alpha follows the portrait's, so every layer fades together.
  c.background.sprite.alpha = c.sprite.alpha;
  DrawSprite(c.background);
  SetBlendMode(1, c.sprite.alpha);
  DrawImageRotated(0, 0, 0, 0, 1.0, 0.0, c.bandImage, 1, 0);
  DrawImageRotated(0, 0, 0, 0, 1.0, 0.0, c.sprite.image, 1, 0);
  DrawImageRotated(0, 0, 0, 0, 1.0, 0.0, c.overlayA, 1, 0);
  // overlayB alone is drawn in blend mode 3, over the layers drawn in mode 1, and the mode is then
  // reset to 0.
  SetBlendMode(3, c.sprite.alpha);
  DrawImageRotated(0, 0, 0, 0, 1.0, 0.0, c.overlayB, 1, 0);
  SetBlendMode(0, 0);
}

void ReleaseCutIn(CutIn& c) {
  // Covers bandImage too, which only InitCutIn loads. Each handle is zeroed, so releasing twice
  // deletes nothing a second time.
  for (int32_t* h : {&c.overlayA, &c.overlayB, &c.background.sprite.image, &c.sprite.image, &c.bandImage}) {
    if (*h != 0) DeleteImage(*h);
    *h = 0;
  }
}

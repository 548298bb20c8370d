// Scene 2: the title picture and logo fade in, START and END are offered,
// and START shows the three save slots: an empty slot starts a new game (the
// prologue follows), a used one resumes (the hub follows), and the "Delete"
// area of a used slot empties it after a question. The whole screen can be
// played with the arrow keys and Z.
#pragma once

#include <cstdint>

#include "ui/frame.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

enum TitlePage : int32_t {
  TitleFadeIn = 0,
  TitleMenu = 1,      // START / END
  TitleFadeOut = 2,   // a slot was chosen
  TitleLeave = 3,
  TitleLogo = 4,      // the logo fades in
  TitleSlots = 11,    // the three save slots
};

// Pointer x from which a click on a slot row means its "Delete" area.
constexpr int32_t kDeleteAreaX = 720;

struct TitleScene {
  SceneFrame frame;            // system menu (return-to-title disabled); frame.fade fades
  BgSprite background;         // "title_bg_04.png"
  BgSprite logo;               // "タイトルロゴ.png", fades in after the background
  Button startButton, endButton;
  Button slotButtons[3];
  ConfirmDialog slotDialog;    // "セーブファイルを初期化しますか？" (Overlay::SceneDialog)
  CursorPoints menuPoints;     // START, END
  CursorPoints slotPoints;     // the three slots
  CursorPoints deletePoints;   // their Delete areas
  int32_t page;                // TitlePage
  int32_t navOverlay;          // the overlay when the previous frame's navigation ran
  uint8_t deleteMode;          // 1: the arrow keys move over the Delete areas
  uint8_t startsNewGame;       // 1 once an empty slot was chosen
};

void SetUpTitle(TitleScene& scene);
// The title's pictures decoded in the background, for a set-up a while later.
void DecodeTitlePicturesAhead();
// One frame; HandedOver with the prologue or the hub next.
StepResult StepTitle(TitleScene& scene);
void ReleaseTitle(TitleScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneTitle();

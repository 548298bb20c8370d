/*
 * Runs the title scene one frame at a time: StepTitle starts the shared frame, lets KeyNavigation
 * park the pointer on buttons, advances the timed pages, draws the background and logo, then runs
 * the START/END or slot buttons and the slot-reset question before EndFrame. The page goes from
 * FadeIn to Logo to Menu, back and forth between Menu and Slots, then to FadeOut and Leave, where
 * the next scene is set and the step hands over. Three CursorPoints sets serve the keys, and
 * deleteMode chooses between the slot rows and their Delete areas.
 */
#include "screens/title.h"

#include <cstdio>

#include "platform/kit.h"
#include "save/save_data.h"
#include "screens/screen_common.h"
#include "screens/screen_texts.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

namespace {

// Clears the button, loads its picture and gives it an empty label; an alpha below 255 makes
// UpdateButton draw the picture blended, as the slot rows at 200 are.
void SetUpPictureButton(Button& b, const char* picture, int32_t x, int32_t y, int32_t halfW,
                        int32_t halfH, int32_t font, int32_t alpha) {
  InitButton(b);
  LoadSpriteImage(b.sprite, picture);
  SetButtonText(b, "", x, y, halfW, halfH, font);
  b.sprite.alpha = alpha;
}

void SlotText(int32_t x, int32_t y, const char* text) {
  DrawText(x, y, text, MakeColor(0, 0, 0), fontHandle[7], MakeColor(255, 255, 255));
}

// A new game in an empty slot is written at once.
void StartNewGame(int32_t slot) {
  SaveData.slotUsed[slot] = 1;
  SaveData.progress[slot] = 0;
  SaveData.difficulty[slot] = 1;
  KitDateTime now{};
  GetLocalDateTime(&now);
  SaveData.savedAt[slot] = DateTime{now.year, now.month, now.day, now.hour, now.minute, now.second};
  WriteSave(SaveData, slot);
}

void KeyNavigation(TitleScene& s) {
  // navOverlay holds the overlay of the previous call, and the menu and slot branches run only
  // with no overlay open now, so there this is true exactly when an overlay closed since then, and
  // the pointer returns to the first point.
  const bool justClosed = s.navOverlay != Overlay::None;
  if (s.frame.overlay == Overlay::SceneDialog && s.navOverlay != Overlay::SceneDialog) {
    // The slot question destroys a game: it opens on "no" (the frame put the
    // pointer on "yes", as for every question, a moment ago), so a decide
    // key pressed once too often keeps the slot.
    CursorPoints& answers = s.frame.yesNoPoints;
    answers.index = 1;
    SetMousePosition(answers.xs[1], answers.ys[1]);
    // Input is set as well, so this frame's hit tests already see the pointer on "no" without
    // waiting for the next sample.
    Input.mouseX = answers.xs[1];
    Input.mouseY = answers.ys[1];
  }
  s.navOverlay = s.frame.overlay;
  if (s.frame.overlay != Overlay::None) return;
  if (s.page == TitleMenu) {
    if (justClosed) ResetCursorPoints(s.menuPoints);
    StepPointsByKeys(s.menuPoints, Input.upPressed, Input.downPressed);
  } else if (s.page == TitleSlots) {
    if (justClosed) {
      ResetCursorPoints(s.slotPoints);
      s.deleteMode = 0;
    }
    if (Input.leftPressed || Input.rightPressed) {
      // Left or right jumps to the same row of the other column.
      if (s.deleteMode) {
        // Example: on Delete row 2, left or right copies index 2 to slotPoints and the zero step
        // moves the pointer to the slot's point at y 80 + 160 * 2 = 400.
        s.slotPoints.index = s.deletePoints.index;
        StepCursorPoints(s.slotPoints, 0);
      } else {
        s.deletePoints.index = s.slotPoints.index;
        StepCursorPoints(s.deletePoints, 0);
      }
      s.deleteMode = s.deleteMode ? 0 : 1;
      Input.leftPressed = Input.rightPressed = Input.upPressed = Input.downPressed = 0;
    } else {
      StepPointsByKeys(s.deleteMode ? s.deletePoints : s.slotPoints, Input.upPressed, Input.downPressed);
    }
  }
}

// Only the timed pages: FadeIn fades the black layer out, Logo raises the logo's alpha, FadeOut
// brings the black layer back; StepTitle acts on TitleLeave on the following frame.
void PageLogic(TitleScene& s) {
  switch (s.page) {
    case TitleFadeIn:
      if (FadeOutStep(s.frame.fade)) s.page = TitleLogo;
      break;
    case TitleLogo:
      if (FadeInStep(s.logo)) {
        s.page = TitleMenu;
        ResetCursorPoints(s.menuPoints);
      }
      break;
    case TitleFadeOut:
      if (FadeInStep(s.frame.fade)) s.page = TitleLeave;
      break;
    default:
      break;
  }
}

void MenuButtons(TitleScene& s) {
  const int32_t disabled = s.frame.overlay;
  if (UpdateButton(s.startButton, disabled) == 2) {
    s.page = TitleSlots;
    PlaySe(Se::Decide, 0);
    PlaySe(Se::DialogOpen, 1);
    ResetCursorPoints(s.slotPoints);
    s.deleteMode = 0;
  }
  if (UpdateButton(s.endButton, disabled) == 2) s.frame.overlay = Overlay::QuitDialog;
}

void SlotButtons(TitleScene& s) {
  char stamp[64];
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t rowY = 160 * i;
    if (UpdateButton(s.slotButtons[i], s.frame.overlay) == 2) {
      currentSlot = i;
      // The decide key also goes through the pointer's position: deletePoints sit at x 787, past
      // kDeleteAreaX 720, so a decide on a Delete point takes the Delete branch.
      if (Input.mouseX < kDeleteAreaX) {
        if (SaveData.slotUsed[i] == 0) {
          StartNewGame(i);
          // newGameFlag is shared state; startsNewGame is what picks the prologue over the hub at
          // TitleLeave.
          newGameFlag = 1;
          s.startsNewGame = 1;
        } else {
          newGameFlag = 0;
        }
        s.page = TitleFadeOut;
      } else if (SaveData.slotUsed[i] != 0) {
        // Reached only for a used slot's Delete area, with currentSlot already set; on an empty
        // slot the Delete area does nothing.
        s.frame.overlay = Overlay::SceneDialog;
      }
      continue;  // no text for the chosen slot in this frame
    }
    if (SaveData.slotUsed[i] == 0) {
      SlotText(30, 66 + rowY, "最初からはじめる");
    } else {
      const DateTime& t = SaveData.savedAt[i];
      // A used slot shows two lines, the stamp 35 pixels above and the rank title 35 below the
      // line where an empty slot's text goes.
      snprintf(stamp, sizeof stamp, "%04d年 %02d月 %02d日 %02d:%02d:%02d", t.year, t.month, t.day,
               t.hour, t.minute, t.second);
      SlotText(30, 31 + rowY, stamp);
      SlotText(30, 101 + rowY, RankTitle(SaveData.progress[i]));
    }
    SlotText(730, 66 + rowY, "Delete");
  }
}

}  // namespace

void DecodeTitlePicturesAhead() {
  DecodeDialogPicturesAhead();
  for (const char* path : {"KUVA\\BG\\title_bg_04.png", "KUVA\\BG\\タイトルロゴ.png", "KUVA\\window\\START.png",
                           "KUVA\\window\\END.png", "KUVA\\window\\frame.png",
                           "KUVA\\window\\save_854_160.png"}) {
    DecodeImageAhead(path);
  }
}

void SetUpTitle(TitleScene& s) {
  // The title waits for the player: time enough for the pictures of the
  // prologue and the hub, one of which comes next.
  AnnounceScene(SceneId::Prologue, stageNo, roundNo, eventNo);
  AnnounceScene(SceneId::Hub, stageNo, roundNo, eventNo);
  InitSceneFrame(s.frame, FrameWithSystemMenu | FrameTitleItemDisabled);
  InitBgSprite(s.background);
  LoadSpriteImage(s.background, "title_bg_04.png");
  InitBgSprite(s.logo);
  LoadSpriteImage(s.logo, "タイトルロゴ.png");
  s.logo.sprite.pivotX = 216;
  s.logo.sprite.pivotY = 120;
  s.logo.sprite.x = kFrameWidth / 2;
  s.logo.sprite.y = 120;
  s.logo.sprite.alpha = 0;

  // START spans y 275 to 365 and END 375 to 465 (y plus twice the half height); menuPoints put the
  // pointer at their middles, 320 and 420.
  SetUpPictureButton(s.startButton, "START.png", 287, 275, 140, 45, 5, 255);
  SetUpPictureButton(s.endButton, "END.png", 287, 375, 140, 45, 5, 255);
  for (Button* b : {&s.startButton, &s.endButton}) {
    b->hoverImage = LoadImage("KUVA\\window\\frame.png", 0);
    b->hasHoverImage = 1;
  }
  for (int32_t i = 0; i < 3; ++i) {
    // Rows 160 high at y 0, 160 and 320, whose middles 80, 240 and 400 are the slotPoints.
    SetUpPictureButton(s.slotButtons[i], "save_854_160.png", 0, 160 * i, kFrameWidth / 2, 80, 0, 200);
  }
  InitConfirmDialog(s.slotDialog);
  snprintf(s.slotDialog.question, sizeof s.slotDialog.question, "%s",
           "セーブファイルを初期化しますか？");

  s.menuPoints = ColumnCursorPoints(kFrameWidth / 2, 320, 100, 2);
  s.slotPoints = ColumnCursorPoints(kFrameWidth / 2, 80, 160, 3);
  s.deletePoints = ColumnCursorPoints(787, 80, 160, 3);
  s.page = TitleFadeIn;
  s.navOverlay = Overlay::None;
  s.deleteMode = 0;
  s.startsNewGame = 0;
  PlayBgm("bgm01.mp3");
}

void ReleaseTitle(TitleScene& s) {
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.background);
  ReleaseSprite(s.logo);
  ReleaseButton(s.startButton);
  ReleaseButton(s.endButton);
  for (Button& b : s.slotButtons) ReleaseButton(b);
  ReleaseConfirmDialog(s.slotDialog);
}

StepResult StepTitle(TitleScene& s) {
  BeginFrame(s.frame);
  KeyNavigation(s);
  if (s.frame.overlay == Overlay::None) {
    // TitleLeave is acted on only with no overlay open, so an open menu or question delays the
    // hand-over.
    if (s.page == TitleLeave) {
      EnterScene(s.startsNewGame ? SceneId::Prologue : SceneId::Hub);
      return StepResult::HandedOver;
    }
    PageLogic(s);
  }
  DrawSprite(s.background);
  DrawSprite(s.logo);
  // Back from the slots: the right button or the cancel key. Handled before
  // the buttons so that the START/END pair is what this frame shows.
  if (s.page == TitleSlots && s.frame.overlay == Overlay::None && TakeCancel()) {
    s.page = TitleMenu;
    ResetCursorPoints(s.menuPoints);
    PlaySe(Se::Cancel, 1);
  }
  if (s.page == TitleMenu) {
    MenuButtons(s);
  } else if (s.page == TitleSlots) {
    SlotButtons(s);
  }
  if (s.frame.overlay == Overlay::SceneDialog) {
    // Runs after the slot buttons so the question draws over them; 1 is "yes" and calls ResetSlot,
    // 2 ("no" or cancel) only closes it.
    const int32_t answer = RunConfirmDialog(s.slotDialog);
    if (answer != 0) s.frame.overlay = Overlay::None;
    if (answer == 1) ResetSlot();
  }
  if (EndFrame(s.frame) == FrameQuit) return StepResult::Quit;
  return StepResult::Continue;
}

int32_t SceneTitle() { return RunScene(SetUpTitle, StepTitle, ReleaseTitle); }

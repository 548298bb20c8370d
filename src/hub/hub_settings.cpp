// The two settings screens the hub opens over itself: the difficulty of the
// slot in play, and the pad buttons of the four actions.
#include <cstdio>

#include "battle/ufo.h"
#include "hub/hub_scene.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace {

// Same look as the system menu's items: black label, white outline, blue
// under the pointer, no picture.
void SetUpTextButton(Button& b, const char* label, int32_t top) {
  InitButton(b);
  SetButtonText(b, label, 267, top, 80, 25, 7);
  b.textMode = 1;
  b.edgeColour[0] = b.edgeColour[1] = b.edgeColour[2] = 255;
  b.hoverColour[0] = 30;
  b.hoverColour[1] = 60;
  b.hoverColour[2] = 255;
}

void BackToItem(HubScene& s, int32_t item) {
  ReturnPointerToItem(s, item);
  s.hubState = HubMenu;
}

void DrawShownItemsDisabled(HubScene& s) {
  for (int32_t i = 0; i < 7; ++i)
    if (HubItemShown(s, i)) UpdateButton(s.items[i], 1);
}

// Pointer and marker on the saved difficulty; anything but 1..3 counts as 0.
void PlaceOnSavedDifficulty(HubScene& s) {
  const int32_t d = GetDifficulty();
  const int32_t index = (d >= 1 && d <= 3) ? d : 0;
  s.difficultyPoints.index = index;
  StepCursorPoints(s.difficultyPoints, 0);
  s.markerUfo.sprite.x = 232;
  s.markerUfo.sprite.y = 100 + 100 * index;
}

}  // namespace

int32_t PadButtonNumber(int32_t mask) {
  for (int32_t n = 1; n <= 10; ++n)
    if (mask & (16 << (n - 1))) return n;
  return 0;
}

void AssignPadButton(int32_t bindings[4], int32_t action, int32_t mask) {
  // The other actions, in the order they are looked at for a swap.
  static const int32_t kOthers[4][3] = {
      {1, 2, 3},  // decide: cancel, special, start
      {0, 2, 3},  // cancel: decide, special, start
      {1, 0, 3},  // special: cancel, decide, start
      {1, 2, 0},  // start: cancel, special, decide
  };
  if (action < 0 || action > 3) return;
  const int32_t old = bindings[action];
  for (int32_t other : kOthers[action]) {
    if (bindings[other] == mask) {
      bindings[other] = old;
      break;
    }
  }
  if (old != mask) PlaySe(Se::Decide, 1);
  bindings[action] = mask;
}

void SamplePadButtons(HubScene& s) {
  const int32_t pad = ReadPad(PAD_INPUT_1);
  for (int32_t i = 0; i < 10; ++i) {
    const uint8_t down = (pad & (16 << i)) != 0 ? 1 : 0;
    s.padPressed[i] = (down && s.padHeld[i] == 0) ? 1 : 0;
    s.padHeld[i] = down;
  }
}

void InitSettingsScreens(HubScene& s) {
  static const char* const kDifficultyLabels[4] = {"Easy", "Normal", "Hard", "Lunatic"};
  for (int32_t i = 0; i < 4; ++i) SetUpTextButton(s.difficultyButtons[i], kDifficultyLabels[i], 65 + 100 * i);
  s.difficultyPoints = ColumnCursorPoints(347, 90, 100, 4);

  // A blue UFO showing word 0, entered without its launch sound; it is only
  // animated and drawn, never flown.
  InitUfo(s.markerUfo);
  SkipNextSe(Se::UfoLaunch);
  ActivateUfo(s.markerUfo, 0, UfoColour::Blue);
  s.markerUfo.wordShown = 1;

  static const char* const kKeyLabels[7] = {
      "決定", "キャンセル", "サードアイ", "スタート",
      "デフォルトに設定", "コンフィグの適応", "もどる",
  };
  for (int32_t i = 0; i < 7; ++i) SetUpTextButton(s.keyConfigButtons[i], kKeyLabels[i], 35 + 60 * i);
  s.keyConfigPoints = ColumnCursorPoints(347, 60, 60, 7);
  // After "もどる", the way to the settings page.
  s.keyConfigPoints.last = 7;
  s.keyConfigPoints.xs[7] = 670;
  s.keyConfigPoints.ys[7] = 420;
  InitSettingsPage(s);
  for (int32_t i = 0; i < 4; ++i) s.pendingBinding[i] = SaveData.keyBinding[i];
  for (int32_t i = 0; i < 10; ++i) s.padHeld[i] = s.padPressed[i] = 0;
}

void ReleaseSettingsScreens(HubScene& s) {
  for (Button& b : s.difficultyButtons) ReleaseButton(b);
  for (Button& b : s.keyConfigButtons) ReleaseButton(b);
  ReleaseUfo(s.markerUfo);
  ReleaseSettingsPage(s);
}

// ---- difficulty -------------------------------------------------------------

void EnterDifficultyScreen(HubScene& s) {
  PlaySe(Se::DialogOpen, 1);
  SkipNextSe(Se::Hover);  // the pointer jump below is silent
  PlaceOnSavedDifficulty(s);
  s.hubState = HubDifficulty;
}

void NavigateDifficultyScreen(HubScene& s, bool overlayJustClosed) {
  if (overlayJustClosed) PlaceOnSavedDifficulty(s);
  StepPointsByKeys(s.difficultyPoints, Input.upPressed, Input.downPressed);
}

void RunDifficultyScreen(HubScene& s) {
  const int32_t overlay = s.frame.overlay;
  if (overlay == Overlay::None && TakeCancel()) {
    PlaySe(Se::Cancel, 1);
    BackToItem(s, DifficultyItem);
    // the rest of the frame still runs
  }
  DrawShownItemsDisabled(s);
  DrawSprite(s.frame.menuBackdrop);
  int32_t r[4];
  for (int32_t i = 0; i < 4; ++i) r[i] = UpdateButton(s.difficultyButtons[i], overlay);
  UpdateAndDrawUfo(s.markerUfo);
  for (int32_t i = 0; i < 4; ++i) {
    if (r[i] != 2) continue;
    SetDifficulty(i);  // stamps the slot; a bad slot shows "Save Num Over" and stores nothing
    BackToItem(s, DifficultyItem);
    break;
  }
}

// ---- key configuration ------------------------------------------------------

void EnterKeyConfigScreen(HubScene& s) {
  ResetCursorPoints(s.keyConfigPoints);
  for (int32_t i = 0; i < 4; ++i) s.pendingBinding[i] = SaveData.keyBinding[i];
  PlaySe(Se::DialogOpen, 1);
  s.hubState = HubKeyConfig;
}

void NavigateKeyConfigScreen(HubScene& s, bool overlayJustClosed) {
  if (overlayJustClosed) ResetCursorPoints(s.keyConfigPoints);
  StepPointsByKeys(s.keyConfigPoints, Input.upPressed, Input.downPressed);
}

void RunKeyConfigScreen(HubScene& s) {
  const int32_t overlay = s.frame.overlay;
  DrawShownItemsDisabled(s);
  DrawSprite(s.frame.menuBackdrop);
  const int32_t rDefaults = UpdateButton(s.keyConfigButtons[4], overlay);
  const int32_t rApply = UpdateButton(s.keyConfigButtons[5], overlay);
  const int32_t rBack = UpdateButton(s.keyConfigButtons[6], overlay);
  const int32_t rSettings = UpdateButton(s.settingsButton, overlay);

  // Only a pad button binds an action: the mouse and the decide key are
  // taken away before the action buttons look at them.
  int32_t pressedMask = 0;
  if (overlay == Overlay::None) {
    for (int32_t i = 0; i < 10; ++i) {
      if (s.padPressed[i]) {
        pressedMask = 16 << i;
        break;
      }
    }
    Input.mouseLeftClick = 0;
    Input.decidePressed = 0;
  }
  int32_t rAction[4];
  for (int32_t i = 0; i < 4; ++i) rAction[i] = UpdateButton(s.keyConfigButtons[i], overlay);

  if (rSettings == 2) {
    EnterSettingsPage(s);  // the pending bindings wait for the way back
  } else if (rBack == 2) {
    BackToItem(s, KeyConfigItem);  // the pending bindings are dropped
  } else if (rApply == 2) {
    for (int32_t i = 0; i < 4; ++i) SaveData.keyBinding[i] = s.pendingBinding[i];
    WriteSave(SaveData, kSettingsOnly);
    BackToItem(s, KeyConfigItem);
  } else if (rDefaults == 2) {
    for (int32_t i = 0; i < 4; ++i) s.pendingBinding[i] = kDefaultKeyBinding[i];
  } else if (pressedMask != 0) {
    for (int32_t i = 0; i < 4; ++i) {
      if (rAction[i] == 1) {
        AssignPadButton(s.pendingBinding, i, pressedMask);
        break;
      }
    }
  }

  for (int32_t i = 0; i < 4; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "ボタン　%d", PadButtonNumber(s.pendingBinding[i]));
    DrawText(567, 46 + 60 * i, text, MakeColor(255, 255, 255), fontHandle[7], MakeColor(0, 0, 0));
  }
}

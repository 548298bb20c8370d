/*
 * Wraps every scene frame: BeginFrame pumps messages, opens the system menu on the previous
 * frame's right click or start key, clears the screen, samples input and moves the pointer over
 * the open overlay's points; the scene then draws and runs its own questions; EndFrame runs the
 * quit or title question or the system menu, or draws the fade layer, then draws the pointer,
 * flips, and turns Escape or a close request into the quit question. frame.overlay is the state
 * both ends and the scene share, and previousOverlay marks the first frame of a newly opened
 * overlay.
 */
#include "ui/frame.h"

#include <algorithm>
#include <cstdio>

#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/preferences.h"
#include "ui/sound.h"

namespace {

void ReadPointerInto() {
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  Input.mouseX = x;
  Input.mouseY = y;
}

void PutPointer(int32_t x, int32_t y) {
  SetMousePosition(x, y);
  ReadPointerInto();
}

// Everything but no overlay, the system menu and the backlog counts as a yes/no question, the
// scene's own included, and gets left and right navigation.
bool IsDialogOverlay(int32_t overlay) {
  return overlay != Overlay::None && overlay != Overlay::SystemMenu && overlay != Overlay::Backlog;
}

// Key navigation of an open overlay's list: the pointer jumps to the first
// point when the overlay has just opened; the two keys step back and forth.
void NavigatePoints(CursorPoints& points, bool firstFrame, int32_t& backPressed,
                    int32_t& forwardPressed) {
  if (firstFrame) ResetCursorPoints(points);
  StepPointsByKeys(points, backPressed, forwardPressed);
}

}  // namespace

// The middles of the dialog's yes and no buttons at its default position.
CursorPoints YesNoCursorPoints() {
  CursorPoints p{};
  p.last = 1;
  p.xs[0] = 370;
  p.ys[0] = 275;
  p.xs[1] = 484;
  p.ys[1] = 275;
  return p;
}

CursorPoints ColumnCursorPoints(int32_t x, int32_t firstY, int32_t gap, int32_t count) {
  CursorPoints p{};
  p.last = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    p.xs[i] = x;
    p.ys[i] = firstY + gap * i;
  }
  return p;
}

// Middles of the five menu items: each spans y 10 + 100i to 60 + 100i, so 35, 135 and on to 435.
CursorPoints SystemMenuCursorPoints() { return ColumnCursorPoints(kFrameWidth / 2, 35, 100, 5); }

// The system pointer is hidden and the game's own is drawn instead, but only with an overlay open
// or on the title and hub.
void DrawCursor(int32_t overlayOpen) {
  ShowMouseCursor(0);
  if (overlayOpen != 0 || InScene(SceneId::Title) || InScene(SceneId::Hub)) {
    DrawImage(Input.mouseX - 16, Input.mouseY - 5, cursorImage, 1);
  }
}

void MoveCursorByKeys() {
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  // 5 pixels a frame, held inside the frame on the side it moves towards.
  if (Input.upHeld) y = std::max(y - 5, 0);
  if (Input.downHeld) y = std::min(y + 5, kFrameHeight);
  if (Input.leftHeld) x = std::max(x - 5, 0);
  if (Input.rightHeld) x = std::min(x + 5, kFrameWidth);
  const bool moved = Input.upHeld || Input.downHeld || Input.leftHeld || Input.rightHeld;
  if (moved) PutPointer(x, y);
}

void StepCursorPoints(CursorPoints& points, int32_t delta) {
  // Wraps both ways: with last 2, index 0 stepped by -1 becomes 2, and index 2 stepped by 1
  // becomes 0.
  points.index += delta;
  while (points.index > points.last) points.index -= points.last + 1;
  while (points.index < 0) points.index += points.last + 1;
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  // The index still changes when the pointer is outside the window or the window is inactive; only
  // the jump is skipped.
  if (x < 0 || x > kFrameWidth || y < 0 || y > kFrameHeight || !IsGameWindowActive()) return;
  PutPointer(points.xs[points.index], points.ys[points.index]);
}

void StepPointsByKeys(CursorPoints& points, int32_t& backPressed, int32_t& forwardPressed) {
  if (backPressed) {
    backPressed = 0;
    StepCursorPoints(points, -1);
  }
  if (forwardPressed) {
    forwardPressed = 0;
    StepCursorPoints(points, 1);
  }
}

void ResetCursorPoints(CursorPoints& points) {
  // The hover sound is skipped once, since the jump puts the pointer on a button.
  SkipNextSe(Se::Hover);
  points.index = 0;
  PutPointer(points.xs[0], points.ys[0]);
}

void InitSceneFrame(SceneFrame& frame, int32_t options) {
  frame.overlay = Overlay::None;
  frame.previousOverlay = Overlay::None;
  frame.hasSystemMenu = (options & FrameWithSystemMenu) ? 1 : 0;
  frame.titleItemDisabled = (options & FrameTitleItemDisabled) ? 1 : 0;
  frame.drawFadeLayer = 1;

  InitConfirmDialog(frame.quitDialog);
  snprintf(frame.quitDialog.question, sizeof frame.quitDialog.question, "%s",
           "ゲームを終了してよろしいですか？");
  // The title dialog and the menu pictures are loaded only where the menu exists.
  frame.titleDialog = ConfirmDialog{};
  // A frame without the menu keeps a zeroed dialog with no pictures; the question text is set
  // either way.
  if (frame.hasSystemMenu) InitConfirmDialog(frame.titleDialog);
  snprintf(frame.titleDialog.question, sizeof frame.titleDialog.question, "%s",
           "タイトルに戻ってよろしいですか？");

  InitBgSprite(frame.menuBackdrop);
  frame.menuBackdrop.sprite.alpha = 200;
  if (frame.hasSystemMenu) LoadSpriteImage(frame.menuBackdrop, "black_back.png");
  for (int32_t i = 0; i < 5; ++i) {
    Button& item = frame.menuItems[i];
    InitButton(item);
    // Text-mode items stacked 100 pixels apart in font 7; labels 0 and 1 are rewritten from the
    // current settings each time RunSystemMenu runs.
    SetButtonText(item, "", 267, 10 + 100 * i, 160, 25, 7);
    item.textMode = 1;
    item.edgeColour[0] = item.edgeColour[1] = item.edgeColour[2] = 255;
    item.hoverColour[0] = 30;
    item.hoverColour[1] = 60;
    item.hoverColour[2] = 255;
  }
  snprintf(frame.menuItems[2].label, sizeof frame.menuItems[2].label, "%s", " タイトルに戻る");
  snprintf(frame.menuItems[3].label, sizeof frame.menuItems[3].label, "%s", " ゲームを終わる");
  snprintf(frame.menuItems[4].label, sizeof frame.menuItems[4].label, "%s", "　ゲームに戻る");

  InitBgSprite(frame.fade);
  LoadSpriteImage(frame.fade, "black_back.png");

  frame.yesNoPoints = YesNoCursorPoints();
  frame.menuPoints = SystemMenuCursorPoints();
}

void ReleaseSceneFrame(SceneFrame& frame) {
  ReleaseConfirmDialog(frame.quitDialog);
  ReleaseConfirmDialog(frame.titleDialog);
  for (Button& item : frame.menuItems) ReleaseButton(item);
  ReleaseSprite(frame.menuBackdrop);
  ReleaseSprite(frame.fade);
}

void BeginFrame(SceneFrame& frame) {
  // A nonzero ProcessMessages result opens the quit question, unless another overlay is already
  // open.
  if (ProcessMessages() != 0 && frame.overlay == Overlay::None) {
    frame.overlay = Overlay::QuitDialog;
  }
  // The right click and start key checked here are those of the previous
  // frame's sample: the menu opens on the frame after the release.
  if (frame.hasSystemMenu && (Input.mouseRightClick || Input.startPressed)) {
    Input.mouseRightClick = 0;
    Input.startPressed = 0;
    if (frame.overlay == Overlay::None) {
      PlaySe(Se::MenuOpen, 1);
      frame.overlay = Overlay::SystemMenu;
    }
  }
  ClearScreen();
  SampleMouse();
  SampleKeys();

  // True on the first frame an overlay shows, which puts the pointer on its first point; a closing
  // frame (overlay None) navigates nothing.
  const bool firstFrame = frame.overlay != frame.previousOverlay;
  if (IsDialogOverlay(frame.overlay)) {
    NavigatePoints(frame.yesNoPoints, firstFrame, Input.leftPressed, Input.rightPressed);
  } else if (frame.overlay == Overlay::SystemMenu) {
    NavigatePoints(frame.menuPoints, firstFrame, Input.upPressed, Input.downPressed);
  }
  frame.previousOverlay = frame.overlay;
}

void RunSystemMenu(SceneFrame& frame) {
  DrawSprite(frame.menuBackdrop);
  Button* items = frame.menuItems;
  snprintf(items[0].label, sizeof items[0].label, "%s",
           SaveData.seOff == 1 ? "効果音をONにする" : "効果音をOFFにする");
  snprintf(items[1].label, sizeof items[1].label, "%s",
           SaveData.bgmOff == 1 ? "ＢＧＭをONにする" : "ＢＧＭをOFFにする");
  for (int32_t i = 0; i < 5; ++i) {
    // Item 2, return to title, is disabled where the frame was set up with FrameTitleItemDisabled,
    // as on the title.
    const int32_t disabled = (i == 2 && frame.titleItemDisabled) ? 1 : 0;
    if (UpdateButton(items[i], disabled) != 2) continue;
    switch (i) {
      case 0:
        SaveData.seOff = SaveData.seOff == 1 ? 0 : 1;
        WriteSave(SaveData, kSettingsOnly);
        break;
      case 1:
        // As the switch always did, at the player's own level when on.
        SaveData.bgmOff = SaveData.bgmOff == 1 ? 0 : 1;
        SetMusicVolume(MusicVolume());
        WriteSave(SaveData, kSettingsOnly);
        break;
      case 2:
        frame.overlay = Overlay::TitleDialog;
        break;
      case 3:
        frame.overlay = Overlay::QuitDialog;
        break;
      default:
        // The back-to-game item closes the menu, swapping the click's decide sound for the cancel
        // sound.
        frame.overlay = Overlay::None;
        PlaySe(Se::Decide, 0);
        PlaySe(Se::Cancel, 1);
        break;
    }
    return;  // the items after a clicked one are not processed this frame
  }
  // The cancel key closes the menu like the back-to-game item.
  if (TakeCancel()) {
    frame.overlay = Overlay::None;
    PlaySe(Se::Decide, 0);
    PlaySe(Se::Cancel, 1);
  }
}

// Returns FrameQuit for the quit question's "yes" or a system end request, FrameToTitle for the
// title question's "yes", and FrameGoOn otherwise.
int32_t EndFrame(SceneFrame& frame) {
  // The system asked the game to end: as the quit question's "yes".
  if (EndRequested() != 0) return FrameQuit;
  int32_t result = FrameGoOn;
  switch (frame.overlay) {
    case Overlay::None:
      // Drawn last and only with no overlay open, so it covers everything the scene drew this
      // frame.
      if (frame.drawFadeLayer) DrawSprite(frame.fade);
      break;
    case Overlay::QuitDialog: {
      const int32_t answer = RunConfirmDialog(frame.quitDialog);
      if (answer == 1) return FrameQuit;
      if (answer == 2) {
        frame.overlay = Overlay::None;
        // Clearing the right click and cancel keeps the press that answered "no" from opening the
        // system menu on the next frame.
        Input.mouseRightClick = 0;
        Input.cancelPressed = 0;
      }
      break;
    }
    case Overlay::TitleDialog: {
      const int32_t answer = RunConfirmDialog(frame.titleDialog);
      // Unlike the quit question's "no", neither answer clears the right click
      // or the cancel key: a right click that answered "no" is still there for
      // the next frame's menu check and opens the system menu again.
      if (answer == 1) result = FrameToTitle;
      if (answer != 0) frame.overlay = Overlay::None;
      break;
    }
    case Overlay::SystemMenu:
      RunSystemMenu(frame);
      break;
    default:
      break;  // the scene's own questions
  }
  DrawCursor(frame.overlay);
  FlipScreen();
  if (IsGameWindowActive()) {
    // Escape or the window's close request opens the quit question only over no overlay or the
    // system menu, never over another question.
    const bool closeAsked = IsKeyDown(KEY_ESCAPE) != 0 || PollCloseRequest(1) == 1;
    const bool canOpen = frame.overlay == Overlay::None ||
                         (frame.hasSystemMenu && frame.overlay == Overlay::SystemMenu);
    if (closeAsked && canOpen) frame.overlay = Overlay::QuitDialog;
  }
  return result;
}

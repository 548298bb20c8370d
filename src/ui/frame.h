// The frame cycle every scene runs, the pointer, key navigation of the
// pointer, and the overlays all scenes share: the quit question, the
// return-to-title question and the five-item system menu.
//
// There is no frame timer: FlipScreen paces the game at 60 frames per second,
// so every duration in the game is a count of frames.
//
// How a scene writes its frame loop
// ---------------------------------
// A scene keeps one SceneFrame in its record. Each frame is BeginFrame, the
// scene's own work, EndFrame. The splash (screens/splash.cpp), shortened:
//
//   struct SplashScene { SceneFrame frame; BgSprite backdrop, credit; int32_t page, holdTimer; };
//
//   void SetUpSplash(SplashScene& s) {
//     InitSceneFrame(s.frame, 0);     // no system menu
//     InitBgSprite(s.backdrop); LoadSpriteImage(s.backdrop, "black_back.png");
//     ...
//   }
//   void ReleaseSplash(SplashScene& s) {
//     ReleaseSceneFrame(s.frame); ReleaseSprite(s.backdrop); ReleaseSprite(s.credit);
//   }
//   // One frame: go on, the scene is done (it has set the next scene), or the
//   // player confirmed quitting. A step never frees the scene's pictures.
//   StepResult StepSplash(SplashScene& s) {
//     BeginFrame(s.frame);            // messages, menu opening, clear, input, key navigation
//     DrawSprite(s.backdrop);         // standing layers, drawn even when frozen
//     if (s.frame.overlay == Overlay::None) {
//       // the scene's own logic, navigation and drawing; timers and fades
//       // advance only here, so an open overlay freezes the scene:
//       switch (s.page) {
//         case SplashTextIn:          // fade-in through the black layer
//           if (FadeOutStep(s.frame.fade)) { s.holdTimer = 120; s.page = SplashTextHold; }
//           DrawCreditLines();
//           break;
//         ...
//         default:
//           EnterScene(SceneId::Title);
//           return StepResult::HandedOver;
//       }
//     }
//     // Shared overlays or the fade layer, pointer, flip, Esc; "yes" to the
//     // quit question ends the game.
//     if (EndFrame(s.frame) == FrameQuit) return StepResult::Quit;
//     return StepResult::Continue;
//   }
//
//   // The scene function the scene loop calls: RunScene sets the record up on
//   // the heap, steps it until it is done and then releases it, whichever way
//   // it ended.
//   int32_t SceneSplash() { return RunScene(SetUpSplash, StepSplash, ReleaseSplash); }
//
// Scenes with the system menu also answer FrameToTitle from EndFrame ("yes"
// to the return-to-title question: they fade out and the title follows), and
// a scene with a question of its own opens Overlay::SceneDialog (or a value
// from 10 on) and runs it in the `else` of the overlay test:
//   int32_t a = RunConfirmDialog(s.myDialog); if (a != 0) s.frame.overlay = Overlay::None;
//
// What BeginFrame does (in this order):
//   1. ProcessMessages(); an end request with no overlay opens the quit question.
//   2. Scenes with the menu: a right click or start key left from the previous
//      frame opens the system menu (Se::MenuOpen) when nothing is open; both are
//      cleared either way.
//   3. ClearScreen().  4. SampleMouse(), SampleKeys().
//   5. Key navigation of an open overlay: on a dialog (any overlay other than
//      None and SystemMenu) Left/Right step the yes/no points, on the menu
//      Up/Down step the menu points; on the first frame of an overlay the
//      pointer jumps to its first point without a hover sound. With no
//      overlay the scene does its own navigation after BeginFrame.
// What EndFrame does:
//   7. QuitDialog / TitleDialog / SystemMenu: runs it. With no overlay and
//      drawFadeLayer set, draws `fade`. Scene questions are left to the scene.
//   8. DrawCursor(overlay).  9. FlipScreen().
//  10. When the window is active: Esc held or the close button opens the quit
//      question over no overlay or over the system menu.
// On "yes" to the quit question EndFrame returns FrameQuit at once (no flip).
#pragma once

#include <cstdint>
#include <memory>

#include "ui/sprite.h"
#include "ui/widgets.h"

// What a scene's step function says after each frame.
enum class StepResult : int32_t {
  Continue = 0,    // the scene goes on
  HandedOver = 1,  // the scene is done; it has set the scene that follows
  Quit = -1,       // the player confirmed quitting the game
};

// A scene function of the scene loop: the record, zeroed, on the heap (scene
// records are large), set up, stepped frame by frame until a step returns
// other than Continue, then released. 0 when the scene handed over, -1 when
// the player quit.
template <typename Scene>
int32_t RunScene(void (*setUp)(Scene&), StepResult (*step)(Scene&), void (*release)(Scene&)) {
  auto scene = std::make_unique<Scene>();
  setUp(*scene);
  StepResult result;
  while ((result = step(*scene)) == StepResult::Continue) {
  }
  release(*scene);
  return result == StepResult::Quit ? -1 : 0;
}

// What covers a scene. Scenes may use values of their own from 10 on for
// further yes/no questions; those are handled like SceneDialog.
namespace Overlay {
enum : int32_t {
  None = 0,
  QuitDialog = 1,
  TitleDialog = 2,   // return-to-title question
  SystemMenu = 3,
  SceneDialog = 4,   // a yes/no question of the scene's own
  Backlog = 5,       // the lines shown so far, over a story text (no key navigation)
};
}

// Points through which the arrow keys move the pointer.
struct CursorPoints {
  int32_t last;    // index of the last valid point (count - 1), at most 9
  int32_t xs[10];
  int32_t ys[10];
  int32_t index;   // the point the pointer was last put on
};

// The dialog answers: (370, 275), (484, 275).
CursorPoints YesNoCursorPoints();
// `count` points (at most 10) down the column x: (x, firstY), (x, firstY +
// gap), ...; index 0.
CursorPoints ColumnCursorPoints(int32_t x, int32_t firstY, int32_t gap, int32_t count);
// The system menu items: (427, 35), (427, 135), ..., (427, 435).
CursorPoints SystemMenuCursorPoints();

// Hides the system pointer; draws the pointer picture at (mouseX - 16,
// mouseY - 5) when an overlay is open or the scene is the title or the hub.
void DrawCursor(int32_t overlayOpen);
// Moves the pointer 5 pixels per held direction, kept inside 0..854, 0..480.
void MoveCursorByKeys();
// index += delta with wrap-around; puts the pointer there unless it is
// outside the window or the window is not active.
void StepCursorPoints(CursorPoints& points, int32_t delta);
// A press of the back key (Input.upPressed, say) steps one point back, of the
// forward key one forward; each press is used up.
void StepPointsByKeys(CursorPoints& points, int32_t& backPressed, int32_t& forwardPressed);
// index = 0, pointer on point 0, next hover sound muted.
void ResetCursorPoints(CursorPoints& points);

enum SceneFrameOption : int32_t {
  FrameWithSystemMenu = 1,   // title, hub, stage select, battle, event
  FrameTitleItemDisabled = 2 // the title: the menu's return-to-title item is disabled
};

enum FrameResult : int32_t {
  FrameGoOn = 0,
  FrameQuit = 1,     // the player said yes to the quit question
  FrameToTitle = 2,  // the player said yes to the return-to-title question
};

struct SceneFrame {
  int32_t overlay;            // Overlay value
  int32_t previousOverlay;    // the overlay of the previous frame
  uint8_t hasSystemMenu;
  uint8_t titleItemDisabled;
  uint8_t drawFadeLayer;      // 1 (default): EndFrame draws `fade` when no overlay is open
  ConfirmDialog quitDialog;   // "ゲームを終了してよろしいですか？"
  ConfirmDialog titleDialog;  // "タイトルに戻ってよろしいですか？" (menu scenes only)
  Button menuItems[5];
  BgSprite menuBackdrop;      // black_back.png at alpha 200
  BgSprite fade;              // the scene's fade layer: black_back.png, starts at alpha 255
  CursorPoints yesNoPoints;
  CursorPoints menuPoints;
};

// options: a combination of SceneFrameOption values (0 for scenes without
// the system menu). Loads the dialogs, the menu and the fade layer.
void InitSceneFrame(SceneFrame& frame, int32_t options);
void ReleaseSceneFrame(SceneFrame& frame);
// Steps 1 to 5 above.
void BeginFrame(SceneFrame& frame);
// Steps 7 to 10 above; returns a FrameResult.
int32_t EndFrame(SceneFrame& frame);

// The system menu alone (backdrop and five items), as EndFrame runs it.
void RunSystemMenu(SceneFrame& frame);

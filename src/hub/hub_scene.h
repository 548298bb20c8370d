// The hub (scene 3): the companion's room between matches. A column of items
// on the left (go to the stage map in one of four modes, difficulty, pad
// keys, title, quit), the companion on the right, and the date panel above
// the column. Every item is answered by a talk first; its action follows when
// the talk has been read to its end. The difficulty and key configuration
// screens run inside the scene, over the dimmed hub.
#pragma once

#include <cstdint>

#include "battle/ufo.h"
#include "hub/hub_talk.h"
#include "ui/frame.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

enum HubState : int32_t {
  HubFadeIn = 0,
  HubMenu = 1,          // the column is live, or a talk runs
  HubMapFadeOut = 2,
  HubMapExit = 3,       // leave for the stage map
  HubDifficulty = 4,
  HubKeyConfig = 5,
  HubSettings = 6,      // the player's own settings, reached from the key configuration
  HubTitleFadeOut = 12,
  HubTitleExit = 13,    // leave for the title
};

// The hub's own yes/no questions (on the frame's quit and title dialogs).
namespace HubOverlay {
enum : int32_t {
  HubQuitDialog = 11,   // asked by the quit item; yes plays talk 119
  HubTitleDialog = 12,  // asked by the title item; yes plays talk 113
};
}

// Items of the column, top to bottom.
enum HubItem : int32_t {
  SolveItem = 0,
  DifficultyItem = 1,
  KeyConfigItem = 2,
  TitleItem = 3,
  QuitItem = 4,
  ProposalItem = 5,
  ExItem = 6,
};

// The progress from which each late item shows.
constexpr int32_t kRecallProgress = 5;    // the solve item becomes the recall item
constexpr int32_t kExProgress = 5;
constexpr int32_t kProposalProgress = 6;  // after the EX stage

// The settings page: music and effect levels, text speed, auto-advance,
// skipping unread text, the window's scaling.
constexpr int32_t kSettingsRows = 6;

struct HubScene {
  // Shared overlays (quit question, title question, system menu with its
  // backdrop, which also dims the settings screens) and the fade curtain.
  SceneFrame frame;
  BgSprite background;      // kari_bg_menu.png; the talk can shake it
  Sprite datePanel;         // 198 x 40 at (30, 10)
  Sprite commandWindow;     // behind the item column, at (30, 100)
  Portrait portrait;
  HubTalk talk;
  Button items[7];
  Button touchZones[5];     // invisible click areas on the portrait
  Button difficultyButtons[4];
  Ufo markerUfo;            // marks the saved difficulty
  Button keyConfigButtons[7];  // decide, cancel, special, start, defaults, apply, back
  CursorPoints itemPoints;
  CursorPoints difficultyPoints;
  CursorPoints keyConfigPoints;
  int32_t prevOverlay;      // overlay at the previous frame's navigation step
  int32_t hubState;
  int32_t talkNo;           // talk being played, 0 none
  int32_t idleTimer;        // frames until she speaks by herself
  int32_t commentKey;       // CommentKey
  uint8_t commentHeld;      // the commented item is still under the pointer
  uint8_t datePanelHovered; // the pointer was over the panel at the last test
  int32_t recallLabel;
  int32_t showEx;
  int32_t showProposal;
  int32_t pendingBinding[4];
  uint8_t padHeld[10];      // pad buttons 1..10
  uint8_t padPressed[10];
  BacklogView backlogView;  // while the overlay is Overlay::Backlog
  Button settingsButton;    // on the key configuration screen: to the settings page
  Button settingsRows[kSettingsRows][3];  // per row: less, the value, more
  Button settingsBack;
  CursorPoints settingsPoints;  // the values of the rows, then "もどる"
};

// Loads everything and starts the fade-in (music bgm02.mp3).
void SetUpHub(HubScene& s);
// The hub's pictures decoded in the background and its menu's texts
// rendered ahead, for a set-up a while later.
void DecodeHubPicturesAhead();
// One frame; HandedOver with sceneId set, Quit when the game ends.
StepResult StepHub(HubScene& s);
void ReleaseHub(HubScene& s);

// Is item i shown with the scene's progress flags?
bool HubItemShown(const HubScene& s, int32_t item);
// Puts the arrow-key pointer back on item `item`.
void ReturnPointerToItem(HubScene& s, int32_t item);

// ---- settings screens --------------------------------------------------------
void InitSettingsScreens(HubScene& s);
void ReleaseSettingsScreens(HubScene& s);
void EnterDifficultyScreen(HubScene& s);
// Key navigation of the difficulty screen; `overlayJustClosed` puts the
// pointer and marker back on the saved difficulty.
void NavigateDifficultyScreen(HubScene& s, bool overlayJustClosed);
void RunDifficultyScreen(HubScene& s);
void EnterKeyConfigScreen(HubScene& s);
void NavigateKeyConfigScreen(HubScene& s, bool overlayJustClosed);
void RunKeyConfigScreen(HubScene& s);
// The settings page (hub_settings_page.cpp).
void InitSettingsPage(HubScene& s);
void ReleaseSettingsPage(HubScene& s);
void EnterSettingsPage(HubScene& s);
void NavigateSettingsPage(HubScene& s, bool overlayJustClosed);
void RunSettingsPage(HubScene& s);
// Row `row` of the page one step on (+1) or back (-1), applied and kept at once.
void StepSetting(int32_t row, int32_t delta);
// The value of row `row` as the page shows it.
const char* SettingValueText(int32_t row);

// Pad 1's buttons 1..10: held now, and newly pressed this frame.
void SamplePadButtons(HubScene& s);

// 1..10 for the lowest pad button bit of `mask`, 0 if it has none.
int32_t PadButtonNumber(int32_t mask);
// Binds pad mask `mask` to action `action` (0 decide, 1 cancel, 2 special,
// 3 start). Another action holding it takes the old binding in exchange;
// Se::Decide sounds when the binding changes.
void AssignPadButton(int32_t bindings[4], int32_t action, int32_t mask);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneHub();

// The companion in the hub: her portrait, her talks ("TOLE\MENU\event_%d.txt",
// played by the talk player), the short comments on the item under the
// pointer, the date panel, and the rules that pick which talk she starts.
//
// Talk numbers:
//   100             arrival while newGameFlag is set
//   150..161        arrival, greeting by the hour (even or odd by chance)
//   162, 164..167   arrival, chance remarks by the hour and progress
//   169..180        arrival on calendar days (progress 1 and up)
//   200..205        after idle time
//   250..296        a click on one of the five touch zones of the portrait
//   103..119 (odd)  before the action of an item of the column
#pragma once

#include <cstdint>

#include "events/event_text.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

// Talks by name: the arrival of a new game, and those before the action of
// an item of the column, by what follows them.
namespace TalkNo {
constexpr int32_t NewGame = 100;
constexpr int32_t Story = 103;       // to the stage map, story mode
constexpr int32_t Recall = 105;      // to the stage map, free mode
constexpr int32_t Proposal = 109;    // to the stage map, the last stage
constexpr int32_t Difficulty = 111;  // the difficulty screen
constexpr int32_t Title = 113;       // back to the title
constexpr int32_t Ex = 115;          // to the stage map, the extra stage
constexpr int32_t KeyConfig = 117;   // the key configuration screen
constexpr int32_t Quit = 119;        // the game ends
}  // namespace TalkNo

// A sprite followed by its overlay picture, as SetCharacterOverlay expects.
struct Portrait {
  Sprite sprite;           // dir "KUVA\MENU\", expressions "wena_NN.png"
  int32_t overlayImage;    // "wena_dN.png", 0 = none
};

struct HubTalk {
  Balloon balloon;         // 280 x 140 at (280, 90), shared by talks and comments
  ScriptText script;       // the talk player, black text
  int32_t commentState;    // 0 idle, 1 opening, 2 holding, 3 closing
};

// Which item comment the balloon shows.
enum CommentKey : int32_t {
  NoComment = 0,
  SolveComment = -1,
  DifficultyComment = -2,
  KeyConfigComment = -3,
  TitleComment = -4,
  QuitComment = -5,
  ProposalComment = -6,
  ExComment = -7,
  DateComment = -8,
  RecallComment = -11,
};

// The portrait as the hub sets it up: (460, 0), top-left placement, fadeStep
// 2, the resting face "wena_01.png", no overlay.
void InitPortrait(Portrait& portrait);
void ReleasePortrait(Portrait& portrait);
// The portrait, then its overlay picture with the same placement and alpha.
void DrawPortrait(const Portrait& portrait);

void InitHubTalk(HubTalk& talk);
void ReleaseHubTalk(HubTalk& talk);
// One frame of talk `talkNo`; true once it has ended (talkNo 0: at once).
// "@c" shakes `background` the long way; the hub advances the shake.
bool RunHubTalk(HubTalk& talk, Portrait& portrait, BgSprite& background, int32_t talkNo);
// One frame of the comment on `commentKey`; true while a comment is on
// screen. `held`: its item is still under the pointer.
bool RunItemComment(HubTalk& talk, Portrait& portrait, int32_t commentKey, bool held);

// The text and face of a comment; nullptr lines for keys that have none.
struct ItemComment {
  int32_t key;
  const char* lines[2];   // second line nullptr for one-line comments
  const char* expression;
};
const ItemComment* FindItemComment(int32_t commentKey);
extern const ItemComment kItemComments[9];

// The panel picture with its top-left at (x, y), and the local date and time
// in it.
void DrawDatePanel(const Sprite& panel);

// Talk choice. Each reads the slot's progress (0 after the "Save Num Over"
// box for a bad slot) and the local clock, and draws its random numbers in a
// fixed order, whether or not it ends up used.
int32_t PickDateTalk();
int32_t PickNightTalk();
int32_t PickGreetingTalk();
int32_t PickEntryTalk();
int32_t PickIdleTalk();
// zone 1..5; 0 (no talk) past the highest progress.
int32_t PickTouchTalk(int32_t zone);
extern const int32_t kTouchTalks[5][4];

// The hub scene: layout, the item column, the talks before every action, the
// comments, the touch zones and the two settings screens.
#include "hub/hub_scene.h"

#include <cstdio>
#include <memory>

#include "events/read_lines.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

namespace {

// Top edge and label of one column item; kItems holds them in HubItem order, each 50 below the one
// before it, starting at 110.
struct ItemLayout {
  int32_t top;
  const char* label;
};
// The labels keep their leading blanks: they centre the text on the picture.
const ItemLayout kItems[7] = {
    {110, "    異変を解決しに行く"}, {160, "      難易度を変える"},
    {210, "      キーコンフィグ"},   {260, "      タイトルへ戻る"},
    {310, "      ゲームをおわる"},   {360, "     ポルメ！！"},
    {410, "       EXステージ"},
};
// Replaces the solve item's label when recallLabel is 1 (see SetUpHub), and is prepared ahead like
// the other labels.
const char kRecallLabel[] = "           想起";

struct Zone {
  int32_t left, top, width, height;
};
// Zone z is handed to PickTouchTalk as z + 1. In RunHubMenu the first zone in this order that
// reports a click wins.
const Zone kZones[5] = {
    {605, 180, 54, 44}, {580, 90, 84, 64}, {545, 35, 150, 70},
    {510, 325, 190, 154}, {530, 155, 160, 164},
};

// Talk started by each item's click, for the column order.
int32_t ItemTalk(const HubScene& s, int32_t item) {
  // Title and quit give 0 here because their clicks open a question instead (see RunHubMenu); 0
  // means no talk.
  switch (item) {
    case SolveItem: return s.recallLabel == 1 ? TalkNo::Recall : TalkNo::Story;
    case DifficultyItem: return TalkNo::Difficulty;
    case KeyConfigItem: return TalkNo::KeyConfig;
    case ProposalItem: return TalkNo::Proposal;
    case ExItem: return TalkNo::Ex;
    default: return 0;
  }
}

// Each of the seven items has a comment. The solve item's comment follows the same recallLabel
// switch as its talk.
int32_t ItemComment(const HubScene& s, int32_t item) {
  switch (item) {
    case SolveItem: return s.recallLabel == 1 ? RecallComment : SolveComment;
    case DifficultyItem: return DifficultyComment;
    case KeyConfigItem: return KeyConfigComment;
    case TitleItem: return TitleComment;
    case QuitItem: return QuitComment;
    case ProposalItem: return ProposalComment;
    case ExItem: return ExComment;
    default: return NoComment;
  }
}

// Inverse of ItemComment, with both solve and recall comments mapping to SolveItem. DateComment
// and NoComment give -1, which RunHubMenu checks before indexing its results.
int32_t CommentItem(int32_t key) {
  switch (key) {
    case SolveComment:
    case RecallComment: return SolveItem;
    case DifficultyComment: return DifficultyItem;
    case KeyConfigComment: return KeyConfigItem;
    case TitleComment: return TitleItem;
    case QuitComment: return QuitItem;
    case ProposalComment: return ProposalItem;
    case ExComment: return ExItem;
    default: return -1;
  }
}

// Matches the 198 x 40 panel at (30, 10): left and top edges are excluded, right and bottom
// included, so mouseX 30 is off the panel and 228 is on it.
bool PointerOnDatePanel() {
  return 30 < Input.mouseX && Input.mouseX <= 228 && 10 < Input.mouseY && Input.mouseY <= 50;
}

// Passes 1 in the overlay argument so the shown items are drawn as when something covers them; the
// results are dropped.
void DrawItemsDisabled(HubScene& s) {
  for (int32_t i = 0; i < 7; ++i)
    if (HubItemShown(s, i)) UpdateButton(s.items[i], 1);
}

// What follows a talk: Quit when the game is to end, else Continue.
StepResult ActOnTalk(HubScene& s, int32_t talkNo) {
  // The four map talks set hubMode and start the fade-out. The two settings talks switch hubState
  // inside their Enter functions. Talks with no case, such as the entry, idle and touch talks,
  // change nothing.
  switch (talkNo) {
    case TalkNo::Story: hubMode = HubMode::Story; s.hubState = HubMapFadeOut; break;
    case TalkNo::Recall: hubMode = HubMode::Free; s.hubState = HubMapFadeOut; break;
    case TalkNo::Proposal: hubMode = HubMode::Final; s.hubState = HubMapFadeOut; break;
    case TalkNo::Ex: hubMode = HubMode::Ex; s.hubState = HubMapFadeOut; break;
    case TalkNo::Difficulty: EnterDifficultyScreen(s); break;
    case TalkNo::KeyConfig: EnterKeyConfigScreen(s); break;
    case TalkNo::Title: s.hubState = HubTitleFadeOut; break;
    case TalkNo::Quit: return StepResult::Quit;
    default: break;
  }
  return StepResult::Continue;
}

StepResult ActAfterTalk(HubScene& s, int32_t talkNo) {
  // Taken before the action, so the stage map is announced only on the step into HubMapFadeOut and
  // not on a later call.
  const int32_t before = s.hubState;
  const StepResult result = ActOnTalk(s, talkNo);
  // The map's pictures are decoded while the hub fades out.
  if (s.hubState == HubMapFadeOut && before != HubMapFadeOut) AnnounceScene(SceneId::StageMap, 0, roundNo, eventNo);
  return result;
}

// The live column: talks, comments, touches, the idle talk and the clicks.
// Runs under an open overlay too, with everything disabled, so a comment
// still closes, the idle timer counts and a shake goes on.
StepResult RunHubMenu(HubScene& s) {
  // Read once, so every button this frame sees the same overlay even after a click opens a
  // question further down.
  const int32_t overlay = s.frame.overlay;
  bool shook = false;
  // A shakeTimer of -1 means no shake. A running shake takes the talk branch even when talkNo is
  // 0.
  if (s.background.shakeTimer != -1) {
    ShakeBg(s.background, 0);
    shook = true;
  }
  // While a talk or shake runs, the items are disabled and no comment, touch or click is looked
  // at. The talk itself only advances with no overlay open.
  if (s.talkNo != 0 || shook) {
    if (overlay == Overlay::None &&
        RunHubTalk(s.talk, s.portrait, s.background, s.talkNo)) {
      const int32_t talk = s.talkNo;
      // The talk is cleared and the idle count restarts at 180 before the action runs, because the
      // action may start a fade or a settings screen.
      s.talkNo = 0;
      s.idleTimer = 180;
      if (ActAfterTalk(s, talk) == StepResult::Quit) return StepResult::Quit;
    }
    DrawItemsDisabled(s);
    return StepResult::Continue;
  }

  // Zeroed so hidden items read 0 and never count as hovered or clicked.
  int32_t r[7] = {};
  for (int32_t i = 0; i < 7; ++i)
    if (HubItemShown(s, i)) r[i] = UpdateButton(s.items[i], overlay);
  // The panel is tested whatever covers the hub.
  const bool onPanel = PointerOnDatePanel();
  // Sounds only on the frame the pointer enters, since datePanelHovered still holds the previous
  // test.
  if (onPanel && !s.datePanelHovered) PlaySe(Se::Hover, 1);
  s.datePanelHovered = onPanel ? 1 : 0;

  // While a comment is running, commentHeld is refreshed from whether the pointer still rests on
  // its source. Only an item result of exactly 1 holds it.
  if (RunItemComment(s.talk, s.portrait, s.commentKey, s.commentHeld != 0)) {
    if (s.commentKey == DateComment) {
      s.commentHeld = onPanel ? 1 : 0;
    } else {
      const int32_t item = CommentItem(s.commentKey);
      s.commentHeld = (item >= 0 && r[item] == 1) ? 1 : 0;
    }
  } else {
    // With no comment running, a new key is chosen: the first item with a result of 1 or more,
    // then the date panel, then a touched zone. The idle countdown runs only when none of these
    // applies.
    s.commentKey = NoComment;
    for (int32_t i = 0; i < 7; ++i) {
      if (r[i] >= 1) {
        s.commentKey = ItemComment(s, i);
        break;
      }
    }
    if (s.commentKey == NoComment && onPanel) s.commentKey = DateComment;
    if (s.commentKey == NoComment) {
      bool touched = false;
      for (int32_t z = 0; z < 5; ++z) {
        if (UpdateButton(s.touchZones[z], overlay) == 2) {
          s.talkNo = PickTouchTalk(z + 1);
          touched = true;
          break;
        }
      }
      if (!touched) {
        // Counts only frames with nothing commented or touched. It is clamped at 0 so the counter
        // never goes below zero.
        s.idleTimer -= 1;
        if (s.idleTimer <= 0) {
          s.idleTimer = 0;
          s.talkNo = PickIdleTalk();
        }
      }
    }
  }

  // Clicks come last and only the first clicked item in column order counts. Title and quit open
  // their question; every other item starts its talk, and its action waits for the talk's end.
  for (int32_t i = 0; i < 7; ++i) {
    if (r[i] != 2) continue;
    if (i == TitleItem) s.frame.overlay = HubOverlay::HubTitleDialog;
    else if (i == QuitItem) s.frame.overlay = HubOverlay::HubQuitDialog;
    else s.talkNo = ItemTalk(s, i);
    break;
  }
  return StepResult::Continue;
}

// The hub's own questions. Yes starts the farewell talk; no puts the pointer
// back on the item that asked.
void RunHubDialog(HubScene& s) {
  // An answer of 1 is yes and 2 is no; any other value leaves the question open. A yes talk is
  // played by the menu on the next frame.
  const bool quit = s.frame.overlay == HubOverlay::HubQuitDialog;
  const int32_t answer = RunConfirmDialog(quit ? s.frame.quitDialog : s.frame.titleDialog);
  if (answer == 1) {
    s.frame.overlay = Overlay::None;
    s.talkNo = quit ? TalkNo::Quit : TalkNo::Title;
  } else if (answer == 2) {
    s.frame.overlay = Overlay::None;
    // The right click and cancel that answered no are cleared so the later steps of this frame do
    // not act on them again.
    Input.mouseRightClick = 0;
    Input.cancelPressed = 0;
    ReturnPointerToItem(s, quit ? QuitItem : TitleItem);
  }
}

// The backlog of the talk playing (wheel up, Page Up, pad button 5).
void RunHubBacklog(HubScene& s) {
  // The last argument is true only while a talk plays in the live menu.
  RunBacklogOverlay(s.frame.overlay, s.backlogView, s.talk.script.log, s.hubState == HubMenu && s.talkNo != 0);
}

}  // namespace

// Proposal and EX follow the progress flags; any other index is shown only if it lies in 0..6.
bool HubItemShown(const HubScene& s, int32_t item) {
  if (item == ProposalItem) return s.showProposal == 1;
  if (item == ExItem) return s.showEx == 1;
  return item >= 0 && item < 7;
}

void ReturnPointerToItem(HubScene& s, int32_t item) {
  s.itemPoints.index = item;
  // A step of 0 moves the pointer onto the current index without changing that index.
  StepCursorPoints(s.itemPoints, 0);
}

void DecodeHubPicturesAhead() {
  DecodeDialogPicturesAhead();
  for (const char* path : {"KUVA\\BG\\kari_bg_menu.png", "KUVA\\window\\hiduke_hitouka02.png",
                           "KUVA\\window\\command_hitouka02.png", "KUVA\\MENU\\wena_01.png",
                           "KUVA\\window\\fukidasi.png", "KUVA\\window\\ya.png",
                           "KUVA\\window\\hiduke_touka02.png", "KUVA\\PINPON\\UFO_b01.png"}) {
    DecodeImageAhead(path);
  }
  // The menu's texts too, so the first frame renders none of them. The
  // clock's text changes every second and is rendered whole at the first
  // frame; its characters asked for here only leave their glyphs ready in
  // the font.
  for (const ItemLayout& item : kItems) PrepareText(item.label, fontHandle[1]);
  // Prepared separately because it is copied into the solve item only at set-up.
  PrepareText(kRecallLabel, fontHandle[1]);
  PrepareText("0123456789年月日: ", fontHandle[1]);
}

void SetUpHub(HubScene& s) {
  InitSceneFrame(s.frame, FrameWithSystemMenu);

  InitBgSprite(s.background);
  LoadSpriteImage(s.background, "kari_bg_menu.png");

  InitSprite(s.datePanel);
  // The directory is set before loading, so the panel's file name is looked up under it.
  std::snprintf(s.datePanel.dir, sizeof s.datePanel.dir, "%s", "KUVA\\window\\");
  s.datePanel.x = 30;
  s.datePanel.y = 10;
  // The pivot is the centre of the 198 x 40 panel.
  s.datePanel.pivotX = 99;
  s.datePanel.pivotY = 20;
  LoadSpriteImage(s.datePanel, "hiduke_hitouka02.png");

  InitSprite(s.commandWindow);
  s.commandWindow.x = 30;
  s.commandWindow.y = 100;
  LoadSpriteImage(s.commandWindow, "window\\command_hitouka02.png");

  InitPortrait(s.portrait);
  InitHubTalk(s.talk);

  for (int32_t i = 0; i < 7; ++i) {
    Button& b = s.items[i];
    InitButton(b);
    SetButtonText(b, kItems[i].label, 31, kItems[i].top, 99, 20, 1);
    LoadSpriteImage(b.sprite, "hiduke_touka02.png");
  }
  for (int32_t z = 0; z < 5; ++z) {
    Button& b = s.touchZones[z];
    InitButton(b);
    SetButtonText(b, "", kZones[z].left, kZones[z].top, kZones[z].width / 2,
                  kZones[z].height / 2, 1);
    // The zones stay invisible, and muteHover keeps them silent as the pointer crosses the
    // portrait.
    b.sprite.alpha = 0;
    b.muteHover = 1;
  }
  InitSettingsScreens(s);

  // Seven cursor points in a column, 50 apart, the same spacing as the items.
  s.itemPoints = ColumnCursorPoints(130, 130, 50, 7);

  // Read once per visit. For example, progress 5 turns on the recall label and EX but not the
  // proposal; progress 6 turns on all three.
  const int32_t progress = GetProgress(currentSlot, SaveData);
  s.recallLabel = progress >= kRecallProgress ? 1 : 0;
  s.showEx = progress >= kExProgress ? 1 : 0;
  s.showProposal = progress >= kProposalProgress ? 1 : 0;
  if (s.recallLabel == 1)
    std::snprintf(s.items[SolveItem].label, sizeof s.items[SolveItem].label, "%s", kRecallLabel);

  PlayBgm("bgm02.mp3");

  // Set to None so the first frame does not count as an overlay having just closed.
  s.prevOverlay = Overlay::None;
  s.hubState = HubFadeIn;
  s.talkNo = 0;
  // Stays 0 until the fade-in ends and sets it to 180.
  s.idleTimer = 0;
  s.commentKey = NoComment;
  s.commentHeld = 0;
  s.datePanelHovered = 0;
}

void ReleaseHub(HubScene& s) {
  SaveReadLines();
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.background);
  ReleaseSprite(s.datePanel);
  ReleaseSprite(s.commandWindow);
  ReleasePortrait(s.portrait);
  ReleaseHubTalk(s.talk);
  for (Button& b : s.items) ReleaseButton(b);
  for (Button& b : s.touchZones) ReleaseButton(b);
  ReleaseSettingsScreens(s);
}

StepResult StepHub(HubScene& s) {
  // The key configuration screen keeps the right click and the start key
  // from opening the system menu.
  s.frame.hasSystemMenu = (s.hubState == HubKeyConfig || s.hubState == HubSettings) ? 0 : 1;
  BeginFrame(s.frame);
  // Restored at once, so only BeginFrame sees the cleared flag.
  s.frame.hasSystemMenu = 1;
  // Sampled every frame, so the newly pressed flags are right when the key configuration needs
  // them.
  SamplePadButtons(s);

  if (s.frame.overlay == Overlay::None) {
    // True on the first overlay-free frame after one was open; the screen's pointer is then placed
    // again.
    const bool justClosed = s.frame.overlay != s.prevOverlay;
    if (s.hubState == HubDifficulty) NavigateDifficultyScreen(s, justClosed);
    else if (s.hubState == HubKeyConfig) NavigateKeyConfigScreen(s, justClosed);
    else if (s.hubState == HubSettings) NavigateSettingsPage(s, justClosed);
    else MoveCursorByKeys();
  }
  s.prevOverlay = s.frame.overlay;

  if (s.frame.overlay == Overlay::None) {
    switch (s.hubState) {
      case HubFadeIn:
        // The curtain fading out reveals the hub; the exits use FadeInStep to cover it. The entry
        // talk starts once the hub is revealed.
        if (FadeOutStep(s.frame.fade)) {
          s.hubState = HubMenu;
          s.talkNo = PickEntryTalk();
          s.idleTimer = 180;
        }
        break;
      case HubMapFadeOut:
        if (FadeInStep(s.frame.fade)) s.hubState = HubMapExit;
        break;
      case HubMapExit:
        // Returns at once, skipping this frame's drawing and EndFrame.
        EnterScene(SceneId::StageMap);
        return StepResult::HandedOver;
      case HubTitleFadeOut:
        if (FadeInStep(s.frame.fade)) s.hubState = HubTitleExit;
        break;
      case HubTitleExit:
        EnterScene(SceneId::Title);
        return StepResult::HandedOver;
      default:
        break;
    }
  }

  DrawSprite(s.background);
  DrawDatePanel(s.datePanel);
  DrawSprite(s.commandWindow);
  DrawPortrait(s.portrait);
  DrawBalloon(s.talk.balloon);

  switch (s.hubState) {
    case HubMenu:
      if (RunHubMenu(s) == StepResult::Quit) return StepResult::Quit;
      break;
    case HubDifficulty: RunDifficultyScreen(s); break;
    case HubKeyConfig: RunKeyConfigScreen(s); break;
    case HubSettings: RunSettingsPage(s); break;
    // The fade and exit states show the items disabled.
    default: DrawItemsDisabled(s); break;
  }

  // Runs after the menu, so a question opened by a click this frame is handled in the same frame.
  if (s.frame.overlay == HubOverlay::HubQuitDialog || s.frame.overlay == HubOverlay::HubTitleDialog)
    RunHubDialog(s);
  if (s.talkNo != 0) DrawTextModeMark(s.talk.script);
  RunHubBacklog(s);

  switch (EndFrame(s.frame)) {
    case FrameQuit: return StepResult::Quit;
    // Leaving from the frame's own menu goes through the same title fade as the title talk.
    case FrameToTitle: s.hubState = HubTitleFadeOut; break;
    default: break;
  }
  return StepResult::Continue;
}

int32_t SceneHub() { return RunScene(SetUpHub, StepHub, ReleaseHub); }

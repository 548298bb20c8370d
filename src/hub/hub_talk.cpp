// The companion's portrait, her talks, the item comments and the date panel.
#include "hub/hub_talk.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "state/game_state.h"

namespace {
// The face that InitPortrait loads and that RunItemComment restores once the item is no longer
// held, so a comment's own expression lasts only while its item stays under the pointer.
const char kRestingFace[] = "wena_01.png";
}

// Two lines go to rows 1 and 2, one line to row 1. A row of the balloon shows
// about 36 bytes of font 1 inside the picture, so the lines stay shorter than
// the 50 cells a row holds.
const ItemComment kItemComments[9] = {
    {SolveComment, {"町の言葉を取り戻しに行くわよ。", "準備はいいかしら？"}, "wena_09.png"},
    {RecallComment, {"これまでの対戦を、もう一度", "ふり返ってみましょうか。"}, "wena_12.png"},
    {DifficultyComment, {"ＵＦＯの手ごわさを変えるの。", "無理は禁物よ？"}, "wena_08.png"},
    {KeyConfigComment, {"パッドのボタンの割り当てを", "決め直すところよ。"}, "wena_17.png"},
    {TitleComment, {"……もう行っちゃうの？", nullptr}, "wena_20.png"},
    {QuitComment, {"今日はもうおしまい？", "ちゃんと休むのよ。"}, "wena_02.png"},
    {ProposalComment, {"……その言葉、本気なの？", nullptr}, "wena_15.png"},
    {ExComment, {"異変のあとに残った謎の気配……", "ＥＸステージへ行ってみる？"}, "wena_11.png"},
    {DateComment, {"今日は何の日かしら？", nullptr}, "wena_03.png"},
};

// A linear search of the nine entries that returns the first with a matching key. NoComment (0),
// or any key not in the table, gives nullptr, which RunItemComment treats as nothing to show.
const ItemComment* FindItemComment(int32_t commentKey) {
  for (const ItemComment& c : kItemComments)
    if (c.key == commentKey) return &c;
  return nullptr;
}

void InitPortrait(Portrait& portrait) {
  InitSprite(portrait.sprite);
  std::snprintf(portrait.sprite.dir, sizeof portrait.sprite.dir, "%s", "KUVA\\MENU\\");
  portrait.sprite.x = 460;
  portrait.sprite.y = 0;
  portrait.sprite.fadeStep = 2;
  portrait.overlayImage = 0;
  LoadSpriteImage(portrait.sprite, kRestingFace);
}

void ReleasePortrait(Portrait& portrait) {
  ReleaseSprite(portrait.sprite);
  // The overlay is deleted only when it is set, then zeroed, so a second release does not delete
  // it again.
  if (portrait.overlayImage != 0) DeleteImage(portrait.overlayImage);
  portrait.overlayImage = 0;
}

void DrawPortrait(const Portrait& portrait) {
  const Sprite& s = portrait.sprite;
  DrawSprite(s);
  // The overlay is drawn with the sprite's alpha. The blend mode changes only when the sprite is
  // not opaque, and it is set back to plain afterwards so later draws are unaffected.
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  DrawImageRotated(s.x, s.y, s.pivotX, s.pivotY, s.scale, s.angle, portrait.overlayImage,
                   s.transparent, s.mirror);
  if (s.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
}

void InitHubTalk(HubTalk& talk) {
  InitBalloon(talk.balloon);
  talk.balloon.sprite.x = 280;
  talk.balloon.sprite.y = 90;
  talk.balloon.sprite.mirror = 0;
  talk.script = ScriptText{};
  talk.script.textColour = 0;
  talk.script.frameToggle = 1;
  // State 0 makes the next RunItemComment start a fresh comment.
  talk.commentState = 0;
}

void ReleaseHubTalk(HubTalk& talk) { ReleaseBalloon(talk.balloon); }

bool RunHubTalk(HubTalk& talk, Portrait& portrait, BgSprite& background, int32_t talkNo) {
  // The portrait's sprite and overlay handle are passed in, so the script can change her face and
  // overlay while it runs.
  return RunTalkScript(talk.script, talk.balloon, portrait.sprite, portrait.overlayImage,
                       background, talkNo);
}

bool RunItemComment(HubTalk& talk, Portrait& portrait, int32_t commentKey, bool held) {
  // The comment is a state machine over frames: 0 sets it up, 1 opens the balloon, 2 waits while
  // held, 3 closes. commentKey is read only in state 0, so moving to another item mid-comment
  // changes nothing until the machine is back at 0.
  switch (talk.commentState) {
    case 0: {
      // Also clears what a talk left in a balloon it did not close.
      ClearBalloonText(talk.balloon);
      const ItemComment* c = FindItemComment(commentKey);
      // For an unknown key the balloon stays cleared, the state stays 0 and nothing is reported on
      // screen.
      if (c == nullptr) return false;
      SetBalloonRow(talk.balloon, 1, c->lines[0]);
      if (c->lines[1] != nullptr) SetBalloonRow(talk.balloon, 2, c->lines[1]);
      LoadSpriteImage(portrait.sprite, c->expression);
      talk.commentState = 1;
      // Falling through runs the first opening step in the same frame as the setup.
      [[fallthrough]];
    }
    case 1:
      // The comment counts as on screen for every frame of opening, including the frame in which
      // opening ends.
      if (OpenBalloonStep(talk.balloon) == 0) talk.commentState = 2;
      return true;
    case 2:
      // `held` is checked only here: if the pointer leaves during opening, that is noticed only
      // after the balloon is fully open.
      if (held) return true;
      LoadSpriteImage(portrait.sprite, kRestingFace);
      talk.commentState = 3;
      return true;
    case 3:
    default:
      // While CloseBalloonStep returns 1 the balloon is still closing, so the comment still counts
      // as shown.
      if (CloseBalloonStep(talk.balloon) == 1) return true;
      // The text is cleared after closing, so the next comment starts from an empty balloon.
      ClearBalloonText(talk.balloon);
      talk.commentState = 0;
      return false;
  }
}

void DrawDatePanel(const Sprite& panel) {
  if (panel.alpha != 255) SetBlendMode(BLEND_ALPHA, panel.alpha);
  // The pivot is added to x and y, so the picture's top-left lands at (x, y), as the header
  // describes.
  DrawImageRotated(panel.x + panel.pivotX, panel.y + panel.pivotY, panel.pivotX, panel.pivotY,
                   panel.scale, panel.angle, panel.image, panel.transparent, panel.mirror);
  if (panel.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
  KitDateTime now{};
  // The clock is read on each draw, so the shown seconds advance frame by frame.
  GetLocalDateTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%04d年 %02d月 %02d日 %02d:%02d:%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  // The text is centred vertically on the panel's pivot line: y + pivotY minus half the height of
  // font 1.
  DrawText(panel.x + 10, panel.y + panel.pivotY - fontSize[1] / 2, text, MakeColor(0, 0, 0),
           fontHandle[1]);
}

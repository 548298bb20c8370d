// The two characters beside the field: their pictures, overlays and the
// reaction machine that shows a picture and a remark in a balloon.
#include "battle/battle_character.h"

#include <cstdio>

#include "platform/kit.h"
#include "ui/sound.h"
#include "words/reaction_tables.h"

namespace {

constexpr int32_t kBalloonTop = -18;

// The balloon image that InitBalloon may leave is deleted before this one is loaded. Alpha 0 keeps
// the balloon hidden until a reaction opens it, and reactionState 0 means idle.
void InitCharacter(BattleCharacter& c, int32_t x, int32_t balloonX) {
  InitSprite(c.sprite);
  snprintf(c.sprite.dir, sizeof c.sprite.dir, "%s", "KUVA\\PINPON\\");
  c.sprite.pivotX = 80;
  c.sprite.pivotY = 240;
  c.sprite.x = x;
  c.sprite.y = 240;
  c.overlayImage = 0;
  c.characterId = 0;
  InitBalloon(c.balloon);
  if (c.balloon.sprite.image != 0) DeleteImage(c.balloon.sprite.image);
  c.balloon.sprite.image = LoadImage("KUVA\\window\\fukidasi2.png", 0);
  c.balloon.sprite.pivotX = 220;
  c.balloon.sprite.pivotY = 140;
  c.balloon.sprite.x = balloonX;
  // The balloon's body (rows 3 and 4 of its text) is wider than the column
  // beside the field: it opens just under the word bar (y 40) rather than
  // over the ends of the bar's slots.
  c.balloon.sprite.y = kBalloonTop;
  c.balloon.sprite.alpha = 0;
  c.holdTimer = 0;
  c.reactionState = 0;
}

// For example, "wena" and 3 give "wena_bt_03_side.png"; %02d is only a minimum width, so 123 gives
// three digits.
void SidePictureName(char* out, size_t size, const char* fileCode, int32_t number) {
  snprintf(out, size, "%s_bt_%02d_side.png", fileCode, number);
}

// Zeroing the handle keeps a later call from deleting it again.
void ReleaseOverlay(BattleCharacter& c) {
  if (c.overlayImage != 0) DeleteImage(c.overlayImage);
  c.overlayImage = 0;
}

// The reaction machine shared by both sides. `cell` is the table entry for
// the code (nullptr when the character has none: an empty balloon opens);
// `fileCode` and `restPicture` name the pictures (fileCode nullptr: none).
void React(BattleCharacter& c, ReactionCode code, const ReactionCell* cell, const char* fileCode,
           int32_t restPicture) {
  // A nonzero code restarts the machine from state 0, even in the middle of a reaction. Code 0
  // only advances a reaction that is running, so callers can pass 0 every frame and an idle
  // character returns at once.
  if (code != 0) {
    c.reactionState = 0;
  } else if (c.reactionState == 0) {
    return;
  }
  char name[64];
  if (c.reactionState == 0) {
    c.balloon.sprite.alpha = 0;
    ClearBalloonText(c.balloon);
    ReleaseOverlay(c);
    // Codes 6 and up hold for 6000 calls in state 2, the rest for 180.
    c.holdTimer = code >= 6 ? 6000 : 180;
    // The voice starts only when it is not already playing, so reactions in quick succession do
    // not restart it.
    if (!SePlaying(Se::CompanionVoice)) PlaySe(Se::CompanionVoice, 1);
    if (cell != nullptr && fileCode != nullptr) {
      SidePictureName(name, sizeof name, fileCode, cell->picture);
      LoadSpriteImage(c.sprite, name);
      if (cell->overlay != 0) {
        SidePictureName(name, sizeof name, fileCode, cell->overlay);
        SetCharacterOverlay(c.sprite, c.overlayImage, name);
      }
      SetBalloonRow(c.balloon, 3, cell->row1);
      if (cell->row2 != nullptr) SetBalloonRow(c.balloon, 4, cell->row2);
    }
    // There is no break before the switch, so the call that sets a reaction up also takes its
    // first opening step.
    c.reactionState = 1;
  }
  switch (c.reactionState) {
    case 1:
      if (OpenBalloonStep(c.balloon) == 0) c.reactionState = 2;
      break;
    case 2:
      c.holdTimer -= 1;
      // Counts down one per call: a hold of 180 reaches 0 on the 180th call in state 2, which is
      // when the rest picture returns and the overlay goes.
      if (c.holdTimer <= 0) {
        c.holdTimer = 0;
        if (fileCode != nullptr) {
          SidePictureName(name, sizeof name, fileCode, restPicture);
          LoadSpriteImage(c.sprite, name);
        }
        ReleaseOverlay(c);
        c.reactionState = 3;
      }
      break;
    case 3:
      // The text is cleared only once the balloon has fully closed, so it stays visible while the
      // balloon closes.
      if (CloseBalloonStep(c.balloon) == 0) {
        ClearBalloonText(c.balloon);
        c.reactionState = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void InitCompanionCharacter(BattleCharacter& c) { InitCharacter(c, 80, -40); }

// 774 is 80 from the right edge of the 854-wide frame, mirroring the companion's x.
void InitOpponentCharacter(BattleCharacter& c) { InitCharacter(c, 774, 660); }

namespace {
// A number of 0 or less, such as a cell with no overlay, asks for nothing. The path repeats the
// folder that InitCharacter puts in sprite.dir because the decoder takes a full data path.
void DecodeSidePictureAhead(const char* fileCode, int32_t number) {
  if (number <= 0) return;
  char name[64], path[96];
  SidePictureName(name, sizeof name, fileCode, number);
  snprintf(path, sizeof path, "KUVA\\PINPON\\%s", name);
  DecodeImageAhead(path);
}
}  // namespace

void DecodeOpponentPictureAhead(int32_t characterId) {
  if (const CharacterReactions* r = OpponentReactions(characterId)) {
    DecodeSidePictureAhead(r->fileCode, r->initialPicture);
  }
}

// Asks for the companion's cells for codes 1 to 7, then the opponent's rest picture and every
// cell's picture and overlay.
void DecodeReactionPicturesAhead(int32_t characterId) {
  for (int32_t code = 1; code <= 7; ++code) {
    if (const ReactionCell* cell = CompanionReactionCell(code)) {
      DecodeSidePictureAhead("wena", cell->picture);
      DecodeSidePictureAhead("wena", cell->overlay);
    }
  }
  const CharacterReactions* r = OpponentReactions(characterId);
  if (r == nullptr) return;
  DecodeSidePictureAhead(r->fileCode, r->restPicture);
  for (const ReactionCell& cell : r->cells) {
    DecodeSidePictureAhead(r->fileCode, cell.picture);
    DecodeSidePictureAhead(r->fileCode, cell.overlay);
  }
}

// Takes a zero-based index, so index 0 shows character 1's initial picture; c.characterId is not
// changed here.
void SetOpponentPicture(int32_t index, BattleCharacter& c) {
  const CharacterReactions* r = OpponentReactions(index + 1);
  if (r == nullptr) return;
  char name[64];
  SidePictureName(name, sizeof name, r->fileCode, r->initialPicture);
  LoadSpriteImage(c.sprite, name);
}

void DrawCharacterOverlay(const BattleCharacter& c) {
  const Sprite& s = c.sprite;
  // Blending is switched only for a partly transparent sprite and reset to plain afterwards; the
  // overlay is drawn with the sprite's position, scale, angle and mirror, so it follows the
  // sprite.
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  DrawImageRotated(s.x, s.y, s.pivotX, s.pivotY, s.scale, s.angle, c.overlayImage, s.transparent,
                   s.mirror);
  if (s.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
}

void CompanionReact(BattleCharacter& c, ReactionCode code) {
  React(c, code, CompanionReactionCell(code), "wena", 1);
}

// Without a table there are no picture names, so the sprite keeps its picture and the rest picture
// 0 is never used.
void OpponentReact(BattleCharacter& c, ReactionCode code) {
  const CharacterReactions* table = OpponentReactions(c.characterId);
  React(c, code, OpponentReactionCell(c.characterId, code), table ? table->fileCode : nullptr,
        table ? table->restPicture : 0);
}

void ReleaseBattleCharacter(BattleCharacter& c) {
  ReleaseSprite(c.sprite);
  ReleaseOverlay(c);
  ReleaseBalloon(c.balloon);
}

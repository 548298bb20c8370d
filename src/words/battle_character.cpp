// Stand-in for the characters beside the field: their pictures are set and
// drawn; the reactions come with the reaction tables' own code.
#include "words/battle_character.h"

#include <cstdio>

#include "platform/kit.h"
#include "words/reaction_tables.h"

namespace {

// Both sides share this set-up; only the sprite's x and the balloon's x differ between them.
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
  // A nonzero handle is deleted before the shared balloon picture is loaded, so a held handle is
  // never overwritten.
  if (c.balloon.sprite.image != 0) DeleteImage(c.balloon.sprite.image);
  c.balloon.sprite.image = LoadImage("KUVA\\window\\fukidasi2.png", 0);
  c.balloon.sprite.pivotX = 220;
  c.balloon.sprite.pivotY = 140;
  c.balloon.sprite.x = balloonX;
  c.balloon.sprite.y = -60;
  // The balloon starts fully transparent.
  c.balloon.sprite.alpha = 0;
  c.holdTimer = 0;
  c.reactionState = 0;
}

}  // namespace

void InitCompanionCharacter(BattleCharacter& c) { InitCharacter(c, 80, -40); }

void InitOpponentCharacter(BattleCharacter& c) { InitCharacter(c, 774, 660); }

void SetOpponentPicture(int32_t index, BattleCharacter& c) {
  // OpponentReactions takes a 1-based CharacterId, so index 0 reads character 1. A nullptr row
  // leaves the current picture as it is.
  const CharacterReactions* r = OpponentReactions(index + 1);
  if (r == nullptr) return;
  char name[64];
  // Built from the row: code "dova" with picture 2 gives "dova_bt_02_side.png".
  snprintf(name, sizeof name, "%s_bt_%02d_side.png", r->fileCode, r->initialPicture);
  LoadSpriteImage(c.sprite, name);
}

void DrawCharacterOverlay(const BattleCharacter& c) {
  const Sprite& s = c.sprite;
  // The blend mode changes only for partial alpha and is set back to 0 afterwards, so later
  // drawing is unaffected.
  if (s.alpha != 255) SetBlendMode(1, s.alpha);
  DrawImageRotated(s.x, s.y, s.pivotX, s.pivotY, s.scale, s.angle, c.overlayImage, s.transparent,
                   s.mirror);
  if (s.alpha != 255) SetBlendMode(0, 0);
}

void CompanionReact(BattleCharacter&, ReactionCode) {}

void OpponentReact(BattleCharacter&, ReactionCode) {}

void ReleaseBattleCharacter(BattleCharacter& c) {
  ReleaseSprite(c.sprite);
  // The handle is zeroed after deletion, so a second release deletes nothing twice.
  if (c.overlayImage != 0) DeleteImage(c.overlayImage);
  c.overlayImage = 0;
  ReleaseBalloon(c.balloon);
}

// The two characters beside the field: the companion on the left and the
// opponent on the right, with their pictures and speech balloons.
#pragma once

#include <cstdint>

#include "ui/sprite.h"
#include "ui/widgets.h"
#include "words/word_types.h"

struct BattleCharacter {
  Sprite sprite;          // dir "KUVA\PINPON\", pivot (80, 240)
  int32_t overlayImage;   // drawn over the main picture with the same geometry
  CharacterId characterId;  // opponent only, 1..9
  Balloon balloon;        // "KUVA\window\fukidasi2.png", pivot (220, 140)
  int32_t holdTimer;      // frames
  int32_t reactionState;  // 0 idle, 1 opening, 2 holding, 3 closing
};

void InitCompanionCharacter(BattleCharacter& character);
void InitOpponentCharacter(BattleCharacter& character);
// index 0..8: the initial picture of CharacterId 1..9.
void SetOpponentPicture(int32_t index, BattleCharacter& character);
// Decoded in the background for a match a while later: the opponent's first
// picture (CharacterId 1..9), and every picture the companion's and that
// opponent's reactions show.
void DecodeOpponentPictureAhead(int32_t characterId);
void DecodeReactionPicturesAhead(int32_t characterId);
void DrawCharacterOverlay(const BattleCharacter& character);
// Called once per frame; a nonzero code starts a new reaction.
void CompanionReact(BattleCharacter& character, ReactionCode code);
void OpponentReact(BattleCharacter& character, ReactionCode code);
// Frees the pictures of the character and its balloon.
void ReleaseBattleCharacter(BattleCharacter& character);

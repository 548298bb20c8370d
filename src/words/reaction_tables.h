// What the two characters beside the field show and say for each reaction
// code (1..7): picture number, optional overlay number, one or two remark rows.
#pragma once

#include <cstdint>

#include "words/mood.h"

struct ReactionCell {
  int32_t picture;   // "<code>_bt_NN_side.png"
  Mood mood;         // the face that picture must show for this remark
  int32_t overlay;   // same pattern; 0 for none
  const char* row1;  // balloon row 3
  const char* row2;  // balloon row 4; nullptr for a one-row remark
};

struct CharacterReactions {
  const char* fileCode;
  int32_t initialPicture;
  int32_t restPicture;
  ReactionCell cells[7];  // codes 1..7
};

// The companion beside the player.
const ReactionCell* CompanionReactionCell(int32_t code);  // nullptr outside 1..7

// The opponent by CharacterId 1..9; nullptr outside.
const CharacterReactions* OpponentReactions(int32_t characterId);
const ReactionCell* OpponentReactionCell(int32_t characterId, int32_t code);

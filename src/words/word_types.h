// Small value types shared by the words, the phrases, the cut-ins and the
// battle characters.
#pragma once

#include <cstdint>

typedef int32_t WordId;        // -1 empty slot, 0 "Now", 1..52 words
typedef int32_t PhraseId;      // 0 none; 1 the reveal ability; 10..184 phrases
typedef int32_t ReactionCode;  // 0 nothing new, 1..7 events of the match
typedef uint8_t PhraseEventFlag;  // 1 once a marked phrase was answered in the match
typedef int32_t CharacterId;   // 1..6 opponents, 7 the companion, 8 and 9 mascot heads

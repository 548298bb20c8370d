// Phrases: the words in the bar scored alone, as a pair or as a triple.
#pragma once

#include <cstdint>

#include "words/word_table.h"
#include "words/word_types.h"

enum class ScoreResult : int32_t { None = 0, Word = 1, Pair = 2, Triple = 3 };

struct PhraseEffect {
  PhraseId phrase;         // 0 when the words form no phrase
  int32_t playerChange;    // subtracted from the player's gauge
  int32_t opponentDamage;  // subtracted from the opponent's gauge
};

// A known phrase with its words in reading order (the order of its label).
struct PhraseEntry {
  PhraseId phrase;
  int32_t wordCount;  // 2 or 3
  WordId words[3];    // words[2] is -1 for a pair
  int32_t playerChange;
  int32_t opponentDamage;
};

// The order of the words does not matter.
PhraseEffect PairPhrase(WordId a, WordId b);
PhraseEffect TriplePhrase(WordId a, WordId b, WordId c);
// The entry of a phrase number, or nullptr.
const PhraseEntry* FindPhrase(PhraseId phrase);

// What the words of the bar score together: up to three words in arrival
// order, -1 for an empty slot (an empty slot is never followed by a filled
// one).
struct WordsScore {
  ScoreResult result;   // None also for words that form no phrase
  int32_t wordCount;    // 0..3
  PhraseEffect effect;  // a word alone: its plain value as the damage, phrase 0
};
WordsScore ScoreWords(const WordId (&words)[3]);

// Fills the first empty slot; with three full slots the oldest word drops out.
void PushWord(WordId (&slots)[3], WordId word);

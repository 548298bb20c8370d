/*
 * Scores the words gathered in the bar against the game's gauges. PushWord fills the three slots
 * in arrival order, and ScorePhrase later reads them. A lone word scores its plain value from the
 * word table. Two or three words are looked up in the fixed kPhrases table through a numeric key
 * built from their ids sorted largest first, so the order in the bar does not matter. ScorePhrase
 * then applies the result to both gauges, sets reaction codes for the crossings it sees, and
 * empties the bar. PairPhrase, TriplePhrase and FindPhrase read the same table for other callers.
 */
#include "words/phrase.h"

namespace {

// phrase, word count, words in reading order, player change, opponent damage
constexpr PhraseEntry kPhrases[] = {
    {10, 2, {1, 2, -1}, -300, 300},
    {11, 2, {1, 3, -1}, 200, 400},
    {13, 2, {8, 3, -1}, 300, 600},
    {15, 2, {3, 7, -1}, 400, 600},
    {17, 2, {8, 7, -1}, 0, 600},
    {18, 2, {10, 7, -1}, 0, 500},
    {19, 2, {23, 7, -1}, 100, 600},
    {20, 2, {24, 7, -1}, -100, 500},
    {21, 2, {38, 7, -1}, 100, 500},
    {23, 2, {48, 7, -1}, -200, -400},
    {24, 2, {52, 7, -1}, 0, 500},
    {26, 2, {8, 9, -1}, 0, 800},
    {27, 2, {21, 15, -1}, 200, 600},
    {28, 2, {26, 15, -1}, 200, 600},
    {29, 2, {10, 16, -1}, -200, 400},
    {30, 2, {20, 16, -1}, -400, -300},
    {31, 2, {28, 16, -1}, -400, -600},
    {32, 2, {35, 16, -1}, 0, 600},
    {33, 2, {42, 16, -1}, -200, 300},
    {34, 2, {47, 16, -1}, 0, 500},
    {35, 2, {48, 16, -1}, 0, 500},
    {36, 2, {52, 16, -1}, -200, 400},
    {37, 2, {10, 17, -1}, 200, 500},
    {38, 2, {20, 17, -1}, 300, 700},
    {39, 2, {28, 17, -1}, 300, 700},
    {40, 2, {35, 17, -1}, 200, 600},
    {41, 2, {42, 17, -1}, 200, 500},
    {42, 2, {47, 17, -1}, 300, 600},
    {43, 2, {48, 17, -1}, 300, 600},
    {44, 2, {52, 17, -1}, 200, 500},
    {45, 2, {10, 18, -1}, -200, 500},
    {47, 2, {28, 18, -1}, -100, -300},
    {48, 2, {35, 18, -1}, 100, 600},
    {50, 2, {42, 18, -1}, 200, 600},
    {51, 2, {47, 18, -1}, 200, 600},
    {52, 2, {48, 18, -1}, 200, 600},
    {53, 2, {52, 18, -1}, -200, 500},
    {54, 2, {10, 19, -1}, -100, 500},
    {55, 2, {28, 19, -1}, -200, -400},
    {56, 2, {35, 19, -1}, 0, 500},
    {57, 2, {42, 19, -1}, 0, 500},
    {58, 2, {47, 19, -1}, 0, 500},
    {59, 2, {48, 19, -1}, 0, 500},
    {60, 2, {52, 19, -1}, -100, 500},
    {61, 2, {20, 20, -1}, 0, 600},
    {62, 2, {21, 20, -1}, 200, 600},
    {63, 2, {8, 22, -1}, 200, 500},
    {64, 2, {21, 22, -1}, -200, 500},
    {65, 2, {8, 24, -1}, 200, 600},
    {66, 2, {23, 24, -1}, -200, 500},
    {67, 2, {23, 25, -1}, 300, 400},
    {68, 2, {24, 25, -1}, -300, 400},
    {69, 2, {26, 27, -1}, 0, 500},
    {70, 2, {28, 27, -1}, 0, 500},
    {71, 2, {29, 27, -1}, 0, 500},
    {72, 2, {26, 28, -1}, -400, -600},
    {73, 2, {33, 34, -1}, -200, -400},
    {74, 2, {36, 37, -1}, -100, -300},
    {77, 2, {15, 44, -1}, 100, 500},
    {79, 2, {45, 46, -1}, 0, 500},
    {80, 2, {48, 49, -1}, -200, -400},
    {81, 2, {48, 50, -1}, 200, 600},
    {82, 2, {48, 51, -1}, 0, 400},
    {85, 3, {1, 2, 7}, -500, 500},
    {86, 3, {1, 3, 7}, 200, 800},
    {88, 3, {8, 3, 7}, 300, 900},
    {90, 3, {8, 9, 7}, 0, 1000},
    {91, 3, {21, 15, 7}, 200, 800},
    {92, 3, {10, 16, 7}, -300, 600},
    {93, 3, {20, 16, 7}, -600, -500},
    {94, 3, {28, 16, 7}, -600, -800},
    {95, 3, {35, 16, 7}, 0, 800},
    {96, 3, {42, 16, 7}, -400, 500},
    {97, 3, {47, 16, 7}, 0, 700},
    {98, 3, {48, 16, 7}, 0, 700},
    {99, 3, {52, 16, 7}, -300, 600},
    {100, 3, {10, 17, 7}, 300, 700},
    {101, 3, {20, 17, 7}, 300, 800},
    {102, 3, {28, 17, 7}, 300, 900},
    {103, 3, {35, 17, 7}, 200, 800},
    {104, 3, {42, 17, 7}, 300, 700},
    {105, 3, {47, 17, 7}, 300, 800},
    {106, 3, {48, 17, 7}, 300, 800},
    {107, 3, {52, 17, 7}, 300, 700},
    {108, 3, {10, 18, 7}, -300, 700},
    {110, 3, {28, 18, 7}, -200, -500},
    {111, 3, {35, 18, 7}, 100, 900},
    {113, 3, {42, 18, 7}, 200, 900},
    {114, 3, {47, 18, 7}, 200, 900},
    {115, 3, {48, 18, 7}, 200, 800},
    {116, 3, {52, 18, 7}, -300, 700},
    {117, 3, {10, 19, 7}, -200, 700},
    {118, 3, {28, 19, 7}, -400, -600},
    {119, 3, {35, 19, 7}, 0, 700},
    {120, 3, {42, 19, 7}, 0, 700},
    {121, 3, {47, 19, 7}, 0, 700},
    {122, 3, {48, 19, 7}, 0, 700},
    {123, 3, {52, 19, 7}, -200, 700},
    {124, 3, {8, 22, 7}, 300, 700},
    {125, 3, {21, 22, 7}, -300, 700},
    {126, 3, {8, 24, 7}, 300, 900},
    {127, 3, {23, 24, 7}, -200, 700},
    {129, 3, {33, 34, 7}, -400, -400},
    {132, 3, {15, 44, 7}, 200, 700},
    {134, 3, {45, 46, 7}, 0, 700},
    {135, 3, {48, 50, 7}, 200, 800},
    {136, 3, {48, 51, 7}, 0, 600},
    {137, 3, {10, 11, 12}, 0, 9999},
    {139, 3, {26, 13, 14}, 300, 800},
    {140, 3, {33, 13, 14}, 200, 600},
    {141, 3, {13, 14, 15}, -800, 200},
    {143, 3, {33, 34, 16}, -200, 700},
    {144, 3, {15, 44, 16}, 200, 700},
    {146, 3, {45, 46, 16}, -100, 600},
    {147, 3, {33, 34, 17}, 200, 900},
    {149, 3, {15, 44, 18}, 200, 700},
    {151, 3, {47, 45, 18}, 200, 800},
    {152, 3, {45, 46, 18}, -100, 800},
    {153, 3, {48, 51, 18}, 0, 800},
    {154, 3, {10, 15, 19}, -200, 800},
    {155, 3, {47, 15, 19}, 200, 800},
    {156, 3, {48, 15, 19}, 300, 900},
    {157, 3, {52, 15, 19}, -200, 800},
    {158, 3, {33, 34, 19}, -100, 600},
    {159, 3, {15, 44, 19}, 200, 700},
    {161, 3, {45, 46, 19}, -100, 600},
    {162, 3, {20, 20, 20}, 0, 900},
    {163, 3, {21, 20, 20}, 300, 900},
    {164, 3, {23, 24, 25}, -400, 600},
    {165, 3, {26, 28, 27}, 200, 800},
    {166, 3, {33, 34, 27}, -300, 600},
    {170, 3, {33, 15, 34}, 200, 700},
    {171, 3, {29, 27, 34}, 200, 800},
    {172, 3, {33, 29, 34}, 0, 600},
    {173, 3, {36, 36, 37}, -200, -400},
    {174, 3, {8, 9, 38}, 200, 600},
    {175, 3, {15, 9, 38}, 300, 700},
    {179, 3, {13, 14, 44}, 300, 600},
    {180, 3, {45, 46, 44}, 0, 600},
    {181, 3, {15, 45, 46}, 300, 800},
    {183, 3, {13, 14, 48}, 100, 700},
    {184, 3, {48, 51, 49}, -200, 600},
};

// The larger id goes into the hundreds. Word ids stay below 100, so each unordered pair gets one
// key: (1, 2) and (2, 1) both give 201.
int32_t PairKey(WordId a, WordId b) { return a > b ? a * 100 + b : b * 100 + a; }

int32_t TripleKey(WordId a, WordId b, WordId c) {
  // Sorted largest first; repeated words count once per occurrence.
  if (a < b) { WordId t = a; a = b; b = t; }
  // After the first swap a holds the larger of the first two. This swap moves the smallest value
  // into c, but it may leave b larger than a.
  if (b < c) { WordId t = b; b = c; c = t; }
  // The last compare-swap puts the larger of a and b first. Trace for (1, 2, 7): the first swap
  // gives (2, 1, 7), the second (2, 7, 1), and this one (7, 2, 1).
  if (a < b) { WordId t = a; a = b; b = t; }
  // Two decimal digits per word, so (7, 2, 1) gives 70201. This is the key of row 85 {1, 2, 7},
  // whatever order the bar holds the words in.
  return a * 10000 + b * 100 + c;
}

int32_t EntryKey(const PhraseEntry& e) {
  // Pair rows carry -1 in words[2], and they only reach PairKey, so -1 never enters a key. The
  // reading order stored in a row is kept for its label and does not affect the match.
  return e.wordCount == 2 ? PairKey(e.words[0], e.words[1])
                          : TripleKey(e.words[0], e.words[1], e.words[2]);
}

// A linear scan that returns the first row matching both the word count and the key. The count
// test keeps pairs from being compared with triples.
PhraseEffect Lookup(int32_t wordCount, int32_t key) {
  for (const PhraseEntry& e : kPhrases) {
    if (e.wordCount == wordCount && EntryKey(e) == key) {
      return {e.phrase, e.playerChange, e.opponentDamage};
    }
  }
  // No row matches: phrase 0 with no gauge change, which ScorePhrase treats as no phrase.
  return {0, 0, 0};
}

}  // namespace

PhraseEffect PairPhrase(WordId a, WordId b) { return Lookup(2, PairKey(a, b)); }

PhraseEffect TriplePhrase(WordId a, WordId b, WordId c) { return Lookup(3, TripleKey(a, b, c)); }

// Searches by phrase number rather than by words. Numbers missing from the table, such as 12 or
// the reveal ability's 1, give nullptr.
const PhraseEntry* FindPhrase(PhraseId phrase) {
  for (const PhraseEntry& e : kPhrases) {
    if (e.phrase == phrase) return &e;
  }
  return nullptr;
}

void PushWord(WordBar& bar, WordId word) {
  // The slots fill from the left, so an empty slot never comes before a filled one.
  if (bar.slots[0] == -1) {
    bar.slots[0] = word;
  } else if (bar.slots[1] == -1) {
    bar.slots[1] = word;
  } else {
    // With all three slots full, the words shift left and the oldest drops out. For example, [3,
    // 8, 7] followed by 9 becomes [8, 7, 9].
    if (bar.slots[2] != -1) {
      bar.slots[0] = bar.slots[1];
      bar.slots[1] = bar.slots[2];
    }
    bar.slots[2] = word;
  }
}

// Writes phrase only for two or three words, and writes a reaction code only when its event
// happens; otherwise both keep their previous values. Gauges count down: damage is taken from the
// opponent's gauge and playerChange from the player's.
ScoreResult ScorePhrase(PhraseId& phrase, WordBar& bar, ReactionCode& opponentReaction,
                        ReactionCode& companionReaction, Gauges& gauges) {
  // An empty bar changes nothing, not even the bar, and scores None.
  if (bar.slots[0] == -1) return ScoreResult::None;
  ScoreResult result = ScoreResult::None;
  int32_t damage = 0;
  int32_t playerChange = 0;
  if (bar.slots[1] == -1) {
    // A word alone scores its plain value; a value of 0 or below is still
    // applied, without counting as a score.
    damage = WordValue(bar.slots[0], NoColour);
    // Only a positive value counts. Word 1 has a plain value of -100: it raises the opponent's
    // gauge by 100 and sets opponentReaction to 3 below, but the result stays None.
    if (damage > 0) {
      opponentReaction = 1;
      companionReaction = 1;
      result = ScoreResult::Word;
    }
  } else {
    const PhraseEffect e = bar.slots[2] == -1 ? PairPhrase(bar.slots[0], bar.slots[1])
                                              : TriplePhrase(bar.slots[0], bar.slots[1], bar.slots[2]);
    // Written even when 0, so words that form no phrase overwrite an earlier phrase number with 0.
    phrase = e.phrase;
    playerChange = e.playerChange;
    damage = e.opponentDamage;
    if (e.phrase != 0) result = bar.slots[2] == -1 ? ScoreResult::Pair : ScoreResult::Triple;
  }
  // A negative value raises a gauge instead of lowering it. Code 3 marks that gauge coming back.
  if (damage < 0) opponentReaction = 3;
  if (playerChange < 0) companionReaction = 3;
  // The test uses the gauge before subtraction, so only a drop across 1000 fires it. For example,
  // 1200 minus 300 gives 900 and sets code 5, while 900 minus 100 sets nothing.
  if (gauges.opponentGauge > 1000 && gauges.opponentGauge - damage <= 1000) {
    opponentReaction = 5;
    companionReaction = 5;
  }
  // This check comes after the opponent's, so when both gauges cross 1000 in one score, code 4
  // replaces code 5.
  if (gauges.playerGauge > 1000 && gauges.playerGauge - playerChange <= 1000) {
    opponentReaction = 4;
    companionReaction = 4;
  }
  gauges.opponentGauge -= damage;
  // Gauges are clamped at 0 but have no upper clamp, so negative values can push them past their
  // starting level.
  if (gauges.opponentGauge < 0) gauges.opponentGauge = 0;
  gauges.playerGauge -= playerChange;
  if (gauges.playerGauge < 0) gauges.playerGauge = 0;
  // The bar is emptied after every score, including words that formed no phrase.
  bar.slots[0] = bar.slots[1] = bar.slots[2] = -1;
  return result;
}

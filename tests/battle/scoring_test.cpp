/*
 * Checks the word bar and how it is scored. PushWord fills three slots and then drops the oldest
 * word. PairPhrase and TriplePhrase look up the phrase tables regardless of word order.
 * ScorePhrase turns the bar into gauge changes, a phrase id and reaction codes, and always empties
 * the bar. The Bar helper builds a bar and gauges from chosen start values, so each case scores
 * from a known state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "battle/scoring.h"

namespace {

// Holds the out-parameters that ScorePhrase writes (phrase and both reaction codes) next to the
// bar and gauges, so tests can inspect them after Score. Both gauges default to 4000.
struct Bar {
  WordBar bar;
  Gauges gauges;
  PhraseId phrase = 0;
  ReactionCode opponent = 0, companion = 0;
  Bar(std::initializer_list<WordId> words, int32_t player = 4000, int32_t opp = 4000) {
    std::memset(&bar, 0, sizeof bar);
    InitWordBar(bar);
    for (WordId w : words) PushWord(bar.slots, w);
    InitGauges(gauges);
    gauges.playerGauge = player;
    gauges.opponentGauge = opp;
  }
  ScoreResult Score() { return ScorePhrase(phrase, bar, opponent, companion, gauges); }
};

TEST(PushWord, FillsInOrderThenKeepsTheLastThree) {
  Bar b({});
  // Slots fill left to right over -1. From the fourth push on, every word shifts one slot left, so
  // the bar holds the latest three in arrival order.
  const WordId expected[][3] = {{5, -1, -1}, {5, 6, -1}, {5, 6, 7}, {6, 7, 8}, {7, 8, 9}};
  for (int i = 0; i < 5; ++i) {
    PushWord(b.bar.slots, 5 + i);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(b.bar.slots[s], expected[i][s]) << i;
  }
}

// For each case, playerChange is subtracted from the player's gauge, and damage from the
// opponent's gauge floored at 0. A negative damage heals the opponent.
TEST(Phrases, ArrivalOrderDoesNotMatter) {
  struct Case {
    std::vector<WordId> words;
    PhraseId phrase;
    int32_t playerChange, damage;
  } cases[] = {
      {{1, 2}, 10, -300, 300},
      {{2, 1}, 10, -300, 300},
      {{7, 48}, 23, -200, -400},
      {{20, 20}, 61, 0, 600},
      {{1, 3, 7}, 86, 200, 800},
      {{7, 3, 1}, 86, 200, 800},
      {{3, 7, 1}, 86, 200, 800},
      {{20, 20, 20}, 162, 0, 900},
      {{20, 21, 20}, 163, 300, 900},
      {{36, 37, 36}, 173, -200, -400},
      {{12, 10, 11}, 137, 0, 9999},
      {{1, 7}, 0, 0, 0},
      {{20, 20, 21, 21}, 0, 0, 0},  // the oldest word dropped out: 20, 21, 21
  };
  for (const Case& c : cases) {
    // Four-word lists take a lookup of the dummy pair -5, -5 only so that e is initialised; their
    // table result is not checked.
    PhraseEffect e = c.words.size() == 2 ? PairPhrase(c.words[0], c.words[1])
                                         : PairPhrase(-5, -5);
    if (c.words.size() == 3) e = TriplePhrase(c.words[0], c.words[1], c.words[2]);
    if (c.words.size() <= 3) {
      EXPECT_EQ(e.phrase, c.phrase);
      EXPECT_EQ(e.playerChange, c.playerChange);
      EXPECT_EQ(e.opponentDamage, c.damage);
    }
    Bar b({}, 4000, 4000);
    for (WordId w : c.words) PushWord(b.bar.slots, w);
    const ScoreResult r = b.Score();
    // Phrase 0 scores None. Any other phrase scores Pair or Triple by word count. Every case ends
    // with all three slots back at -1.
    const ScoreResult want = c.phrase == 0 ? ScoreResult::None
                             : c.words.size() == 2 ? ScoreResult::Pair
                                                   : ScoreResult::Triple;
    EXPECT_EQ(r, want);
    EXPECT_EQ(b.phrase, c.phrase);
    EXPECT_EQ(b.gauges.playerGauge, 4000 - c.playerChange);
    EXPECT_EQ(b.gauges.opponentGauge, std::max(0, 4000 - c.damage));
    for (WordId s : b.bar.slots) EXPECT_EQ(s, -1);
  }
}

// Each phrase id found in 0..200 must be found again from its words in another order: pairs
// swapped, triples rotated. The tables must hold exactly 63 pairs and 79 triples.
TEST(Phrases, TablesHoldEveryPhraseOnceWithItsReadingOrder) {
  int pairs = 0, triples = 0;
  for (PhraseId p = 0; p <= 200; ++p) {
    const PhraseEntry* e = FindPhrase(p);
    if (e == nullptr) continue;
    (e->wordCount == 2 ? pairs : triples) += 1;
    const PhraseEffect back = e->wordCount == 2 ? PairPhrase(e->words[1], e->words[0])
                                                : TriplePhrase(e->words[2], e->words[0], e->words[1]);
    EXPECT_EQ(back.phrase, p);
  }
  EXPECT_EQ(pairs, 63);
  EXPECT_EQ(triples, 79);
  // Reading order as the labels are written.
  const PhraseEntry* e = FindPhrase(29);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->words[0], 10);
  EXPECT_EQ(e->words[1], 16);
  EXPECT_EQ(FindPhrase(1), nullptr);
}

TEST(ScorePhrase, SingleWords) {
  {
    // A lone word deals its plain value. 200 brings the opponent from 4000 to 3800, scores Word
    // and sets both reaction codes to 1.
    Bar b({3});  // plain value 200
    EXPECT_EQ(b.Score(), ScoreResult::Word);
    EXPECT_EQ(b.gauges.opponentGauge, 3800);
    EXPECT_EQ(b.opponent, 1);
    EXPECT_EQ(b.companion, 1);
    EXPECT_EQ(b.phrase, 0);
  }
  {
    // A negative value heals the opponent, sets the opponent's reaction code to 3, and scores
    // None.
    Bar b({22});  // plain value -200 restores the opponent
    EXPECT_EQ(b.Score(), ScoreResult::None);
    EXPECT_EQ(b.gauges.opponentGauge, 4200);
    EXPECT_EQ(b.opponent, 3);
    EXPECT_EQ(b.companion, 0);
  }
  {
    // A value of 0 changes nothing and sets the code to 0, but still clears the slot.
    Bar b({2});  // plain value 0
    EXPECT_EQ(b.Score(), ScoreResult::None);
    EXPECT_EQ(b.gauges.opponentGauge, 4000);
    EXPECT_EQ(b.opponent, 0);
    EXPECT_EQ(b.bar.slots[0], -1);
  }
  {
    // An empty bar leaves a preset reaction code as it was.
    Bar b({});
    b.opponent = 9;
    EXPECT_EQ(b.Score(), ScoreResult::None);
    EXPECT_EQ(b.opponent, 9);
  }
}

// Opponent code 5 appears when the damage takes the opponent from above 1000 to 1000 or less. Code
// 4 comes when the player's gauge falls across 1000 (1150 to 950), and it wins when both happen.
// An opponent already at 1000, or at 500, gets no code.
TEST(ScorePhrase, ThresholdReactionsAndTheFloor) {
  struct Case {
    std::vector<WordId> words;
    int32_t player, opponent;
    ReactionCode code;
    int32_t playerAfter, opponentAfter;
  } cases[] = {
      {{1, 2}, 4000, 1100, 5, 4300, 800},   // damage 300 crosses 1000
      {{1, 2}, 4000, 1000, 0, 4300, 700},   // not above 1000 before: no code 5
      {{1, 3, 7}, 1150, 1500, 4, 950, 700}, // both thresholds: the player's wins
      {{10, 11, 12}, 4000, 9999, 5, 4000, 0},
      {{10, 11, 12}, 4000, 500, 0, 4000, 0},
      {{8, 3, 7}, 200, 4000, 0, 0, 3100},   // the player's gauge floors at 0
  };
  for (const Case& c : cases) {
    Bar b({}, c.player, c.opponent);
    for (WordId w : c.words) PushWord(b.bar.slots, w);
    b.Score();
    EXPECT_EQ(b.opponent, c.code) << c.words[0] << " " << c.opponent;
    EXPECT_EQ(b.gauges.playerGauge, c.playerAfter);
    EXPECT_EQ(b.gauges.opponentGauge, c.opponentAfter);
  }
}

// Four pushes leave 2, 7, 8, which matches no phrase. Scoring therefore changes no gauge, and only
// empties the bar.
TEST(ScorePhrase, ANewWordBeforeScoringBreaksThePhrase) {
  Bar b({1, 2, 7, 8});
  EXPECT_EQ(b.bar.slots[0], 2);
  EXPECT_EQ(b.bar.slots[2], 8);
  EXPECT_EQ(b.Score(), ScoreResult::None);
  EXPECT_EQ(b.gauges.opponentGauge, 4000);
  EXPECT_EQ(b.bar.slots[0], -1);
}

}  // namespace

/*
 * Applies the word bar's score to both gauges, clamped at 0, and sets the two characters' reaction
 * codes, then empties the bar's three slots.
 */
#include "battle/scoring.h"

ScoreResult ScorePhrase(PhraseId& phrase, WordBar& bar, ReactionCode& opponentReaction,
                        ReactionCode& companionReaction, Gauges& gauges) {
  const WordsScore score = ScoreWords(bar.slots);
  // An empty bar changes nothing and writes no outputs.
  if (score.wordCount == 0) return ScoreResult::None;
  const int32_t damage = score.effect.opponentDamage;
  const int32_t playerChange = score.effect.playerChange;
  if (score.wordCount == 1) {
    if (score.result == ScoreResult::Word) {
      opponentReaction = 1;
      companionReaction = 1;
    }
  } else {
    phrase = score.effect.phrase;
  }
  if (damage < 0) opponentReaction = 3;
  if (playerChange < 0) companionReaction = 3;
  // Crossings of 1000 are tested before the gauges change, and the player's crossing is written
  // last, so it wins. Example: opponent 1200 with damage 300 falls to 900 and sets 5.
  if (gauges.opponentGauge > 1000 && gauges.opponentGauge - damage <= 1000) {
    opponentReaction = 5;
    companionReaction = 5;
  }
  if (gauges.playerGauge > 1000 && gauges.playerGauge - playerChange <= 1000) {
    opponentReaction = 4;
    companionReaction = 4;
  }
  gauges.opponentGauge -= damage;
  if (gauges.opponentGauge < 0) gauges.opponentGauge = 0;
  gauges.playerGauge -= playerChange;
  if (gauges.playerGauge < 0) gauges.playerGauge = 0;
  bar.slots[0] = bar.slots[1] = bar.slots[2] = -1;
  return score.result;
}

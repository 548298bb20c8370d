// Scoring the word bar in a match: what its words score (words/phrase.h)
// applied to the gauges, with the reactions it gives the two characters.
#pragma once

#include "battle/match_hud.h"
#include "battle/word_bar.h"
#include "words/phrase.h"
#include "words/word_types.h"

// Scores the bar against the gauges and empties it. Writes the phrase number
// and the reaction codes only where a score sets them.
ScoreResult ScorePhrase(PhraseId& phrase, WordBar& bar, ReactionCode& opponentReaction,
                        ReactionCode& companionReaction, Gauges& gauges);

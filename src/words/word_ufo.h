// The words the UFOs carry: launching a UFO with its word and colour, its
// picture animation and the drawing of its word.
#pragma once

#include <cstdint>

#include "battle/ufo.h"
#include "words/word_table.h"

// One per match; all zero at its start.
struct UfoLauncher {
  int32_t nextColour;       // colour of the next launch, 0..2
  int32_t sequencePos;      // 0..2 within the current three-word sequence
  int32_t sequencePattern;  // index of the current sequence
  int32_t sequenceCount;    // words launched from sequences in this match
  int32_t fillerCount;      // filler words launched in this match
  int32_t wordSet;          // 0 against the mascot heads, else the stage number 1..7
};

// A UFO at rest at the launch point, fade step 12.
void InitUfo(Ufo& ufo);
// Starts a UFO with its word, colour, picture, heading and speed; plays
// effect 15 (the caller may set its skip-once flag first).
void ActivateUfo(Ufo& ufo, WordId word, int32_t colour);
// Back to rest, fade step 25; colour, value, animation and the reveal keep
// their values.
void ResetUfo(Ufo& ufo);
// Animates and draws an active UFO, with its word when it is shown.
void UpdateAndDrawUfo(Ufo& ufo);
// Picks a word and a colour for the difficulty of the current slot and starts
// the UFO.
void LaunchUfo(UfoLauncher& launcher, Ufo& ufo);
WordId PickFillerWord(UfoLauncher& launcher);
WordId PickSequenceWord(UfoLauncher& launcher);
// Releases the UFO's picture.
void ReleaseUfo(Ufo& ufo);

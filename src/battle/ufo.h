// The UFO: the ball of the match, with the word it carries. One record a
// slot; the battle owns ten. Launching a UFO with its word and colour, its
// picture animation and the drawing of its word; its flight is in
// battle/ufo_flight.h.
#pragma once

#include <cstdint>

#include "platform/kit.h"
#include "ui/sprite.h"
#include "words/word_table.h"

// A racket and a UFO touch when their centres are closer than 60 pixels
// (the UFO's flight checks against this plus 3).
constexpr int32_t kContactDistSq = 3600;

// Launch point at the top centre of the field, where a UFO rests.
constexpr int32_t kUfoRestX = kFrameWidth / 2;
constexpr int32_t kUfoRestY = 75;

struct Ufo {
  Sprite sprite;         // 60 x 60 picture, pivot (30, 30): a circle of radius 30
  int32_t active;        // 1 from launch until the reset after vanishing
  double fracX;          // movement still to make, pixels
  double fracY;
  double dirX;           // |dirX| + |dirY| = 1 after every change of direction
  double dirY;
  double speed;          // pixels per frame, measured as |dx| + |dy|
  int32_t exitState;     // 0 flying, 1 fading out, 2 waiting, 3 to be reset
  int32_t exitSide;      // -1 past the player, 0 at the vanish point, 1 past the opponent
  uint8_t wordShown;     // 1 while it fades out
  WordId word;           // -1 at rest
  int32_t value;         // the word's value in this colour
  int32_t exitWait;      // frames left in exit state 2
  int32_t colour;        // UfoColour
  int32_t animFrame;     // picture 0..2
  int32_t animTimer;     // frames to the next picture
  uint8_t revealFlag;    // the reveal ability shows the word
  int32_t revealTimer;
  uint8_t alwaysShown;   // the last stage: the word is always drawn
  // The stall watch of the flight (battle/ufo_flight.cpp): the x at which
  // the UFO last made headway across the field, and the running frames since.
  int32_t headwayX;
  int32_t stallFrames;
};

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
// Se::UfoLaunch (the caller may keep it quiet with SkipNextSe first).
void ActivateUfo(Ufo& ufo, WordId word, int32_t colour);
// Back to rest, fade step 25; colour, value, animation and the reveal keep
// their values.
void ResetUfo(Ufo& ufo);
// Animates and draws an active UFO (its word is drawn by DrawUfoLabels).
void UpdateAndDrawUfo(Ufo& ufo);
// Draws the words of the UFOs that show them, after all the UFOs, each clear
// of the others: on a crowded field a label moves under the one it would
// cover.
void DrawUfoLabels(const Ufo ufos[10]);
// Where DrawUfoLabels puts the words, in slot order: the box of each label
// (right and bottom exclusive). Returns the number of labels.
struct UfoLabel {
  int32_t slot, left, top, right, bottom;
};
int32_t LayOutUfoLabels(const Ufo ufos[10], UfoLabel out[10]);
// Picks a word and a colour for the difficulty of the current slot and starts
// the UFO.
void LaunchUfo(UfoLauncher& launcher, Ufo& ufo);
WordId PickFillerWord(UfoLauncher& launcher);
WordId PickSequenceWord(UfoLauncher& launcher);
// Releases the UFO's picture.
void ReleaseUfo(Ufo& ufo);

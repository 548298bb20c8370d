// The full-screen cut-in with which a character answers a scored phrase (and
// the companion the reveal ability). While it plays, the match stands still.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/sprite.h"
#include "words/word_types.h"

struct CutIn {
  Sprite sprite;        // portrait: dir "KUVA\CHAR\", alpha of the whole cut-in, fadeStep 25
  int32_t bandImage;    // "KUVA\BG\cutin_kuroobi.png"
  int32_t state;        // 0 idle, 1 fading in, 2 holding, 3 fading out
  int32_t holdTimer;    // frames
  BgSprite background;  // dir "KUVA\BG\"
  int32_t overlayA;
  int32_t overlayB;     // drawn subtractively
  char line1[64];       // reply lines
  char line2[64];
  char label[64];       // the phrase, across the top
  int32_t textX, textY;
};

void InitCutIn(CutIn& cutIn);
// Releases the four pictures and loads the new ones; an empty name leaves none.
void SetCutInPictures(CutIn& cutIn, const char* overlayA, const char* overlayB,
                      const char* background, const char* portrait);
void SetCutInTexts(CutIn& cutIn, const char* line1, const char* line2, const char* label);
// True when play may run this frame; false while an answer is shown. A phrase
// passed while the cut-in is busy is ignored.
bool RunCutIn(PhraseId phrase, CutIn& cutIn, PhraseEventFlag& phraseEventFlag);
void DrawCutIn(CutIn& cutIn);
// The phrase written across the top: its words in reading order, with word 7
// written "!!!" and word 10 without its final mark (phrase 137 keeps its
// words as they are). Empty for a number that is no phrase.
void CutInLabel(char* out, size_t size, PhraseId phrase);
// Frees every picture of the cut-in.
void ReleaseCutIn(CutIn& cutIn);

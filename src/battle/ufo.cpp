/*
 * Keeps the ten UFO slots: resets, launches, animates and draws them with their word labels, and
 * picks each launched UFO's word. LaunchUfo chooses between a word from the current word set's
 * three-word sequences and a filler word, going by difficulty and the counts so far. ActivateUfo
 * then gives the UFO a colour, a value, a picture, and a random heading and speed. Sequence words
 * are handed out one per sequence launch, so those launches spell a pattern in order, and the
 * launcher's nextColour cycles red, green and blue.
 */
#include "battle/ufo.h"

#include <cstdio>
#include <cstdlib>

#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/sound.h"

namespace {

// A fixed-size list with the length it uses; only words[0..count-1] are picked from.
struct WordList {
  int32_t count;
  WordId words[15];
};

// Filler words by word set; set 7 has a longer list once the story has
// reached progress 6.
const WordList kFillers[8] = {
    {6, {1, 2, 3, 7, 8, 9}},
    {9, {15, 16, 17, 19, 20, 21, 22, 8, 7}},
    {15, {13, 14, 15, 16, 17, 18, 19, 23, 24, 25, 26, 27, 28, 8, 7}},
    {13, {13, 14, 15, 16, 17, 18, 19, 27, 29, 33, 34, 35, 7}},
    {14, {13, 14, 15, 16, 17, 18, 19, 36, 37, 38, 42, 8, 9, 7}},
    {12, {13, 14, 15, 16, 17, 18, 19, 44, 45, 46, 47, 7}},
    {12, {13, 14, 15, 16, 17, 18, 19, 48, 49, 50, 51, 7}},
    {9, {13, 14, 15, 16, 17, 18, 19, 52, 7}},
};
// Replaces kFillers[7] once LateStory is true; kSequencesLate7 replaces kSequences[7] in the same
// way.
const WordList kFillersLate7 = {12, {13, 14, 15, 16, 17, 18, 19, 52, 10, 11, 12, 7}};

struct SequenceList {
  int32_t count;
  WordId words[17][3];
};

const SequenceList kSequences[8] = {
    {4, {{1, 2, 7}, {1, 3, 7}, {8, 9, 7}, {8, 3, 7}}},
    {7, {{20, 20, 20}, {21, 22, 7}, {21, 20, 20}, {21, 15, 7}, {8, 22, 7}, {20, 16, 7}, {20, 17, 7}}},
    {8,
     {{23, 24, 25}, {8, 24, 7}, {26, 13, 14}, {26, 28, 27}, {28, 16, 7}, {28, 17, 7}, {28, 18, 7},
      {28, 19, 7}}},
    {13,
     {{33, 34, 7}, {33, 34, 27}, {29, 27, 34}, {33, 29, 34}, {33, 13, 14}, {33, 15, 34}, {33, 34, 16},
      {33, 34, 17}, {33, 34, 19}, {35, 16, 7}, {35, 17, 7}, {35, 18, 7}, {35, 19, 7}}},
    {7, {{36, 36, 37}, {8, 9, 38}, {15, 9, 38}, {42, 16, 7}, {42, 17, 7}, {42, 18, 7}, {42, 19, 7}}},
    {17,
     {{45, 46, 7}, {45, 46, 44}, {45, 46, 16}, {45, 46, 18}, {45, 46, 19}, {15, 44, 7}, {15, 44, 16},
      {15, 44, 18}, {15, 44, 19}, {13, 14, 44}, {15, 45, 46}, {47, 16, 7}, {47, 17, 7}, {47, 18, 7},
      {47, 45, 18}, {47, 19, 7}, {47, 15, 19}}},
    {10,
     {{48, 50, 7}, {48, 51, 7}, {48, 51, 49}, {13, 14, 48}, {48, 16, 7}, {48, 17, 7}, {48, 18, 7},
      {48, 51, 18}, {48, 19, 7}, {48, 15, 19}}},
    {6, {{13, 14, 15}, {52, 16, 7}, {52, 17, 7}, {52, 18, 7}, {52, 19, 7}, {52, 15, 19}}},
};
const SequenceList kSequencesLate7 = {
    12,
    {{13, 14, 15}, {52, 16, 7}, {52, 17, 7}, {52, 18, 7}, {52, 19, 7}, {52, 15, 19}, {10, 16, 7},
     {10, 17, 7}, {10, 18, 7}, {10, 19, 7}, {10, 15, 19}, {10, 11, 12}}};

// Reads the current save slot's story progress each time it is called.
bool LateStory() { return GetProgress(currentSlot, SaveData) >= 6; }

void SetRest(Ufo& u) {
  snprintf(u.sprite.dir, sizeof u.sprite.dir, "%s", "KUVA\\PINPON\\");
  u.sprite.pivotX = 30;
  u.sprite.pivotY = 30;
  u.sprite.x = kUfoRestX;
  u.sprite.y = kUfoRestY;
  u.sprite.alpha = 255;
  // A UFO at rest has no heading or speed and is not in play.
  u.fracX = u.fracY = u.dirX = u.dirY = u.speed = 0;
  u.active = 0;
  u.exitState = 0;
  u.exitSide = 0;
  u.wordShown = 0;
  u.word = -1;
  u.headwayX = u.sprite.x;
  u.stallFrames = 0;
}

const char kColourLetter[3] = {'r', 'g', 'b'};

}  // namespace

void InitUfo(Ufo& u) {
  InitSprite(u.sprite);
  SetRest(u);
  u.sprite.fadeStep = 12;
  u.value = 0;
  u.exitWait = 0;
  u.colour = 0;
  u.animFrame = 0;
  u.animTimer = 0;
  u.revealFlag = 0;
  u.revealTimer = 0;
  u.alwaysShown = 0;
}

void ResetUfo(Ufo& u) {
  ReleaseUfo(u);
  SetRest(u);
  u.sprite.fadeStep = 25;
}

void ReleaseUfo(Ufo& u) {
  if (u.sprite.image != 0) DeleteImage(u.sprite.image);
  u.sprite.image = 0;
}

void ActivateUfo(Ufo& u, WordId word, int32_t colour) {
  u.active = 1;
  ReleaseUfo(u);
  u.word = word;
  // Colour values above blue are clamped to blue.
  u.colour = colour > UfoColour::Blue ? UfoColour::Blue : colour;
  u.animFrame = 0;
  u.animTimer = 5;
  u.value = WordValue(word, u.colour);
  LoadSpriteImage(u.sprite, u.colour == UfoColour::Red     ? "UFO_r01.png"
                            : u.colour == UfoColour::Green ? "UFO_g01.png"
                                                           : "UFO_b01.png");
  // Always towards the player's side, never upwards.
  double dx = Random(49) - 50;
  const double dy = Random(50);
  // Where -dx falls below dy / 3, dx is drawn again with dy / 3 added to its leftward size.
  if (-dx < dy / 3.0) dx = -(Random(50) + dy / 3.0);
  // The heading is scaled so that |dirX| + |dirY| = 1, the same scale StrikeUfo uses. Speed is
  // Random(20) / 10 + 3, so a draw of 15 gives 4.5.
  const double sum = std::abs(dx) + std::abs(dy);
  u.dirX = dx / sum;
  u.dirY = dy / sum;
  u.speed = Random(20) / 10.0 + 3;
  PlaySe(Se::UfoLaunch, 1);
}

void UpdateAndDrawUfo(Ufo& u) {
  if (u.active == 0) return;
  u.animTimer -= 1;
  if (u.animTimer <= 0) {
    // Three pictures, each shown for 5 frames. The name joins the colour letter and 01..03: green
    // at frame 1 gives UFO_g02.png.
    u.animFrame += 1;
    if (u.animFrame == 3) u.animFrame = 0;
    char name[32];
    // A colour outside red..blue is drawn as blue, which keeps the kColourLetter index in range.
    const int32_t c = u.colour >= UfoColour::Red && u.colour <= UfoColour::Blue ? u.colour : UfoColour::Blue;
    snprintf(name, sizeof name, "UFO_%c0%d.png", kColourLetter[c], u.animFrame + 1);
    LoadSpriteImage(u.sprite, name);
    u.animTimer = 5;
  }
  DrawSprite(u.sprite);
}

int32_t LayOutUfoLabels(const Ufo ufos[10], UfoLabel out[10]) {
  int32_t count = 0;
  // The outlined face is its size plus 2 pixels of edge on each side.
  const int32_t height = fontSize[6] + 4;
  for (int32_t i = 0; i < 10; ++i) {
    const Ufo& u = ufos[i];
    // A label is made only for a UFO in play whose word is shown, revealed or always shown.
    if (u.active == 0 || !(u.wordShown || u.revealFlag || u.alwaysShown)) continue;
    char text[32];
    WordText(text, sizeof text, u.word);
    const int32_t w = MeasureText(text, fontHandle[6]);
    // The box is centred on the UFO across, with its top 19 pixels above the UFO's centre.
    UfoLabel b{i, u.sprite.x - w / 2, u.sprite.y - 19, u.sprite.x - w / 2 + w, u.sprite.y - 19 + height};
    // A label that would cover one already placed moves below it, in the
    // lower half of the field above it; ten moves settle any crowd of ten.
    const bool upwards = u.sprite.y > kFrameHeight / 2;
    for (int32_t tries = 0; tries < 10; ++tries) {
      const UfoLabel* hit = nullptr;
      for (int32_t k = 0; k < count && hit == nullptr; ++k) {
        const UfoLabel& o = out[k];
        // The comparisons are strict, so boxes that only share an edge do not count as
        // overlapping.
        if (b.left < o.right && o.left < b.right && b.top < o.bottom && o.top < b.bottom) hit = &o;
      }
      if (hit == nullptr) break;
      // Below mid-field the label stacks above the box it hits, otherwise below it. With height 20
      // and a blocker whose top is at 100, the label moves to 80..100.
      b.top = upwards ? hit->top - height : hit->bottom;
      b.bottom = b.top + height;
    }
    // After ten moves the box is kept wherever it has reached. Each box keeps its UFO's slot, so
    // DrawUfoLabels can fetch the word again.
    out[count++] = b;
  }
  return count;
}

void DrawUfoLabels(const Ufo ufos[10]) {
  UfoLabel labels[10];
  const int32_t count = LayOutUfoLabels(ufos, labels);
  for (int32_t i = 0; i < count; ++i) {
    char text[32];
    WordText(text, sizeof text, ufos[labels[i].slot].word);
    DrawText(labels[i].left, labels[i].top, text, MakeColor(0, 0, 0), fontHandle[6],
             MakeColor(255, 255, 255));
  }
}

WordId PickFillerWord(UfoLauncher& l) {
  // A word set outside 0..7 falls back to word 7, which is in every filler list.
  if (l.wordSet < 0 || l.wordSet > 7) return 7;
  const WordList& list = l.wordSet == 7 && LateStory() ? kFillersLate7 : kFillers[l.wordSet];
  return list.words[Random(list.count - 1)];
}

WordId PickSequenceWord(UfoLauncher& l) {
  if (l.wordSet < 0 || l.wordSet > 7) return 7;
  const SequenceList& list = l.wordSet == 7 && LateStory() ? kSequencesLate7 : kSequences[l.wordSet];
  // A pattern is chosen only at the start of a sequence, and the next two calls continue it. With
  // pattern {1, 3, 7}, successive calls return 1, 3 and 7, then a new pattern is chosen.
  if (l.sequencePos == 0) l.sequencePattern = Random(list.count - 1);
  // The story may move on within a match only through events, never during
  // one; the index is kept inside the list all the same.
  const int32_t pattern = l.sequencePattern >= 0 && l.sequencePattern < list.count ? l.sequencePattern : 0;
  const int32_t pos = l.sequencePos >= 0 && l.sequencePos < 3 ? l.sequencePos : 0;
  const WordId word = list.words[pattern][pos];
  // sequencePos cycles 0, 1, 2.
  l.sequencePos = pos + 1 == 3 ? 0 : pos + 1;
  return word;
}

void LaunchUfo(UfoLauncher& l, Ufo& u) {
  // GetDifficulty reports a slot number outside 0..2 and gives 0 then.
  const int32_t d = GetDifficulty() + 1;
  WordId word;
  // d is 1 only when GetDifficulty gives 0, and then every launch takes a sequence word.
  if (d == 1) {
    word = PickSequenceWord(l);
    l.sequenceCount += 1;
  } else {
    // Otherwise sequence launches are kept near fillerCount / d. Example: d 3 and fillerCount 7
    // give q 2. With sequenceCount 1 a sequence word is taken, with 2 Random(3) decides, and with
    // 3 a filler is taken.
    const int32_t q = l.fillerCount / d;
    if (q > l.sequenceCount) {
      word = PickSequenceWord(l);
      l.sequenceCount += 1;
    } else if (q == l.sequenceCount) {
      const int32_t r = Random(3);
      // Random(3) giving 0 or 1 picks a sequence word; any other value picks a filler.
      if (r == 0 || r == 1) {
        word = PickSequenceWord(l);
        l.sequenceCount += 1;
      } else {
        word = PickFillerWord(l);
        l.fillerCount += 1;
      }
    } else {
      word = PickFillerWord(l);
      l.fillerCount += 1;
    }
  }
  // The colour cycles 0, 1, 2 with each launch, whichever slot it lands in.
  ActivateUfo(u, word, l.nextColour);
  l.nextColour += 1;
  if (l.nextColour == 3) l.nextColour = 0;
}

/*
 * Checks the word launcher and the per-UFO state, using a fixed random seed, save slot 0,
 * difficulty 0 and progress 0 set in SetUp. Launch resets the one test UFO and launches it again,
 * so consecutive calls give the launcher's consecutive picks. Tests then read the launcher's
 * sequence and filler counters, and the UFO's word, colour, value, direction, speed and animation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "battle/ufo.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"

namespace {

struct WordUfos : ::testing::Test {
  UfoLauncher launcher{};
  Ufo ufo;
  // SaveData and currentSlot are globals that the launcher's choices depend on. Resetting them
  // each time keeps every test on the same seed, slot, difficulty and progress.
  void SetUp() override {
    SeedRandom(4711);
    currentSlot = 0;
    SaveData.difficulty[0] = 0;
    SaveData.progress[0] = 0;
    std::memset(&ufo, 0, sizeof ufo);
    InitUfo(ufo);
  }
  WordId Launch() {
    ResetUfo(ufo);
    LaunchUfo(launcher, ufo);
    return ufo.word;
  }
};

// The three-word sequences of the mascot rounds.
const std::set<std::vector<WordId>> kSet0Sequences = {{1, 2, 7}, {1, 3, 7}, {8, 9, 7}, {8, 3, 7}};

// Colours rotate red, green, blue from the first launch. Value is always WordValue for the word in
// that colour, and every launch starts active at (427, 75).
TEST_F(WordUfos, ColoursCycleFromRedAndValuesFollowTheColour) {
  using namespace UfoColour;
  const int32_t expected[] = {Red, Green, Blue, Red, Green};
  for (int32_t colour : expected) {
    Launch();
    EXPECT_EQ(ufo.colour, colour);
    EXPECT_EQ(ufo.value, WordValue(ufo.word, colour));
    EXPECT_EQ(ufo.active, 1);
    EXPECT_EQ(ufo.sprite.x, 427);
    EXPECT_EQ(ufo.sprite.y, 75);
  }
}

TEST_F(WordUfos, ActivatedBlueWord3HoldsValue800) {
  ActivateUfo(ufo, 3, UfoColour::Blue);
  EXPECT_EQ(ufo.value, 800);
  // Colour 5 lies past blue and is clamped to blue, so the value stays 800.
  ActivateUfo(ufo, 3, 5);  // clamped to blue
  EXPECT_EQ(ufo.colour, UfoColour::Blue);
  EXPECT_EQ(ufo.value, 800);
}

// Across 300 launches, |dirX| + |dirY| is 1, the UFO always heads left and never up, speed lies in
// 3..5, and dirY is at most three times |dirX|.
TEST_F(WordUfos, StartHeadingTowardsThePlayerAndNeverUp) {
  for (int i = 0; i < 300; ++i) {
    Launch();
    EXPECT_LT(ufo.dirX, 0);
    EXPECT_GE(ufo.dirY, 0);
    EXPECT_NEAR(std::fabs(ufo.dirX) + std::fabs(ufo.dirY), 1.0, 1e-12);
    EXPECT_GE(ufo.speed, 3.0);
    EXPECT_LE(ufo.speed, 5.0 + 1e-12);
    // The flight is never steeper than three down for one across.
    EXPECT_GE(-ufo.dirX * 3 + 1e-12, ufo.dirY);
  }
}

// At difficulty 0, every group of three launches is one of the four listed sequences. All 60
// launches count as sequence words and none as fillers.
TEST_F(WordUfos, EasyLaunchesWholeSequencesInOrder) {
  for (int n = 0; n < 20; ++n) {
    std::vector<WordId> seq = {Launch(), Launch(), Launch()};
    EXPECT_TRUE(kSet0Sequences.count(seq)) << seq[0] << " " << seq[1] << " " << seq[2];
  }
  EXPECT_EQ(launcher.sequenceCount, 60);
  EXPECT_EQ(launcher.fillerCount, 0);
}

// A sequence word is forced when fillerCount / 4 exceeds sequenceCount, and barred when it is
// lower. Ties may go either way. Out of 600 launches, between 85 and 150 come from sequences.
TEST_F(WordUfos, HigherDifficultiesBalanceFillersAgainstSequences) {
  SaveData.difficulty[0] = 3;  // d = 4
  int sequenceLaunches = 0;
  for (int i = 0; i < 600; ++i) {
    const int32_t q = launcher.fillerCount / 4;
    const int32_t seqBefore = launcher.sequenceCount;
    Launch();
    const bool fromSequence = launcher.sequenceCount > seqBefore;
    sequenceLaunches += fromSequence;
    if (q > seqBefore) {
      EXPECT_TRUE(fromSequence) << i;
    }
    if (q < seqBefore) {
      EXPECT_FALSE(fromSequence) << i;
    }
  }
  // About one sequence word for every four or five fillers.
  EXPECT_GT(sequenceLaunches, 600 / 7);
  EXPECT_LT(sequenceLaunches, 600 / 4);
}

// Word set 7 yields words 10, 11 or 12 only once progress reaches 6. In 1500 launches at progress
// 5, none of them appears.
TEST_F(WordUfos, LastStageWordsDependOnTheStoryProgress) {
  launcher.wordSet = 7;
  SaveData.difficulty[0] = 2;
  for (int32_t progress : {5, 6}) {
    SaveData.progress[0] = progress;
    std::set<WordId> seen;
    for (int i = 0; i < 1500; ++i) seen.insert(Launch());
    const bool late = seen.count(10) || seen.count(11) || seen.count(12);
    EXPECT_EQ(late, progress >= 6) << progress;
  }
}

// Word set 8 has no table, and both pickers fall back to word 7.
TEST_F(WordUfos, OutOfRangeWordSetYieldsWord7) {
  launcher.wordSet = 8;
  EXPECT_EQ(PickFillerWord(launcher), 7);
  EXPECT_EQ(PickSequenceWord(launcher), 7);
}

// ResetUfo deactivates the UFO and clears its word, the shown flag and the speed, and resets
// fadeStep to 25. Colour, value and the reveal flag and timer survive.
TEST_F(WordUfos, ResetKeepsColourValueAndReveal) {
  ActivateUfo(ufo, 50, UfoColour::Green);
  ufo.revealFlag = 1;
  ufo.revealTimer = 77;
  ufo.wordShown = 1;
  ResetUfo(ufo);
  EXPECT_EQ(ufo.active, 0);
  EXPECT_EQ(ufo.word, -1);
  EXPECT_EQ(ufo.wordShown, 0);
  EXPECT_EQ(ufo.value, 700);
  EXPECT_EQ(ufo.colour, UfoColour::Green);
  EXPECT_EQ(ufo.revealFlag, 1);
  EXPECT_EQ(ufo.revealTimer, 77);
  EXPECT_EQ(ufo.speed, 0);
  EXPECT_EQ(ufo.sprite.fadeStep, 25);
}

// animFrame advances one picture per five updates. The first picture shows for only four, since
// the counter starts part-way.
TEST_F(WordUfos, AnimationCyclesEveryFiveFrames) {
  ActivateUfo(ufo, 3, UfoColour::Red);
  std::vector<int32_t> frames;
  for (int i = 0; i < 16; ++i) {
    UpdateAndDrawUfo(ufo);
    frames.push_back(ufo.animFrame);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0}));
}

}  // namespace

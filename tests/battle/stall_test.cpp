// Matches that once stood still until the time-out, replayed from their
// seeds with the player's keys untouched. The same runs come from the
// headless runner with a save whose slot 0 has the difficulty and no script:
//   orbelle-play --start 5 --set stage=3 --set round=4 --set slot=0 --seed 111
// A UFO that makes no headway across the field is sent on after a few
// seconds; nothing else of the match changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "battle/ufo_flight.h"
#include "battle_test_support.h"

namespace {

struct StallCase {
  const char* what;
  int32_t stage, round, difficulty, seed;
  int caughtAt;  // a running frame at which the UFO was stuck, before the mend
};

// The longest a UFO may keep to one narrow column of the field: the stall
// watch's 5 seconds and one more.
constexpr int kLongestStay = 360;

TEST_F(BattleKitTest, StalledUfosAreSentOnWithinSixSeconds) {
  const StallCase cases[] = {
      // The stage-3 opponent's racket holds a UFO against the top edge in
      // its half (timer 154 to 0 on screen before the mend).
      {"held against the top edge", 3, 4, 2, 111, 1500},
      // Easy keeps one UFO in play: struck straight up, it bounced between
      // the top edge and the idle racket for the rest of the match.
      {"bouncing straight up and down", 1, 4, 0, 9, 1500},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.what);
    BattleScene& s = Enter(c.stage, c.round, c.difficulty, 3, c.seed);
    RunToPlay();
    int columnX[10], stay[10], longest = 0;
    for (int i = 0; i < 10; ++i) columnX[i] = s.ufos[i].sprite.x, stay[i] = 0;
    int caughtSlot = -1;
    int frame = 0;
    for (; frame < 10800 && s.matchState == MatchState::Play; ++frame) {
      Step();
      for (int i = 0; i < 10; ++i) {
        const Ufo& u = s.ufos[i];
        if (u.active != 1 || u.exitState != 0 || std::abs(u.sprite.x - columnX[i]) > 5) {
          columnX[i] = u.sprite.x;
          stay[i] = 0;
          continue;
        }
        stay[i] += 1;
        if (stay[i] > longest) longest = stay[i];
        // Still caught where it stuck for good before the mend?
        if (frame == c.caughtAt && stay[i] >= 200) caughtSlot = i;
      }
    }
    EXPECT_LE(longest, kLongestStay);
    EXPECT_GE(longest, kStallFrames) << "the seed no longer leads into the stall";
    EXPECT_EQ(caughtSlot, -1) << "a UFO still stuck at frame " << c.caughtAt;
  }
}

}  // namespace

// Matches that once stood still until the time-out, replayed from their
// seeds with the player's keys untouched. The same runs come from the
// headless runner with a save whose slot 0 has the difficulty and no script:
//   orbelle-play --start 5 --set stage=3 --set round=4 --set slot=0 --seed 111
// A UFO that makes no headway across the field is sent on after a few
// seconds; nothing else of the match changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "battle/ufo_flight.h"
#include "battle_test_support.h"
#include "ui/fonts.h"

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

// Words on a crowded field (the last stage shows every UFO's word; Lunatic
// flies four and more): no label covers another, and each stays on screen.
namespace {

TEST_F(BattleKitTest, UfoLabelsStayClearOfEachOther) {
  CreateSharedFonts();
  struct Crowd {
    const char* what;
    int32_t points[6][2];
    int32_t count;
  };
  const Crowd crowds[] = {
      {"four launched at one point", {{427, 75}, {427, 75}, {428, 76}, {427, 77}}, 4},
      {"side by side", {{300, 200}, {330, 200}, {360, 205}}, 3},
      {"at the bottom edge", {{500, 410}, {505, 410}, {510, 409}, {500, 408}, {520, 410}, {495, 410}}, 6},
  };
  for (const Crowd& c : crowds) {
    SCOPED_TRACE(c.what);
    Ufo ufos[10];
    for (Ufo& u : ufos) {
      std::memset(&u, 0, sizeof u);
      InitUfo(u);
    }
    for (int32_t i = 0; i < c.count; ++i) {
      ActivateUfo(ufos[i], 20 + i, UfoColour::Red);  // words of different lengths
      ufos[i].alwaysShown = 1;
      ufos[i].sprite.x = c.points[i][0];
      ufos[i].sprite.y = c.points[i][1];
    }
    UfoLabel labels[10];
    ASSERT_EQ(LayOutUfoLabels(ufos, labels), c.count);
    for (int32_t a = 0; a < c.count; ++a) {
      EXPECT_GE(labels[a].top, 0);
      EXPECT_LE(labels[a].bottom, kFrameHeight);
      EXPECT_GT(labels[a].right - labels[a].left, 0);
      for (int32_t b = a + 1; b < c.count; ++b) {
        const UfoLabel& p = labels[a];
        const UfoLabel& q = labels[b];
        EXPECT_FALSE(p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom)
            << "labels of slots " << p.slot << " and " << q.slot << " overlap";
      }
    }
    for (Ufo& u : ufos) ReleaseUfo(u);
  }
}

}  // namespace

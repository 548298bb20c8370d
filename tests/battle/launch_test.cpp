/*
 * Tests the launcher's timing and slot use on a Field of ten UFO slots. The Launches fixture holds
 * the counters the battle would keep: the active count, the countdown and the pending phrase.
 * Frame runs CountDownLaunch and then DecideLaunch, the work of one running frame, and Leave frees
 * a slot and lowers the count by hand. FirstLaunches starts a match, RefillLaunch answers an empty
 * field, and maxUfos caps the timed launches.
 */
#include <gtest/gtest.h>

#include "battle/launch.h"
#include "flight_fixture.h"
#include "save/save_data.h"
#include "ui/sound.h"

namespace {

struct Launches : ::testing::Test {
  Field f;
  UfoLauncher launcher{};
  int32_t activeUfos = 0;
  int32_t launchTimer = 0;
  int32_t pendingPhrase = 0;

  void SetUp() override {
    currentSlot = 0;
    SaveData.difficulty[0] = 1;
  }
  int Flying() const {
    int n = 0;
    for (const Ufo& u : f.ufos) n += u.active == 1;
    return n;
  }
  // One running frame's launch work, without any key.
  void Frame(bool cancel = false) {
    // The countdown runs first, so a timer that reaches 0 launches in that same frame.
    CountDownLaunch(launchTimer, activeUfos, maxUfos);
    DecideLaunch(cancel, launcher, f.ufos, maxUfos, activeUfos, launchTimer, pendingPhrase);
  }
  void Leave(int slot) {
    f.ufos[slot].active = 0;
    // The timer is left alone; freeing a slot only lets the countdown run.
    activeUfos -= 1;
  }
  // Two is the Normal ceiling; tests that change it do so before FirstLaunches.
  int32_t maxUfos = 2;
};

TEST_F(Launches, IntervalsByDifficulty) {
  EXPECT_EQ(LaunchInterval(1), 10800);
  EXPECT_EQ(LaunchInterval(2), 240);
  EXPECT_EQ(LaunchInterval(3), 120);
  EXPECT_EQ(LaunchInterval(4), 80);
}

TEST_F(Launches, FirstLaunchesFillTheFirstSlotsSilently) {
  for (int32_t m : {1, 2, 4}) {
    Field g;
    UfoLauncher l{};
    int32_t active = 0, timer = 0;
    FirstLaunches(l, g.ufos, m, active, timer);
    EXPECT_EQ(active, m);
    // The timer starts at the interval for m, for example 240 for m = 2.
    EXPECT_EQ(timer, LaunchInterval(m));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.ufos[i].active, i < m ? 1 : 0);
    // The skip-once flag of the launch sound was used up by the last launch.
    EXPECT_EQ(seSkipOnce[15 - 1], 0);
  }
}

TEST_F(Launches, NormalReplacesAMissingUfoAfter240Frames) {
  FirstLaunches(launcher, f.ufos, maxUfos, activeUfos, launchTimer);
  // With the field full the countdown stands still.
  for (int i = 0; i < 500; ++i) Frame();
  // After 500 frames with the field full, the timer still reads its starting 240.
  EXPECT_EQ(launchTimer, 240);
  Leave(0);
  int frames = 0;
  while (activeUfos < 2 && frames < 1000) {
    Frame();
    ++frames;
  }
  // The slot comes back 240 frames after it was freed, and the timer is reset to 240.
  EXPECT_EQ(frames, 240);
  EXPECT_EQ(f.ufos[0].active, 1);
  EXPECT_EQ(launchTimer, 240);
}

TEST_F(Launches, BothLeavingRefillsOneAtOnceAndTheOtherLater) {
  FirstLaunches(launcher, f.ufos, maxUfos, activeUfos, launchTimer);
  Leave(0);
  Leave(1);
  // With the field empty, RefillLaunch launches into slot 0 at once and starts the countdown; the
  // second UFO comes from the timer.
  RefillLaunch(launcher, f.ufos, activeUfos);
  EXPECT_EQ(activeUfos, 1);
  EXPECT_EQ(f.ufos[0].active, 1);
  EXPECT_EQ(launchTimer, 240);
  int frames = 0;
  while (activeUfos < 2 && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 240);
  // A refill needs an empty field.
  RefillLaunch(launcher, f.ufos, activeUfos);
  EXPECT_EQ(activeUfos, 2);
}

TEST_F(Launches, LunaticEvery80FramesWhileFewerThanFourFly) {
  maxUfos = 4;
  FirstLaunches(launcher, f.ufos, maxUfos, activeUfos, launchTimer);
  Leave(1);
  Leave(2);
  std::vector<int> launchedAt;
  for (int frame = 1; frame <= 200; ++frame) {
    const int before = activeUfos;
    Frame();
    if (activeUfos > before) launchedAt.push_back(frame);
  }
  // Two slots are free, so the first launch comes at frame 80, the timer restarts, and the next
  // comes at 160.
  EXPECT_EQ(launchedAt, (std::vector<int>{80, 160}));
  EXPECT_EQ(f.ufos[1].active, 1);
  EXPECT_EQ(f.ufos[2].active, 1);
}

TEST_F(Launches, CancelKeyLaunchesAtOnceUpToTenSlots) {
  FirstLaunches(launcher, f.ufos, maxUfos, activeUfos, launchTimer);
  Leave(1);
  Frame();
  EXPECT_EQ(launchTimer, 239);
  // A running countdown is left where it was.
  DecideLaunch(true, launcher, f.ufos, maxUfos, activeUfos, launchTimer, pendingPhrase);
  // The cancel launch fills slot 1 without resetting the 239 countdown.
  EXPECT_EQ(activeUfos, 2);
  EXPECT_EQ(launchTimer, 239);
  for (int i = 0; i < 8; ++i) Frame(true);
  // Each cancel frame adds one more UFO past maxUfos, until all ten slots fly.
  EXPECT_EQ(activeUfos, 10);
  EXPECT_EQ(Flying(), 10);
  Frame(true);
  EXPECT_EQ(activeUfos, 10);
  // Fading UFOs still hold their slots.
  f.ufos[3].exitState = 1;
  f.ufos[6].exitState = 2;
  // Two fading slots and a count of 8 still leave no slot free, so nothing launches.
  activeUfos = 8;
  Frame(true);
  EXPECT_EQ(activeUfos, 8);
  // At 0 the cancel key restarts the countdown.
  activeUfos = 1;
  f.ufos[9].active = 0;
  launchTimer = 0;
  Frame(true);
  EXPECT_EQ(f.ufos[9].active, 1);
  EXPECT_EQ(launchTimer, 240);
}

TEST_F(Launches, EasyKeepsOneUfoAndNeverTimesOut) {
  maxUfos = 1;
  FirstLaunches(launcher, f.ufos, maxUfos, activeUfos, launchTimer);
  Leave(0);
  RefillLaunch(launcher, f.ufos, activeUfos);
  EXPECT_EQ(activeUfos, 1);
  // On Easy the restarted countdown is the 10800 interval.
  EXPECT_EQ(launchTimer, 10800);
}

}  // namespace

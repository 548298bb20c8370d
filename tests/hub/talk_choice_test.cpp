// Which talk the companion starts, with the clock, the progress and the
// random draws fixed.
#include <gtest/gtest.h>

#include "hub/hub_talk.h"
#include "hub_test_support.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"

namespace {

class TalkChoiceTest : public HubKitTest {
 protected:
  void At(int month, int day, int hour, int minute, int32_t progress) {
    StartKit({2026, month, day, hour, minute, 0});
    SaveData.progress[0] = progress;
  }
};

// Each listed day is tried at progress 0, where no date talk is chosen, and at progress 1, where
// the day's own talk is. The last two rows are ordinary days that give 0 either way: 12/24 gives
// 178, but 12/25 gives 0.
TEST_F(TalkChoiceTest, CalendarDaysNeedProgress) {
  struct Case {
    int month, day, talk;
  };
  const Case cases[] = {
      {1, 1, 169}, {1, 2, 170}, {2, 14, 171}, {7, 7, 174}, {9, 23, 176},
      {11, 3, 177}, {12, 24, 178}, {12, 31, 180}, {3, 10, 0}, {12, 25, 0},
  };
  for (const Case& c : cases) {
    // Noon is used for every case, so the hour plays no part in choosing a date talk.
    At(c.month, c.day, 12, 0, 0);
    EXPECT_EQ(PickDateTalk(), 0) << c.month << "/" << c.day;
    At(c.month, c.day, 12, 0, 1);
    EXPECT_EQ(PickDateTalk(), c.talk) << c.month << "/" << c.day;
  }
}

// Five tests in turn, each with its own Random(9); the first whose draw is 0
// and whose hour and progress fit wins.
TEST_F(TalkChoiceTest, NightTalksByDrawHourAndProgress) {
  // Finds a seed under which exactly the k-th of five successive Random(9) draws, counting from 0,
  // is zero. For example, zeroAt(2) gives draws of nonzero, nonzero, 0, nonzero, nonzero.
  auto zeroAt = [](int k) {
    return FindSeed([k] {
      for (int i = 0; i < 5; ++i)
        if ((Random(9) == 0) != (i == k)) return false;
      return true;
    });
  };
  // With all five draws zero, every test passes its draw, so only hour and progress decide and the
  // first test that fits wins. Hour 3 with progress 5 gives 162, while hour 12 with progress 7
  // falls through to 166.
  const int allZero = FindSeed([] {
    for (int i = 0; i < 5; ++i)
      if (Random(9) != 0) return false;
    return true;
  });
  struct Case {
    int seed, hour, progress, talk;
  };
  // The rows sit at or just past each edge. Talk 162 fits at hours 3 and 5 but not 6, and not at
  // progress 0. Talk 164 fits at hours 21 and 5 but not 20, and not at progress 1. Talk 165 fits
  // at hours 20 and 23 but not 19 or 2. Talk 166 needs progress 5, not 4.
  const Case cases[] = {
      {zeroAt(0), 5, 1, 162},  {zeroAt(0), 6, 1, 0},    {zeroAt(0), 3, 0, 0},
      {zeroAt(1), 21, 2, 164}, {zeroAt(1), 5, 2, 164},  {zeroAt(1), 20, 2, 0},
      {zeroAt(1), 23, 1, 0},   {zeroAt(2), 20, 3, 165}, {zeroAt(2), 23, 3, 165},
      {zeroAt(2), 19, 3, 0},   {zeroAt(2), 2, 3, 0},    {zeroAt(3), 12, 5, 166},
      {zeroAt(3), 12, 4, 0},   {zeroAt(4), 9, 5, 167},  {allZero, 3, 5, 162},
      {allZero, 12, 7, 166},   {allZero, 12, 1, 0},     {allZero, 22, 2, 164},
  };
  for (const Case& c : cases) {
    // March 10 is not a calendar day, so the date plays no part here.
    At(3, 10, c.hour, 0, c.progress);
    // Seeded after At, so the first Random(9) in PickNightTalk is the first draw from this seed.
    SeedRandom(c.seed);
    EXPECT_EQ(PickNightTalk(), c.talk) << "hour " << c.hour << " progress " << c.progress;
  }
}

// One Random(100) draw decides the greeting: an even draw keeps the hour's base talk and an odd
// draw adds one. The base is 160 for hours 0–5, 150 for 6–10, 152 for 11–13, 154 for 14–15, 156
// for 16–18 and 158 for 19–23, so hour 14 with an odd draw gives 155.
TEST_F(TalkChoiceTest, GreetingByHourPlusOneOnOddDraw) {
  const int even = FindSeed([] { return Random(100) % 2 == 0; });
  const int odd = FindSeed([] { return Random(100) % 2 == 1; });
  const int base[24] = {160, 160, 160, 160, 160, 160, 150, 150, 150, 150, 150, 152,
                        152, 152, 154, 154, 156, 156, 156, 158, 158, 158, 158, 158};
  for (int hour = 0; hour < 24; ++hour) {
    At(3, 10, hour, 30, 0);
    SeedRandom(even);
    EXPECT_EQ(PickGreetingTalk(), base[hour]) << hour;
    SeedRandom(odd);
    EXPECT_EQ(PickGreetingTalk(), base[hour] + 1) << hour;
  }
}

TEST_F(TalkChoiceTest, EntryTalkPrecedenceAndDrawOrder) {
  // Night draws come first: with the fourth Random(9) the only zero, a
  // progress-5 arrival is remark 166, whatever the greeting draw would be.
  const int fourth = FindSeed([] {
    for (int i = 0; i < 5; ++i)
      if ((Random(9) == 0) != (i == 3)) return false;
    return true;
  });
  At(3, 10, 7, 30, 5);
  SeedRandom(fourth);
  EXPECT_EQ(PickEntryTalk(), 166);

  // All three choosers draw, even when a date talk or talk 100 wins:
  // five Random(9) and one Random(100).
  for (int flag = 0; flag <= 1; ++flag) {
    // February 14 at progress 1 makes date talk 171 available, and setting newGameFlag makes talk
    // 100 win over it.
    At(2, 14, 7, 30, 1);
    newGameFlag = static_cast<uint8_t>(flag);
    SeedRandom(77);
    // Replays the six draws by hand and records the draw that follows them. The check below then
    // proves that PickEntryTalk consumed exactly those draws, whichever talk won.
    for (int i = 0; i < 5; ++i) Random(9);
    Random(100);
    const int next = Random(1000000);
    SeedRandom(77);
    EXPECT_EQ(PickEntryTalk(), flag ? 100 : 171);
    EXPECT_EQ(Random(1000000), next);
  }
  // Cleared so the cases below run without the new-game talk.
  newGameFlag = 0;

  // 07:30 with progress 0: a morning greeting, never a date talk.
  At(1, 1, 7, 30, 0);
  // January 1 has a date talk (169 at progress 1), but progress 0 rules it out, and the night
  // talks above need progress too. Twenty seeds therefore only ever yield one of the two morning
  // greetings.
  for (int seed = 1; seed <= 20; ++seed) {
    SeedRandom(seed);
    const int talk = PickEntryTalk();
    EXPECT_TRUE(talk == 150 || talk == 151) << talk;
  }
}

// One Random(6) draw picks the row, and talk 200 + draw comes only once progress reaches its
// threshold: draws 1 and 2 need progress 2, draws 3 and 4 need 3, and draw 5 needs 4. For example,
// draw 4 gives 200 at progress 2 and 204 at progress 3, and rows 0 and 6 give 200 at every
// progress shown.
TEST_F(TalkChoiceTest, IdleTalkByDrawAndProgress) {
  // Rows: draw 0..6; columns: progress 1, 2, 3, 4.
  const int expected[7][4] = {
      {200, 200, 200, 200}, {200, 201, 201, 201}, {200, 202, 202, 202},
      {200, 200, 203, 203}, {200, 200, 204, 204}, {200, 200, 200, 205},
      {200, 200, 200, 200},
  };
  for (int r = 0; r <= 6; ++r) {
    // One seed per draw value is reused across the progress columns, so only progress changes
    // within a row.
    const int seed = FindSeed([r] { return Random(6) == r; });
    for (int p = 1; p <= 4; ++p) {
      SaveData.progress[0] = p;
      SeedRandom(seed);
      EXPECT_EQ(PickIdleTalk(), expected[r][p - 1]) << "draw " << r << " progress " << p;
    }
  }
}

// A Random(99) draw and the progress together pick an index from 0 to 3 into the zone's row of
// kTouchTalks. At progress 7, draws 0–39 give index 3, 40–69 give 2, 70–89 give 1 and 90–99 give
// 0. At progress 3 or 4, draws 0–59 give 1, and at progress 0 or 2 every draw gives 0.
TEST_F(TalkChoiceTest, TouchTalkByDrawAndProgress) {
  // Index into the zone's four talks by draw (rows) and progress (columns
  // 0, 2, 3, 4, 5, 6, 7); -1 is no talk (progress 8).
  const int draws[] = {0, 39, 40, 49, 50, 59, 60, 69, 70, 79, 80, 89, 90, 99};
  const int progress[] = {0, 2, 3, 4, 5, 6, 7};
  const int expected[14][7] = {
      {0, 0, 1, 1, 2, 2, 3}, {0, 0, 1, 1, 2, 2, 3}, {0, 0, 1, 1, 2, 2, 2},
      {0, 0, 1, 1, 2, 2, 2}, {0, 0, 1, 1, 1, 1, 2}, {0, 0, 1, 1, 1, 1, 2},
      {0, 0, 0, 0, 1, 1, 2}, {0, 0, 0, 0, 1, 1, 2}, {0, 0, 0, 0, 1, 1, 1},
      {0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1},
      {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
  };
  for (int row = 0; row < 14; ++row) {
    const int r = draws[row];
    // Draws on both sides of each boundary (39/40, 49/50 and so on) pin down where every threshold
    // sits.
    const int seed = FindSeed([r] { return Random(99) == r; });
    for (int col = 0; col < 7; ++col) {
      SaveData.progress[0] = progress[col];
      // Reseeding for each zone gives all five zones the same draw, so they share one index table
      // and differ only in their talk numbers.
      for (int zone = 1; zone <= 5; ++zone) {
        SeedRandom(seed);
        EXPECT_EQ(PickTouchTalk(zone), kTouchTalks[zone - 1][expected[row][col]])
            << "draw " << r << " progress " << progress[col] << " zone " << zone;
      }
    }
    // Progress 8 lies past the table's columns and gives no talk at all.
    SaveData.progress[0] = 8;
    SeedRandom(seed);
    EXPECT_EQ(PickTouchTalk(1), 0);
  }
  // The zones' own numbers.
  const int first[5] = {270, 260, 250, 290, 280};
  const int last[5] = {276, 266, 256, 296, 286};
  for (int zone = 0; zone < 5; ++zone) {
    EXPECT_EQ(kTouchTalks[zone][0], first[zone]);
    EXPECT_EQ(kTouchTalks[zone][3], last[zone]);
  }
}

// Slot 0 holds progress 7, but slot 5 is current, and the choosers act as if progress were 0. No
// date talk is chosen on February 14, touch zone 1 gives its first talk 270, and a message box
// reports the bad slot.
TEST_F(TalkChoiceTest, BadSlotCountsAsProgressZero) {
  At(2, 14, 3, 0, 7);
  currentSlot = 5;
  SeedRandom(3);
  EXPECT_EQ(PickDateTalk(), 0);
  EXPECT_EQ(PickTouchTalk(1), 270);
  EXPECT_FALSE(headless::MessageBoxes().empty());
  EXPECT_EQ(headless::MessageBoxes().front(), "Save Num Over");
  // Restored so later tests read slot 0.
  currentSlot = 0;
}

}  // namespace

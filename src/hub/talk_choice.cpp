// Which talk the companion starts: on arrival, when idle, when touched.
// The random draws happen in a fixed order and every test draws its number
// even when its other conditions already fail, so a seed always gives the
// same talks.
#include "hub/hub_talk.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"

namespace {

int32_t SlotProgress() { return GetProgress(currentSlot, SaveData); }

KitDateTime Now() {
  KitDateTime now{};
  GetLocalDateTime(&now);
  return now;
}

}  // namespace

int32_t PickDateTalk() {
  const KitDateTime now = Now();
  // The clock is read first, but there is no random draw, so an early return here does not shift
  // the random sequence.
  if (SlotProgress() == 0) return 0;
  struct Day {
    int32_t month, day, talk;
  };
  static const Day kDays[] = {
      {1, 1, 169}, {1, 2, 170}, {2, 14, 171}, {7, 7, 174},
      {9, 23, 176}, {11, 3, 177}, {12, 24, 178}, {12, 31, 180},
  };
  // The first matching month and day wins; any other day gives 0.
  for (const Day& d : kDays)
    if (d.month == now.month && d.day == now.day) return d.talk;
  return 0;
}

int32_t PickNightTalk() {
  const KitDateTime now = Now();
  const int32_t p = SlotProgress();
  const int32_t h = now.hour;
  // All five tests are worked out before any draw. The first test covers hours 0 to 5; the second
  // covers 21 through 5.
  const bool tests[5] = {
      h <= 5 && p >= 1,
      (h >= 21 || h < 6) && p >= 2,
      h >= 20 && h <= 23 && p >= 3,
      p >= 5,
      p >= 5,
  };
  static const int32_t kTalks[5] = {162, 164, 165, 166, 167};
  for (int32_t i = 0; i < 5; ++i) {
    const bool drawn = Random(9) == 0;  // drawn even when the test fails
    // The first index where both the draw and the test succeed returns at once, and later draws
    // are skipped only then.
    if (drawn && tests[i]) return kTalks[i];
  }
  return 0;
}

int32_t PickGreetingTalk() {
  const int32_t h = Now().hour;
  // Hours 0 to 5 match no branch and keep 160. For example, at hour 12 the talk is 152 or 153.
  int32_t base = 160;  // 0 to 5
  if (h >= 6 && h <= 10) base = 150;
  else if (h >= 11 && h <= 13) base = 152;
  else if (h >= 14 && h <= 15) base = 154;
  else if (h >= 16 && h <= 18) base = 156;
  else if (h >= 19 && h <= 23) base = 158;
  // The parity of the draw picks the even or the odd talk of the pair.
  return base + (Random(100) % 2);
}

int32_t PickEntryTalk() {
  // All three pickers run before the flag is checked, so the same draws happen whichever talk is
  // returned.
  const int32_t date = PickDateTalk();
  const int32_t night = PickNightTalk();
  const int32_t greeting = PickGreetingTalk();
  if (newGameFlag == 1) return TalkNo::NewGame;
  if (date != 0) return date;
  if (night != 0) return night;
  return greeting;
}

int32_t PickIdleTalk() {
  const int32_t p = SlotProgress();
  // Each case falls back to 200 below its progress. For example, at p=3 case 5 gives 200.
  switch (Random(6)) {
    case 1: return p >= 2 ? 201 : 200;
    case 2: return p >= 2 ? 202 : 200;
    case 3: return p >= 3 ? 203 : 200;
    case 4: return p >= 3 ? 204 : 200;
    case 5: return p >= 4 ? 205 : 200;
    default: return 200;
  }
}

const int32_t kTouchTalks[5][4] = {
    {270, 271, 273, 276},  // zone 1
    {260, 262, 263, 266},  // zone 2
    {250, 252, 253, 256},  // zone 3
    {290, 292, 293, 296},  // zone 4
    {280, 281, 283, 286},  // zone 5
};

int32_t PickTouchTalk(int32_t zone) {
  const int32_t p = SlotProgress();
  // The draw happens before the zone check, so even an invalid zone uses one.
  const int32_t r = Random(99);
  if (zone < 1 || zone > 5) return 0;
  const int32_t* t = kTouchTalks[zone - 1];
  if (p <= 2) return t[0];
  if (p <= 4) return r < 60 ? t[1] : t[0];
  // For example, at p=5 with r=60: r is not 80 or more but is 50 or more, so t[1] is chosen.
  if (p <= 6) return r >= 80 ? t[0] : (r >= 50 ? t[1] : t[2]);
  if (p == 7) return r >= 90 ? t[0] : (r >= 70 ? t[1] : (r >= 40 ? t[2] : t[3]));
  // Progress 8 and above gives 0: no touch talk.
  return 0;
}

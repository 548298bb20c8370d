// A whole stretch of a match replayed from a fixed seed and input script:
// any change in the arithmetic of flight, strikes, rackets, the opponent, the
// launches or the scoring moves the final state pinned here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "battle_test_support.h"
#include "platform/kit_probe.h"
#include "state/game_state.h"

namespace {

// The player's keys follow a fixed rule from what the field shows: the racket
// goes for the height of the nearest UFO coming its way; Z scores the bar
// every 400 frames once two words wait there; X and C at fixed frames.
struct Keys {
  bool up, down, left, right, z, x, c;
};

Keys PlayerKeys(const BattleScene& s, int frame) {
  Keys k{};
  const Ufo* nearest = nullptr;
  for (const Ufo& u : s.ufos) {
    if (u.active != 1 || u.exitState != 0 || u.dirX >= 0) continue;
    if (nearest == nullptr || u.sprite.x < nearest->sprite.x) nearest = &u;
  }
  const int32_t rx = s.playerRacket.sprite.x;
  const int32_t ry = s.playerRacket.sprite.y;
  const int32_t ty = nearest ? nearest->sprite.y : 260;
  const int32_t tx = nearest && nearest->sprite.x < 330 ? 200 : 300;
  k.up = ty < ry - 4;
  k.down = ty > ry + 4;
  k.left = tx < rx - 4;
  k.right = tx > rx + 4;
  k.z = frame % 400 == 399 && s.wordBar.slots[1] != -1;
  k.x = frame == 600 || frame == 2500;
  k.c = frame == 1800;
  return k;
}

std::string Describe(const BattleScene& s) {
  std::string out;
  char line[256];
  snprintf(line, sizeof line, "state %d gauges %d %d time %d bar %d %d %d active %d timer %d charge %d\n",
           static_cast<int>(s.matchState), s.gauges.playerGauge, s.gauges.opponentGauge,
           s.wordBar.timeLeft, s.wordBar.slots[0], s.wordBar.slots[1], s.wordBar.slots[2],
           s.activeUfos, s.launchTimer, s.spCounter.charge);
  out += line;
  snprintf(line, sizeof line, "rackets %d %d %d %d\n", s.playerRacket.sprite.x, s.playerRacket.sprite.y,
           s.opponentRacket.sprite.x, s.opponentRacket.sprite.y);
  out += line;
  for (const Ufo& u : s.ufos) {
    snprintf(line, sizeof line, "ufo %d %d %d %d %d %.17g %.17g %.17g\n", u.active, u.exitState, u.word,
             u.sprite.x, u.sprite.y, u.dirX, u.dirY, u.speed);
    out += line;
  }
  return out;
}

// Hard, stage 4 round 4: the match runs until time is up and is lost on time.
TEST_F(BattleKitTest, ReplayOfAMatchAgainstTheInterceptingOpponent) {
  BattleScene& s = Enter(4, 4, 2, 3, 20260101);
  RunToPlay();
  Keys held{};
  int frame = 0;
  for (; frame < 12000 && s.matchState == MatchState::Play; ++frame) {
    const Keys k = PlayerKeys(s, frame);
    const std::pair<bool Keys::*, int> keys[] = {{&Keys::up, KEY_UP},     {&Keys::down, KEY_DOWN},
                                                 {&Keys::left, KEY_LEFT}, {&Keys::right, KEY_RIGHT},
                                                 {&Keys::z, KEY_Z},       {&Keys::x, KEY_X},
                                                 {&Keys::c, KEY_C}};
    for (const auto& [field, key] : keys) {
      if (k.*field != held.*field) headless::Apply(k.*field ? headless::KeyDown : headless::KeyUp, key);
    }
    held = k;
    Step();
  }
  EXPECT_EQ(frame, 11544);
  const char* expected =
      R"(state 7 gauges 1300 3000 time 0 bar -1 -1 -1 active 2 timer 18 charge 12
rackets 298 358 551 188
ufo 1 0 16 347 410 -0.33333333333333331 -0.66666666666666663 7.0862449215412644
ufo 1 0 16 397 171 -0.98333333333333328 -0.016666666666666666 5.3240003461837846
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
ufo 0 0 -1 427 75 0 0 0
)";
  EXPECT_EQ(Describe(s), expected);
}

}  // namespace

// A scored pair stops the match for the companion's answer, then play goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle_test_support.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "ui/fonts.h"

namespace {

using CutInScene = BattleKitTest;

int32_t PixelsNear(int32_t y0, int32_t y1, uint32_t rgb) {
  int32_t n = 0;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = 0; x < 854; ++x) {
      const uint32_t p = headless::Pixel(x, y);
      const int dr = int((p >> 16) & 0xFF) - int((rgb >> 16) & 0xFF);
      const int dg = int((p >> 8) & 0xFF) - int((rgb >> 8) & 0xFF);
      const int db = int(p & 0xFF) - int(rgb & 0xFF);
      if (dr * dr + dg * dg + db * db < 400) ++n;
    }
  return n;
}

TEST_F(CutInScene, AScoredPairIsAnsweredAndPlayResumes202FramesLater) {
  CreateSharedFonts();
  BattleScene& s = Enter(1, 1);
  RunToPlay();
  s.wordBar.slots[0] = 2;  // arrival order does not matter: 2 then 1 is phrase 10
  s.wordBar.slots[1] = 1;
  TapKey(KEY_Z);
  const std::vector<int> effects = EffectsPlayed();
  EXPECT_NE(std::find(effects.begin(), effects.end(), 20), effects.end());  // the pair's sound
  EXPECT_EQ(s.pendingPhrase, 10);

  const int32_t timeLeft = s.wordBar.timeLeft;
  int32_t frames = 0;
  bool labelSeen = false, replySeen = false;
  while (s.wordBar.timeLeft == timeLeft && frames < 400) {
    ASSERT_EQ(Step(), 0);
    ++frames;
    if (frames == 100) {
      EXPECT_EQ(s.cutIn.state, 2);
      EXPECT_STREQ(s.cutIn.label, "ゆっくりしていってね");
      labelSeen = PixelsNear(40, 72, 0xFF5A3C) > 20;
      replySeen = PixelsNear(380, 412, 0x3C5AFF) > 20;
    }
  }
  EXPECT_EQ(frames, 202);  // 11 in, 180 held, 11 out: play runs again in the last
  EXPECT_EQ(s.cutIn.state, 0);
  EXPECT_EQ(s.pendingPhrase, 0);
  EXPECT_TRUE(labelSeen);
  EXPECT_TRUE(replySeen);
}

}  // namespace

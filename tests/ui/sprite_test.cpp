#include <gtest/gtest.h>

#include "ui/shell_test_env.h"
#include "ui/sprite.h"

namespace {

using shelltest::Bmp;
using shelltest::WriteFile;

class SpriteTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
  }
};

TEST_F(SpriteTest, FadeStepCounts) {
  struct Case {
    int32_t start, step;
    bool fadeIn;
    int steps;   // calls until the first true
    int32_t end;
  };
  const Case cases[] = {
      {255, 4, false, 64, 0},  {0, 4, true, 64, 255},  {255, 25, false, 11, 0},
      {0, 25, true, 11, 255},  {0, 4, false, 1, 0},    {255, 4, true, 1, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start << " step " << c.step);
    Sprite s;
    InitSprite(s);
    s.alpha = c.start;
    s.fadeStep = c.step;
    int calls = 0;
    bool done = false;
    while (!done && calls < 1000) {
      done = c.fadeIn ? FadeInStep(s) : FadeOutStep(s);
      ++calls;
    }
    EXPECT_EQ(calls, c.steps);
    EXPECT_EQ(s.alpha, c.end);
    // Once done it stays done.
    EXPECT_TRUE(c.fadeIn ? FadeInStep(s) : FadeOutStep(s));
    EXPECT_EQ(s.alpha, c.end);
  }
}

TEST_F(SpriteTest, ShakesMoveFrameByFrameAndEndWhereTheyBegan) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> moves;  // x change of each call returning false
  };
  const Case cases[] = {
      {1, {20, 20, -20, -20, -20, -20, 20, 20, 20, 20, -20, -20, -20, -20, 20, 20, 20, 20, -20, -20}},
      {2, {-20, -20, 20, 20, 20, 20, -20, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    BgSprite bg;
    InitBgSprite(bg);
    EXPECT_TRUE(ShakeBg(bg, 0));  // idle: nothing moves
    EXPECT_EQ(bg.sprite.x, 427);
    std::vector<int32_t> moves;
    int32_t x = bg.sprite.x;
    bool idle = ShakeBg(bg, c.mode);
    while (!idle && moves.size() < 100) {
      moves.push_back(bg.sprite.x - x);
      x = bg.sprite.x;
      idle = ShakeBg(bg, 0);
    }
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(bg.sprite.x, 427);
  }
  // A running shake is restarted by a new start.
  BgSprite bg;
  InitBgSprite(bg);
  ShakeBg(bg, 1);
  for (int i = 0; i < 5; ++i) ShakeBg(bg, 0);
  ShakeBg(bg, 2);
  EXPECT_EQ(bg.shakeTimer, 6);
}

TEST_F(SpriteTest, DefaultsOfBgSprite) {
  BgSprite bg;
  InitBgSprite(bg);
  EXPECT_STREQ(bg.sprite.dir, "KUVA\\BG\\");
  EXPECT_EQ(bg.sprite.pivotX, 427);
  EXPECT_EQ(bg.sprite.pivotY, 240);
  EXPECT_EQ(bg.sprite.y, 240);
  EXPECT_EQ(bg.sprite.alpha, 255);
  EXPECT_EQ(bg.sprite.fadeStep, 4);
  EXPECT_EQ(bg.sprite.transparent, 1);
  EXPECT_EQ(bg.shakeTimer, -1);
}

TEST_F(SpriteTest, LoadingAgainFreesTheFirstPicture) {
  WriteFile(dir + "/KUVA/a.bmp", Bmp(4, 4, 255, 255, 255));
  WriteFile(dir + "/KUVA/b.bmp", Bmp(4, 4, 255, 255, 255));
  const int before = headless::LiveImages();
  Sprite s;
  InitSprite(s);
  LoadSpriteImage(s, "a.bmp");
  EXPECT_GT(s.image, 0);
  LoadSpriteImage(s, "b.bmp");
  EXPECT_GT(s.image, 0);
  EXPECT_EQ(headless::LiveImages(), before + 1);
  LoadSpriteImage(s, "nothing.bmp");
  EXPECT_EQ(s.image, -1);
  EXPECT_EQ(headless::LiveImages(), before);
  DrawSprite(s);  // a failed picture draws nothing

  // The overlay picture of a character record: same directory, old one freed.
  int32_t overlay = 0;
  SetCharacterOverlay(s, overlay, "a.bmp");
  EXPECT_GT(overlay, 0);
  SetCharacterOverlay(s, overlay, "b.bmp");
  EXPECT_EQ(headless::LiveImages(), before + 1);
  DeleteImage(overlay);
}

// Alpha 255 draws without touching the blend mode; other values blend.
TEST_F(SpriteTest, DrawingBlendsByAlpha) {
  WriteFile(dir + "/KUVA/white.bmp", Bmp(8, 8, 255, 255, 255));
  Sprite s;
  InitSprite(s);
  LoadSpriteImage(s, "white.bmp");
  s.x = 100;
  s.y = 100;
  struct Case {
    int32_t alpha;
    int callerBlend;  // blend alpha set before the draw, -1 none
    int red;  // red channel of the drawn pixel: white at that alpha over black
  };
  const Case cases[] = {
      {255, -1, 255}, {0, -1, 0}, {128, -1, 128},
      {255, 128, 128},  // the caller's blending still applies
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    ClearScreen();
    if (c.callerBlend >= 0) SetBlendMode(BLEND_ALPHA, c.callerBlend);
    s.alpha = c.alpha;
    DrawSprite(s);
    SetBlendMode(BLEND_PLAIN, 0);
    const int red = (headless::Pixel(103, 103) >> 16) & 0xFF;
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(headless::Pixel(99, 99) & 0xFFFFFF, 0u);
  }
  ReleaseSprite(s);
}

}  // namespace

// The splash, the prologue and the staff roll: their lengths, what skips
// them and what does not, and the quit question freezing them.
#include <cstring>
#include <memory>

#include "screens/prologue.h"
#include "screens/screen_test_support.h"
#include "screens/screen_texts.h"
#include "screens/splash.h"
#include "screens/staff_roll.h"

namespace {

using SplashTest = SceneTest<SplashScene, SceneId::Splash, SetUpSplash, StepSplash, ReleaseSplash, true>;

TEST_F(SplashTest, Lasts496FramesWithoutInput) {
  EXPECT_EQ(RunFrames(step, 1000), 497);  // 496 frames shown, the next one leaves
  EXPECT_EQ(headless::FrameNumber(), 496);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 2);
}

TEST_F(SplashTest, DecideKeySkipsAtOnceButAClickDoesNot) {
  RunFrames(step, 320);  // holding the picture screen
  EXPECT_EQ(scene->page, SplashPictureHold);
  Click(400, 240, 1, step);
  EXPECT_EQ(lastResult, 0);
  const int shown = headless::FrameNumber();
  headless::Apply(headless::KeyDown, KEY_Z);
  EXPECT_EQ(step(), 1);
  lastResult = 1;
  EXPECT_EQ(headless::FrameNumber(), shown);  // left within the frame, no fade
  EXPECT_EQ(sceneId, 2);
}

TEST_F(SplashTest, QuitQuestionFreezesFadesAndHoldUntilAnswered) {
  RunFrames(step, 100);  // holding the text screen
  const int32_t page = scene->page, hold = scene->holdTimer;
  headless::Apply(headless::KeyDown, KEY_ESCAPE);
  step();
  headless::Apply(headless::KeyUp, KEY_ESCAPE);
  ASSERT_EQ(scene->frame.overlay, Overlay::QuitDialog);
  RunFrames(step, 200);
  EXPECT_EQ(scene->page, page);
  EXPECT_EQ(scene->holdTimer, hold - 1);  // the Esc frame itself still counted
  TapKey(KEY_X, step);  // "no"
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  // 101 frames ran before the question and one after "no"; then the rest
  // and the leaving frame.
  EXPECT_EQ(RunFrames(step, 1000), 496 - 102 + 1);
  EXPECT_EQ(sceneId, 2);
}

TEST_F(SplashTest, YesToTheQuitQuestionEndsTheGame) {
  headless::Apply(headless::CloseButton);
  step();
  ASSERT_EQ(scene->frame.overlay, Overlay::QuitDialog);
  step();
  TapKey(KEY_Z, step);  // the pointer sits on "yes"
  EXPECT_EQ(lastResult, -1);
  EXPECT_TRUE(saves.empty());
}

using PrologueTest =
    SceneTest<PrologueScene, SceneId::Prologue, SetUpPrologue, StepPrologue, ReleasePrologue, true>;

TEST_F(PrologueTest, Lasts64Plus4200Plus64Frames) {
  EXPECT_EQ(RunFrames(step, 10000), 64 + 4200 + 64 + 1);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 3);
  EXPECT_EQ(scene->baseY, 480 - 2100);  // one pixel every two frames
}

TEST_F(PrologueTest, FirstLineRisesFromTheBottomEdge) {
  RunFrames(step, 64);
  ASSERT_EQ(scene->page, PrologueScroll);
  EXPECT_EQ(scene->baseY, 480);
  // The first frame that draws the text: its top at 466, less the 3-pixel
  // outline that the kit draws around it.
  step();
  EXPECT_FALSE(AnyLitPixelInRows(0, 463));
  EXPECT_TRUE(AnyLitPixelInRows(463, 480));
  RunFrames(step, 20);
  EXPECT_EQ(scene->baseY, 470);
  EXPECT_FALSE(AnyLitPixelInRows(0, 453));
  EXPECT_TRUE(AnyLitPixelInRows(453, 463));
}

TEST_F(PrologueTest, OnlyTheStartKeySkips) {
  RunFrames(step, 200);
  const int32_t timer = scene->timer;
  TapKey(KEY_Z, step);
  Click(400, 240, 1, step);
  Click(400, 240, 2, step);
  EXPECT_EQ(scene->page, PrologueScroll);
  EXPECT_EQ(scene->timer, timer - 6);
  headless::Apply(headless::KeyDown, KEY_RETURN);
  step();
  EXPECT_EQ(scene->page, PrologueLeave);
  EXPECT_EQ(scene->frame.fade.sprite.alpha, 255);
  EXPECT_EQ(step(), 1);  // leaves on the next frame
  lastResult = 1;
  EXPECT_EQ(sceneId, 3);
}

TEST_F(PrologueTest, QuitQuestionFreezesTheScroll) {
  RunFrames(step, 300);
  headless::Apply(headless::KeyDown, KEY_ESCAPE);
  step();
  headless::Apply(headless::KeyUp, KEY_ESCAPE);
  const int32_t baseY = scene->baseY, timer = scene->timer, tick = scene->scrollTick;
  RunFrames(step, 100);
  EXPECT_EQ(scene->baseY, baseY);
  EXPECT_EQ(scene->timer, timer);
  EXPECT_EQ(scene->scrollTick, tick);
  Click(200, 200, 2, step);  // a right click answers "no"
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  step();
  EXPECT_EQ(scene->timer, timer - 1);
}

TEST(PrologueTextTest, SeventeenLinesEachFittingTheScreen) {
  // IPAGothic: a full-width character is the font size wide, a half-width
  // one half of it, so a CP932 byte is 14 pixels in the 28-pixel font 7,
  // plus twice its 3-pixel outline.
  auto fits = [](const char* text, int32_t halfSize, int32_t outline) {
    return static_cast<int32_t>(strlen(text)) * halfSize + 2 * outline <= 854;
  };
  for (const char* line : kPrologueLines) {
    ASSERT_NE(line, nullptr);
    EXPECT_GT(strlen(line), 0u);
    EXPECT_TRUE(fits(line, 14, 3)) << line;
  }
  EXPECT_TRUE(fits(kSplashHeading, 14, 3));
  EXPECT_TRUE(fits(kSplashCredit, 14, 3));
  for (const StaffPage& page : kStaffPages) {
    if (page.heading != nullptr) {
      EXPECT_TRUE(fits(page.heading, 7, 2)) << page.heading;
    }
    for (const char* line : page.lines) {
      if (line != nullptr) {
        EXPECT_TRUE(fits(line, 14, 3)) << line;
      }
    }
  }
  // Pages 12 to 14 are the three closing lines, in the second row alone.
  for (int k = 12; k < 15; ++k) {
    EXPECT_EQ(kStaffPages[k].heading, nullptr);
    EXPECT_NE(kStaffPages[k].lines[1], nullptr);
  }
}

using StaffRollTest =
    SceneTest<StaffRollScene, SceneId::StaffRoll, SetUpStaffRoll, StepStaffRoll, ReleaseStaffRoll, true>;

TEST_F(StaffRollTest, RollsFifteenPagesStopsAtTheLastAndReturnsToTheSplash) {
  RunFrames(step, 64);
  ASSERT_EQ(scene->page, RollRolling);
  int32_t lowest = scene->scrollX;
  int frames = 0, restsAtEnd = -1;
  while (scene->page == RollRolling) {
    step();
    ++frames;
    lowest = std::min(lowest, scene->scrollX);
    if (restsAtEnd < 0 && scene->scrollX == kRollEndX) restsAtEnd = frames;
  }
  EXPECT_EQ(frames, 5520);
  EXPECT_EQ(lowest, kRollEndX);
  // 29 frames of wait, 15 moves of 180 frames; each of the 14 rests shows
  // its page for 180 frames, the last of which is the first of the next move.
  EXPECT_EQ(restsAtEnd, 29 + 15 * 180 + 14 * 179);
  EXPECT_EQ(RunFrames(step, 1000), 65);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 1);
}

TEST_F(StaffRollTest, NoKeyOrClickSkipsIt) {
  RunFrames(step, 500);
  const int32_t timer = scene->timer;
  for (int key : {KEY_Z, KEY_X, KEY_C, KEY_RETURN}) TapKey(key, step);
  Click(400, 240, 1, step);
  Click(400, 240, 2, step);
  EXPECT_EQ(scene->page, RollRolling);
  EXPECT_EQ(scene->timer, timer - 12);
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
}

}  // namespace

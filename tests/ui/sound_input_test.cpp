#include <gtest/gtest.h>

#include "ui/shell_test_env.h"

namespace {

class SoundTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
    LoadEffects();
    headless::ClearTrace();
  }
  static int Count(kit::TraceKind kind) {
    int n = 0;
    for (const auto& e : headless::Trace()) n += e.kind == kind;
    return n;
  }
};

TEST_F(SoundTest, NumbersOutsideTheTableDoNothing) {
  PlaySe(0, 1);
  PlaySe(25, 1);
  PlaySe(-3, 2);
  EXPECT_TRUE(headless::Trace().empty());
}

TEST_F(SoundTest, ReplayRestartsAndNeverOverlaps) {
  PlaySe(3, 1);
  PlaySe(3, 1);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{3, 3}));
  EXPECT_EQ(Count(kit::TraceKind::SoundStop), 1);
  EXPECT_EQ(IsSoundPlaying(seHandle[2]), 1);
  PlaySe(3, 0);  // stop only
  EXPECT_EQ(IsSoundPlaying(seHandle[2]), 0);
  EXPECT_EQ(EffectsStarted().size(), 2u);
}

TEST_F(SoundTest, EffectsOffStillStopsAPlayingEffect) {
  PlaySe(5, 1);
  SaveData.seOff = 1;
  PlaySe(5, 1);
  EXPECT_EQ(IsSoundPlaying(seHandle[4]), 0);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{5}));
}

TEST_F(SoundTest, SkipOnceSwallowsOnePlay) {
  SkipNextSe(Se::Hover);
  PlaySe(4, 1);
  EXPECT_EQ(seSkipOnce[4 - 1], 0);
  PlaySe(4, 1);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{4}));
  // A stop-only call uses a pending skip up too.
  seSkipOnce[6 - 1] = 1;
  PlaySe(6, 0);
  PlaySe(6, 1);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{4, 6}));
}

TEST_F(SoundTest, MusicStartsAtTheVolumeTheSwitchAllows) {
  for (uint8_t off : {0, 1}) {
    SaveData.bgmOff = off;
    headless::ClearTrace();
    PlayBgm("bgm01.mp3");
    EXPECT_EQ(headless::MusicVolume(), off ? 0 : 128);
    // No such piece in this data set: what matters is the path asked for.
    ASSERT_FALSE(headless::Trace().empty());
    EXPECT_EQ(headless::Trace().front().path, "KUVA\\BGM\\bgm01.mp3");
  }
}

// Input: one test program with the sounds, sampling after each frame.
class InputTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
  }
  // Ends the frame and samples the next one, as the frame cycle does.
  static void NextFrame() {
    FlipScreen();
    ProcessMessages();
    SampleMouse();
    SampleKeys();
  }
};

TEST_F(InputTest, MouseClicksOnRelease) {
  headless::Apply(headless::MouseMove, 200, 100);
  headless::Apply(headless::MouseDown, 1);
  NextFrame();
  EXPECT_EQ(Input.mouseX, 200);
  EXPECT_EQ(Input.mouseLeftClick, 0);
  NextFrame();
  EXPECT_EQ(Input.mouseLeftClick, 0);  // still held
  headless::Apply(headless::MouseUp, 1);
  NextFrame();
  EXPECT_EQ(Input.mouseLeftClick, 1);
  EXPECT_EQ(Input.mouseRightClick, 0);
  NextFrame();
  EXPECT_EQ(Input.mouseLeftClick, 0);
}

TEST_F(InputTest, HeldKeyPressesOnceAndAgainAfterRefocus) {
  headless::Apply(headless::KeyDown, KEY_Z);
  headless::Apply(headless::KeyDown, KEY_LEFT);
  std::vector<int32_t> decide;
  for (int i = 0; i < 3; ++i) {
    NextFrame();
    decide.push_back(Input.decidePressed);
    EXPECT_EQ(Input.leftHeld, 1);
  }
  EXPECT_EQ(decide, (std::vector<int32_t>{1, 0, 0}));

  // Another window active: nothing reads, yet the pointer still follows.
  headless::Apply(headless::FocusOff);
  headless::Apply(headless::MouseMove, 300, 40);
  headless::Apply(headless::MouseDown, 2);
  NextFrame();
  headless::Apply(headless::MouseUp, 2);
  NextFrame();
  EXPECT_EQ(Input.mouseX, 300);
  EXPECT_EQ(Input.mouseY, 40);
  EXPECT_EQ(Input.mouseRightClick, 0);
  EXPECT_EQ(Input.decidePressed, 0);
  EXPECT_EQ(Input.leftHeld, 0);
  EXPECT_EQ(Input.leftPressed, 0);

  headless::Apply(headless::FocusOn);
  NextFrame();
  EXPECT_EQ(Input.decidePressed, 1);
  EXPECT_EQ(Input.leftPressed, 1);
}

// The game runs no frame while another window is active: the pump waits for
// the focus to come back. The samplers must still see that pause.
TEST_F(InputTest, PauseInsideThePumpGivesAFreshPressAndNoStaleClick) {
  SetRunWhileInactive(0);
  headless::Apply(headless::KeyDown, KEY_Z);
  headless::Apply(headless::MouseDown, 1);
  NextFrame();
  NextFrame();
  EXPECT_EQ(Input.decidePressed, 0);  // the press came a frame ago

  const int now = headless::FrameNumber();
  headless::Schedule(now + 1, headless::FocusOff);
  headless::Schedule(now + 10, headless::MouseUp, 1);  // let go in the other window
  headless::Schedule(now + 40, headless::FocusOn);
  NextFrame();  // ProcessMessages waits until the focus is back
  EXPECT_GE(headless::FrameNumber(), now + 40);
  EXPECT_EQ(Input.decidePressed, 1);
  EXPECT_EQ(Input.mouseLeftClick, 0);
  NextFrame();
  EXPECT_EQ(Input.decidePressed, 0);

  // Without a pause the same held key stays one press.
  headless::Schedule(headless::FrameNumber() + 1, headless::MouseDown, 1);
  NextFrame();
  headless::Apply(headless::MouseUp, 1);
  NextFrame();
  EXPECT_EQ(Input.mouseLeftClick, 1);
  EXPECT_EQ(Input.decidePressed, 0);
}

TEST_F(InputTest, BoundPadButtonsAndKeysGiveTheSameEdges) {
  SaveData.keyBinding[1] = headless::PadButtonMask(5);
  struct Case {
    const char* what;
    headless::EventType down, up;
    int a;
    int32_t InputRecord::*flag;
  };
  const Case cases[] = {
      {"X", headless::KeyDown, headless::KeyUp, KEY_X, &InputRecord::cancelPressed},
      {"pad 5 bound to cancel", headless::PadDown, headless::PadUp, headless::PadButtonMask(5),
       &InputRecord::cancelPressed},
      {"pad 1 decide", headless::PadDown, headless::PadUp, headless::PadButtonMask(1),
       &InputRecord::decidePressed},
      {"C", headless::KeyDown, headless::KeyUp, KEY_C, &InputRecord::specialPressed},
      {"Return", headless::KeyDown, headless::KeyUp, KEY_RETURN, &InputRecord::startPressed},
      {"pad 9 start", headless::PadDown, headless::PadUp, headless::PadButtonMask(9),
       &InputRecord::startPressed},
      {"pad up", headless::PadDown, headless::PadUp, PAD_UP, &InputRecord::upPressed},
      {"Down arrow", headless::KeyDown, headless::KeyUp, KEY_DOWN, &InputRecord::downPressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::Apply(c.down, c.a);
    NextFrame();
    EXPECT_EQ(Input.*c.flag, 1);
    NextFrame();
    EXPECT_EQ(Input.*c.flag, 0);
    headless::Apply(c.up, c.a);
    NextFrame();
    NextFrame();
  }
  // Pad button 2 is no longer the cancel key once rebound.
  headless::Apply(headless::PadDown, headless::PadButtonMask(2));
  NextFrame();
  EXPECT_EQ(Input.cancelPressed, 0);
}

}  // namespace

// Input through the headless schedule: keys, pads, mouse, focus, close and
// quit, and short taps that fall between two frames.
#include "platform/kit_probe.h"
#include "support/kit_fixture.h"

namespace {

using kittest::HeadlessKit;
using headless::Schedule;

// Runs one whole frame: the pump that delivers the frame's scheduled events, then the flip that
// moves the frame count on by one.
void Frame() {
  ProcessMessages();
  FlipScreen();
}

// Z goes down at frame 1 and up at frame 3, so the reads show it held in frames 1 and 2 only:
// {0,1,1,0,0,0,0}. X goes down and up within frame 5 and reads as held in frame 5 alone.
TEST_F(HeadlessKit, KeysReadHeldFromTheirFrameOnAndATapIsNeverLost) {
  Schedule(1, headless::KeyDown, KEY_Z);
  Schedule(3, headless::KeyUp, KEY_Z);
  // Down and up before the next frame: still one frame held.
  Schedule(5, headless::KeyDown, KEY_X);
  Schedule(5, headless::KeyUp, KEY_X);
  int z[7], x[7];
  // Each read falls between the pump and the flip, where the game itself reads its keys.
  for (int f = 0; f < 7; ++f) {
    ProcessMessages();
    z[f] = IsKeyDown(KEY_Z);
    x[f] = IsKeyDown(KEY_X);
    FlipScreen();
  }
  EXPECT_EQ(std::vector<int>(z, z + 7), (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<int>(x, x + 7), (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(HeadlessKit, ATapPumpedInAFrameIsStillSeenByTheCheckAfterItsFlip) {
  // The frame cycle looks at Esc after FlipScreen: a tap the pump delivered
  // in that frame must still read as held there, and only there.
  ProcessMessages();
  // Applied directly, outside the schedule, after this frame's pump has already run.
  headless::Apply(headless::KeyDown, KEY_ESCAPE);
  headless::Apply(headless::KeyUp, KEY_ESCAPE);
  EXPECT_EQ(IsKeyDown(KEY_ESCAPE), 1);
  FlipScreen();
  EXPECT_EQ(IsKeyDown(KEY_ESCAPE), 1);
  // The next pump clears the tap; the flip alone did not.
  ProcessMessages();
  EXPECT_EQ(IsKeyDown(KEY_ESCAPE), 0);
  FlipScreen();
  EXPECT_EQ(IsKeyDown(KEY_ESCAPE), 0);
}

// Arrow keys count only in the keyboard-and-pad mask, and other keys count in neither; pad
// directions and buttons count in both. Pad button 1 reads as 16 and button 10 as 8192, that is
// 1<<4 and 1<<13, so button n lands on bit n+3.
TEST_F(HeadlessKit, ReadPadMasksForPadAloneAndKeyboardWithPad) {
  struct Case {
    headless::EventType type;
    int a;
    int pad1, keyAndPad1;
  };
  const Case cases[] = {
      {headless::KeyDown, KEY_DOWN, 0, PAD_DOWN},
      {headless::KeyDown, KEY_LEFT, 0, PAD_LEFT},
      {headless::KeyDown, KEY_RIGHT, 0, PAD_RIGHT},
      {headless::KeyDown, KEY_UP, 0, PAD_UP},
      {headless::KeyDown, KEY_Z, 0, 0},  // only the arrows lend themselves to the pad
      {headless::PadDown, PAD_UP, PAD_UP, PAD_UP},
      {headless::PadDown, headless::PadButtonMask(1), 16, 16},
      {headless::PadDown, headless::PadButtonMask(10), 8192, 8192},
  };
  for (const Case& c : cases) {
    headless::Apply(c.type, c.a);
    EXPECT_EQ(ReadPad(PAD_INPUT_1), c.pad1) << c.a;
    EXPECT_EQ(ReadPad(PAD_INPUT_KEY_PAD1), c.keyAndPad1) << c.a;
    // Releases what the case pressed and flips, so the next case starts with nothing held.
    headless::Apply(c.type == headless::KeyDown ? headless::KeyUp : headless::PadUp, c.a);
    FlipScreen();
  }
}

TEST_F(HeadlessKit, MouseButtonsAndPositionInFramePixels) {
  Schedule(1, headless::MouseMove, 300, 200);
  Schedule(1, headless::MouseDown, 1);
  Schedule(2, headless::MouseUp, 1);
  Schedule(2, headless::MouseDown, 2);
  Schedule(3, headless::MouseMove, -5, 500);  // outside the window
  int buttons[4], mx[4], my[4];
  for (int f = 0; f < 4; ++f) {
    ProcessMessages();
    buttons[f] = ReadMouseButtons();
    GetMousePosition(&mx[f], &my[f]);
    FlipScreen();
  }
  // Button 1 alone in frame 1 reads 1; in frame 2 it goes up as button 2 goes down, reading 2, and
  // nothing changes at frame 3.
  EXPECT_EQ(std::vector<int>(buttons, buttons + 4), (std::vector<int>{0, 1, 2, 2}));
  // X and y are packed into one number: 300 and 200 give 300*1000+200 = 300200.
  EXPECT_EQ(mx[1] * 1000 + my[1], 300200);
  EXPECT_EQ(mx[3], -5);
  EXPECT_EQ(my[3], 500);
  SetMousePosition(427, 35);
  GetMousePosition(&mx[0], &my[0]);
  EXPECT_EQ(mx[0] * 1000 + my[0], 427035);
}

// With the close button disabled, the frame 1 click is no end for ProcessMessages but a request.
// PollCloseRequest(0) reads it and leaves it, PollCloseRequest(1) reads and clears it. The frame 2
// Quit makes one pump return -1, and the next one returns 0.
TEST_F(HeadlessKit, CloseButtonIsARequestAndQuitIsReportedOnce) {
  SetCloseButtonEnabled(0);
  Schedule(1, headless::CloseButton);
  Schedule(2, headless::Quit);
  EXPECT_EQ(ProcessMessages(), 0);
  FlipScreen();
  EXPECT_EQ(ProcessMessages(), 0);
  EXPECT_EQ(PollCloseRequest(0), 1);
  EXPECT_EQ(PollCloseRequest(1), 1);
  EXPECT_EQ(PollCloseRequest(1), 0);
  FlipScreen();
  EXPECT_EQ(ProcessMessages(), -1);
  EXPECT_EQ(ProcessMessages(), 0);
}

// The pump blocks, and frames pass inside it until the FocusOn of frame 30.
TEST_F(HeadlessKit, InactiveWindowPausesProcessMessagesUntilFocusReturns) {
  SetRunWhileInactive(0);
  Schedule(2, headless::FocusOff);
  Schedule(30, headless::FocusOn);
  Frame();
  Frame();
  EXPECT_EQ(headless::FrameNumber(), 2);
  EXPECT_FALSE(IsGameWindowActive());
  ProcessMessages();  // waits: the frames pass until the focus comes back
  EXPECT_TRUE(IsGameWindowActive());
  EXPECT_EQ(headless::FrameNumber(), 30);
}

// Here the frames go on unblocked, and only the two flips count.
TEST_F(HeadlessKit, InactiveWindowRunsOnWhenAllowed) {
  SetRunWhileInactive(1);
  Schedule(1, headless::FocusOff);
  Schedule(30, headless::FocusOn);
  Frame();
  Frame();
  EXPECT_FALSE(IsGameWindowActive());
  EXPECT_EQ(headless::FrameNumber(), 2);
}

// The clock starts at the last second of the year; 59 flips leave the day unchanged, and the 60th
// rolls the date to the first day of the next year at 00:00:00.
TEST_F(HeadlessKit, ClockAdvancesASecondEverySixtyFramesAcrossMidnight) {
  headless::Reset();
  kit::SetStartTime({2026, 12, 31, 23, 59, 59});
  KitDateTime t;
  GetLocalDateTime(&t);  // before KitInit too (the save file is read first)
  EXPECT_EQ(t.minute * 100 + t.second, 5959);
  Start();
  GetLocalDateTime(&t);
  EXPECT_EQ(t.second, 59);
  for (int i = 0; i < 59; ++i) FlipScreen();
  GetLocalDateTime(&t);
  EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20261231);
  FlipScreen();
  GetLocalDateTime(&t);
  EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20270101);
  EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 0);
}

// Random(n) draws from 0 to n inclusive: 4000 draws of Random(3) fill four buckets, each near
// 1000, and each must pass 850.
TEST(Random, SequenceIsFixedBySeedAndStaysInRange) {
  SeedRandom(2070);
  std::vector<int> a;
  for (int i = 0; i < 50; ++i) a.push_back(Random(9));
  SeedRandom(2070);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(9), a[i]);
  // Pinned: the sequence must not change between builds or machines.
  SeedRandom(2070);
  std::vector<int> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random(99));
  EXPECT_EQ(first, (std::vector<int>{20, 43, 58, 10, 68, 43, 93, 47}));
  int seen[4] = {};
  SeedRandom(1);
  for (int i = 0; i < 4000; ++i) {
    int r = Random(3);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    ++seen[r];
  }
  for (int n : seen) EXPECT_GT(n, 850);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-4), 0);
}

}  // namespace

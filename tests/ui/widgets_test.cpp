/*
 * Drives the shell's widgets the way a scene does: the test writes the pointer position and the
 * edge flags of the shared Input record by hand, calls one update per frame, then reads the
 * widget's result, its fields, the flags it consumed and the sound effects it started. Effect 4 is
 * the hover sound, effect 1 a yes or click, effect 2 a no or cancel, effect 7 the dialog's opening
 * sound and effect 3 the typing sound. SetUp clears the trace after loading, so each test sees
 * only the effects it started.
 */
#include <gtest/gtest.h>

#include "ui/shell_test_env.h"
#include "ui/widgets.h"

namespace {

class WidgetTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
    LoadEffects();
    // Clearing after LoadEffects keeps the loading calls out of EffectsStarted.
    headless::ClearTrace();
  }
  // Sets only the position. The click and key flags stay as they are until a test sets them.
  static void PointAt(int32_t x, int32_t y) {
    Input.mouseX = x;
    Input.mouseY = y;
  }
};

TEST_F(WidgetTest, ButtonHitTestExcludesLeftAndTopEdges) {
  Button b;
  InitButton(b);
  SetButtonText(b, "OK", 100, 50, 20, 10, 1);
  struct Case {
    int32_t x, y, result;
  };
  // With these arguments the hit area runs from x 101 to 140 and from y 51 to 70. The left and top
  // edges are outside and the right and bottom edges are inside, so each pair of cases sits on one
  // side of a border.
  const Case cases[] = {
      {100, 55, 0}, {101, 55, 1}, {140, 55, 1}, {141, 55, 0},
      {120, 50, 0}, {120, 51, 1}, {120, 70, 1}, {120, 71, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    PointAt(c.x, c.y);
    EXPECT_EQ(UpdateButton(b, 0), c.result);
    EXPECT_EQ(b.lastResult, c.result);
    EXPECT_EQ(b.hovered, c.result);
  }
}

TEST_F(WidgetTest, HoverSoundsOncePerEntry) {
  Button a, b;
  InitButton(a);
  InitButton(b);
  SetButtonText(a, "A", 0, 0, 50, 50, 0);
  SetButtonText(b, "B", 100, 0, 50, 50, 0);
  // The path enters a, moves within a, enters b, moves within b, returns to a, leaves both and
  // enters a again. That is four entries, so four hover sounds and none for the moves inside a
  // button.
  const int32_t path[][2] = {{10, 10}, {20, 20}, {110, 10}, {120, 10}, {10, 10}, {500, 500}, {10, 10}};
  for (const auto& p : path) {
    PointAt(p[0], p[1]);
    UpdateButton(a, 0);
    UpdateButton(b, 0);
  }
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{4, 4, 4, 4}));

  // Muted buttons and a pending skip-once stay quiet; the next entry is heard.
  headless::ClearTrace();
  a.muteHover = 1;
  PointAt(500, 500);
  UpdateButton(a, 0);
  UpdateButton(b, 0);
  PointAt(10, 10);
  UpdateButton(a, 0);
  // The next entry, into b, uses up the pending skip. Leaving and entering b again gives the one
  // sound expected below.
  SkipNextSe(Se::Hover);
  PointAt(110, 10);
  UpdateButton(b, 0);
  PointAt(500, 500);
  UpdateButton(b, 0);
  PointAt(110, 10);
  UpdateButton(b, 0);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{4}));
  EXPECT_EQ(seSkipOnce[4 - 1], 0);
}

TEST_F(WidgetTest, ButtonClicksConsumeTheirInput) {
  Button b;
  InitButton(b);
  SetButtonText(b, "B", 0, 0, 50, 50, 9);
  EXPECT_EQ(b.fontIndex, 7);
  PointAt(10, 10);
  // Hovering first and then clearing the trace keeps the hover sound out of the clicks counted
  // below.
  UpdateButton(b, 0);
  headless::ClearTrace();

  Input.mouseLeftClick = 1;
  Input.decidePressed = 1;
  // When the mouse click and the decide key come in the same frame, only the click is consumed.
  // The decide key is left for the next call, which clicks again.
  EXPECT_EQ(UpdateButton(b, 0), 2);
  EXPECT_EQ(Input.mouseLeftClick, 0);
  EXPECT_EQ(Input.decidePressed, 1);  // one click, one action
  EXPECT_EQ(UpdateButton(b, 0), 2);   // the decide key clicks too
  EXPECT_EQ(Input.decidePressed, 0);
  EXPECT_EQ(UpdateButton(b, 0), 1);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{1, 1}));

  // Disabled: no highlight, no sound, nothing consumed.
  headless::ClearTrace();
  Input.mouseLeftClick = 1;
  // A second argument of 1 disables the button: it returns 0 and leaves the pending click in
  // Input.
  EXPECT_EQ(UpdateButton(b, 1), 0);
  EXPECT_EQ(b.hovered, 0);
  EXPECT_EQ(Input.mouseLeftClick, 1);
  EXPECT_TRUE(EffectsStarted().empty());
}

TEST_F(WidgetTest, DialogAnswersAndReopens) {
  const int imagesBefore = headless::LiveImages();
  ConfirmDialog d;
  InitConfirmDialog(d);
  // Its pictures load when it first opens, not when it is made.
  EXPECT_EQ(d.sprite.image, 0);
  EXPECT_EQ(headless::LiveImages(), imagesBefore);
  struct Case {
    const char* what;
    int32_t x, y;
    int32_t left, right, decide, cancel;
    int32_t answer;
    std::vector<int> effects;  // started in the frame
  };
  // Yes is at (370, 275) and no at (484, 275). The answer is 1 for yes, 2 for no and 0 while
  // waiting. Left and right released together over yes count as yes. The cancel key answers no
  // from anywhere and plays no hover sound.
  const Case cases[] = {
      {"click yes in the opening frame", 370, 275, 1, 0, 0, 0, 1, {7, 4, 1}},
      {"decide on no", 484, 275, 0, 0, 1, 0, 2, {7, 4, 2}},
      {"right click over yes", 370, 275, 0, 1, 0, 0, 2, {7, 4, 2}},
      {"left and right released together over yes", 370, 275, 1, 1, 0, 0, 1, {7, 4, 1}},
      {"cancel key away from the answers", 10, 10, 0, 0, 0, 1, 2, {7, 2}},
      {"left edge of yes is outside", 315, 275, 1, 0, 0, 0, 0, {7}},
      {"right edge of no is inside", 539, 290, 1, 0, 0, 0, 2, {7, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ClearTrace();
    // Resetting these per case makes every case an opening frame, so each one starts with effect
    // 7.
    d.justOpened = 1;
    d.yesHovered = d.noHovered = 0;
    PointAt(c.x, c.y);
    Input.mouseLeftClick = c.left;
    Input.mouseRightClick = c.right;
    Input.decidePressed = c.decide;
    Input.cancelPressed = c.cancel;
    EXPECT_EQ(RunConfirmDialog(d), c.answer);
    EXPECT_EQ(EffectsStarted(), c.effects);
    // After an answer justOpened is set again, so the next call is treated as a fresh opening.
    EXPECT_EQ(d.justOpened, c.answer != 0 ? 1 : 0);
    Input = InputRecord{};
  }

  // Reopened after the last answer and left waiting: the opening sound once,
  // the hover sound once.
  headless::ClearTrace();
  PointAt(370, 275);
  // The last case answered, so this run opens the dialog again. Pointing at yes without clicking
  // gives 0 on every call and plays each sound once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunConfirmDialog(d), 0);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{7, 4}));
  EXPECT_NE(d.sprite.image, 0);
  ReleaseConfirmDialog(d);
  EXPECT_EQ(headless::LiveImages(), imagesBefore);
}

TEST_F(WidgetTest, BalloonTypingLimits) {
  Balloon b;
  InitBalloon(b);
  for (int i = 0; i < 60; ++i) PutBalloonChar(b, static_cast<uint8_t>('0' + i), 1, 2, 3);
  // A row holds 50 cells, 0 to 49. Once the cursor reaches 49 it stays there, and each later
  // character overwrites cell 49, so the sixtieth character is the one left. Nothing wraps onto
  // row 1.
  for (int i = 0; i < 49; ++i) EXPECT_EQ(b.cells[0][i].ch, '0' + i) << i;
  EXPECT_EQ(b.cells[0][49].ch, '0' + 59);
  EXPECT_EQ(b.cells[0][49].font, 1);
  EXPECT_EQ(b.cells[0][49].b, 3);
  EXPECT_EQ(b.col, 49);
  EXPECT_EQ(b.cells[1][0].ch, 0);

  for (int i = 0; i < 7; ++i) BalloonNewLine(b);
  // Rows stop at 4, so seven new lines leave the cursor on the last row.
  EXPECT_EQ(b.row, 4);
  EXPECT_EQ(b.col, 0);

  std::string longRow(60, 'x');
  // Row 9 is clamped to 4 and row -3 to 0. The long text is cut at 50 cells. Only the given
  // characters are written, and the cursor does not move.
  SetBalloonRow(b, 9, longRow.c_str());
  SetBalloonRow(b, -3, "ab");
  EXPECT_EQ(b.cells[4][49].ch, 'x');
  EXPECT_EQ(b.cells[0][0].ch, 'a');
  EXPECT_EQ(b.cells[0][2].ch, '0' + 2);  // rest of the row left alone
  EXPECT_EQ(b.row, 4);

  ClearBalloonText(b);
  EXPECT_EQ(b.cells[0][0].ch, 0);
  // Clearing empties the characters, but the font stays at 1.
  EXPECT_EQ(b.cells[0][0].font, 1);
  EXPECT_EQ(b.row, 0);
  ReleaseBalloon(b);
}

TEST_F(WidgetTest, TypingSoundDoesNotRestartWhilePlaying) {
  Balloon b;
  InitBalloon(b);
  PutBalloonChar(b, 'a', 0, 0, 0);
  PutBalloonChar(b, 'b', 0, 0, 0);
  // The 30-frame typing effect is still playing at the second character, so it is not started
  // again.
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{3}));
  ReleaseBalloon(b);
}

TEST_F(WidgetTest, BalloonOpensAndClosesInFiveSteps) {
  Balloon b;
  InitBalloon(b);
  std::vector<int32_t> opening, closing;
  for (int i = 0; i < 6; ++i) opening.push_back(OpenBalloonStep(b));
  // Both animations report 1 while running for four calls, then 0 on the fifth call and on every
  // later one.
  EXPECT_EQ(opening, (std::vector<int32_t>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(b.sprite.alpha, 255);
  EXPECT_EQ(b.sprite.scale, 1.0);
  for (int i = 0; i < 6; ++i) closing.push_back(CloseBalloonStep(b));
  EXPECT_EQ(closing, (std::vector<int32_t>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(b.sprite.alpha, 0);
  EXPECT_EQ(b.sprite.scale, 0.0);
  ReleaseBalloon(b);
}

// The text shows only on the fully open balloon.
TEST_F(WidgetTest, BalloonTextHiddenWhileAnimating) {
  // Font slot 1 is set up here so that the text can draw at all. Every cell's red channel is 255,
  // so lit pixels can be told apart from the black background.
  fontHandle[1] = CreateFont(14, 1, 2, 1);
  fontSize[1] = 14;
  Balloon b;
  InitBalloon(b);  // no balloon picture in this data set: only the text draws
  b.sprite.x = 100;
  b.sprite.y = 100;
  SetBalloonRow(b, 0, "WWWW");
  for (int i = 0; i < 5; ++i) b.cells[0][i].r = 255;
  auto textPixels = [&] {
    ClearScreen();
    DrawBalloon(b);
    int lit = 0;
    // Samples a box 15 to 45 pixels right of and 15 to 35 pixels below the balloon's position,
    // which is where row 0's text lands.
    for (int y = 115; y < 135; ++y)
      for (int x = 115; x < 145; ++x) lit += (headless::Pixel(x, y) & 0xFFFFFF) != 0;
    return lit;
  };
  int steps = 0;
  while (OpenBalloonStep(b) != 0) {
    EXPECT_EQ(textPixels(), 0) << "step " << steps;
    ++steps;
  }
  EXPECT_GT(textPixels(), 0);
  CloseBalloonStep(b);
  EXPECT_EQ(textPixels(), 0);
  ReleaseBalloon(b);
}

}  // namespace

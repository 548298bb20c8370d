// What the player may set about story texts: skipping what was read (kept
// across a restart), the backlog, the text speed and auto-advance.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "event_test_support.h"
#include "events/event_scene.h"
#include "events/read_lines.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/preferences.h"

namespace {

class TextComfortsTest : public EventKitTest {
 protected:
  void SetUp() override {
    EventKitTest::SetUp();
    InitSave();
    currentSlot = 0;
    Prefs = Preferences{};
    SetTextSkipMode(false);
    kit::KeepPlayerFiles(root_);
    ForgetReadLines();
  }
  void TearDown() override {
    Prefs = Preferences{};
    SetTextSkipMode(false);
    ForgetReadLines();
    EventKitTest::TearDown();
  }

  std::unique_ptr<EventScene> Start(const char* text) {
    WriteEventText(12, text);
    eventNo = 12;
    stageNo = 2;
    auto scene = std::make_unique<EventScene>();
    SetUpEventScene(*scene);
    while (scene->eventState != EventRun) StepEventScene(*scene);
    return scene;
  }
  // Frames stepped until the text waits for the player (at most `limit`).
  static int UntilWaiting(EventScene& s, int limit = 400) {
    int frames = 0;
    while (s.text.balloon.showArrow == 0 && frames < limit) {
      StepEventScene(s);
      ++frames;
    }
    return frames;
  }
  static void Key(EventScene& s, int key) {
    headless::Apply(headless::KeyDown, key);
    StepEventScene(s);
    headless::Apply(headless::KeyUp, key);
    StepEventScene(s);
  }
  // The typed text of the balloon's first row.
  static std::string Row0(const EventScene& s) {
    std::string row;
    for (const BalloonCell& c : s.text.balloon.cells[0])
      if (c.ch != 0) row += static_cast<char>(c.ch);
    return row;
  }
};

const char kThreeLines[] = "@g03ONE@@@nTWO@@@nTHREE@@";

TEST_F(TextComfortsTest, ReadLinesAreSkippedAfterARestartUpToTheFirstUnreadOne) {
  {
    // First run: ONE and TWO read on, THREE only shown; the player leaves.
    auto s = Start(kThreeLines);
    UntilWaiting(*s);
    Key(*s, KEY_Z);
    UntilWaiting(*s);
    Key(*s, KEY_Z);
    UntilWaiting(*s);
    EXPECT_EQ(Row0(*s), "THREE");
    ReleaseEventScene(*s);
  }
  // A restart: the set comes back from the file beside the save.
  ForgetReadLines();
  LoadReadLines();
  EXPECT_EQ(ReadLineCount(), 2u);

  headless::ClearTrace();
  auto s = Start(kThreeLines);
  // Without the skip key the first read line waits as ever.
  EXPECT_LT(UntilWaiting(*s), 20);
  EXPECT_EQ(Row0(*s), "ONE");
  // Held, it passes what was read, faster than a normal read, and stops at
  // THREE, which was never read on: there it waits for the player.
  headless::Apply(headless::KeyDown, KEY_LCONTROL);
  StepEventScene(*s);
  EXPECT_EQ(s->text.balloon.showArrow, 0);
  EXPECT_LT(UntilWaiting(*s), 16);
  for (int i = 0; i < 120; ++i) StepEventScene(*s);
  EXPECT_EQ(Row0(*s), "THREE");
  EXPECT_EQ(s->text.balloon.showArrow, 1);
  headless::Apply(headless::KeyUp, KEY_LCONTROL);
  // The commands of the skipped lines ran (the music was asked for).
  const std::vector<std::string> missing = MissingPaths();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "KUVA\\BGM\\bgm03.mp3"), missing.end());
  ReleaseEventScene(*s);
}

TEST_F(TextComfortsTest, TheSkipModeStopsAtAnUnreadLineAndUnreadTextMayBeAllowed) {
  // Tab switches the skip on; with nothing read it goes off at once.
  auto s = Start(kThreeLines);
  Key(*s, KEY_TAB);
  EXPECT_FALSE(TextSkipRequested());
  // Allowed, unread text is skipped too, to the event's end.
  Prefs.skipUnread = 1;
  Key(*s, KEY_TAB);
  EXPECT_TRUE(TextSkipRequested());
  int frames = 0;
  while (s->eventState == EventRun && frames < 60) {
    StepEventScene(*s);
    ++frames;
  }
  EXPECT_EQ(s->eventState, EventFadeOut);
  ReleaseEventScene(*s);
}

TEST_F(TextComfortsTest, TheBacklogShowsWhoSaidWhatAndClosesOnTheSameFrame) {
  auto s = Start("【ウェナ】@lHELLO@@@nTHERE@@");
  UntilWaiting(*s);
  Key(*s, KEY_Z);
  UntilWaiting(*s);
  StepEventScene(*s);
  const std::vector<uint32_t> before = headless::GrabFrame();
  const int32_t pos = s->text.script.pos;

  headless::Apply(headless::MouseWheel, 1);
  StepEventScene(*s);
  ASSERT_EQ(s->frame.overlay, Overlay::Backlog);
  EXPECT_NE(headless::GrabFrame(), before);
  const Backlog& log = s->text.script.log;
  ASSERT_EQ(log.count, 1);
  EXPECT_STREQ(log.entries[0].speaker, "ウェナ");
  EXPECT_STREQ(log.entries[0].text, "HELLO");
  EXPECT_STREQ(log.pending, "THERE");
  // The event stands still behind it.
  for (int i = 0; i < 30; ++i) StepEventScene(*s);
  EXPECT_EQ(s->text.script.pos, pos);
  // The decide key closes it without reading on.
  Key(*s, KEY_Z);
  EXPECT_EQ(s->frame.overlay, Overlay::None);
  EXPECT_EQ(headless::GrabFrame(), before);
  EXPECT_EQ(s->text.script.pos, pos);
  // Page Up opens it again; the wheel turned down past the newest line
  // closes it.
  Key(*s, KEY_PAGEUP);
  ASSERT_EQ(s->frame.overlay, Overlay::Backlog);
  headless::Apply(headless::MouseWheel, -5);
  StepEventScene(*s);
  EXPECT_EQ(s->frame.overlay, Overlay::None);
  EXPECT_EQ(headless::GrabFrame(), before);
  StepEventScene(*s);
  EXPECT_EQ(headless::GrabFrame(), before);
  EXPECT_EQ(s->text.script.pos, pos);
  ReleaseEventScene(*s);
}

TEST_F(TextComfortsTest, TextSpeedsAndAutoAdvance) {
  // Frames to type a line of twenty bytes, by speed: the normal speed is
  // two bytes every second frame.
  const int expected[4] = {30, 20, 10, 1};
  for (int speed = TextSlow; speed <= TextInstant; ++speed) {
    Prefs.textSpeed = speed;
    auto s = Start("ABCDEFGHIJKLMNOPQRST@@");
    const int frames = UntilWaiting(*s);
    EXPECT_NEAR(frames, expected[speed], 2) << "speed " << speed;
    ReleaseEventScene(*s);
  }
  // Auto-advance reads on after a pause that grows with the line.
  Prefs.textSpeed = TextInstant;
  Prefs.autoAdvance = 1;
  auto s = Start("ABCDEFGHIJKLMNOPQRST@@@nUV@@");
  UntilWaiting(*s);
  int frames = 0;
  while (Row0(*s) != "UV" && frames < 400) {
    StepEventScene(*s);
    ++frames;
  }
  EXPECT_NEAR(frames, 30 + 3 * 20, 3);
  ReleaseEventScene(*s);
}

}  // namespace

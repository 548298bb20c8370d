#include <gtest/gtest.h>

#include <functional>

#include "ui/frame.h"
#include "ui/shell_test_env.h"

namespace {

using shelltest::Bmp;
using shelltest::WriteFile;

// A scene whose only state is a counter that advances while nothing covers it.
struct CounterScene {
  SceneFrame frame;
  int32_t counter = 0;
  int32_t lastResult = FrameGoOn;
};

class FrameTest : public shelltest::ShellTest {
 protected:
  CounterScene* scene = nullptr;

  void SetUp() override {
    ShellTest::SetUp();
    StartKit();
    SetCloseButtonEnabled(0);  // as the game sets it: the button only raises a request
    LoadEffects(2);
    SaveData.bgmOff = 0;
    scene = new CounterScene;
  }
  void TearDown() override {
    ReleaseSceneFrame(scene->frame);
    delete scene;
    ShellTest::TearDown();
  }
  void Open(int32_t options) {
    InitSceneFrame(scene->frame, options);
    headless::ClearTrace();
  }
  // Runs one frame; returns EndFrame's result.
  int32_t Step() {
    BeginFrame(scene->frame);
    if (scene->frame.overlay == Overlay::None) ++scene->counter;
    scene->lastResult = EndFrame(scene->frame);
    return scene->lastResult;
  }
  // Runs frames until `frame` (the device's frame number) has been run.
  // Events scheduled for frame F reach the game when frame F - 1 flips, so
  // step 10 of frame F - 1 (Esc, close button) already sees them.
  void RunThrough(int frame) {
    while (headless::FrameNumber() <= frame) Step();
  }
  int32_t Overlay() const { return scene->frame.overlay; }
};

TEST_F(FrameTest, RightClickOpensTheMenuTheFrameAfterRelease) {
  Open(FrameWithSystemMenu);
  headless::Schedule(2, headless::MouseDown, 2);
  headless::Schedule(4, headless::MouseUp, 2);
  RunThrough(4);
  EXPECT_EQ(Overlay(), Overlay::None);  // released in frame 4: seen by frame 5
  EXPECT_EQ(scene->counter, 5);
  Step();
  EXPECT_EQ(Overlay(), Overlay::SystemMenu);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{8}));
  // The pointer jumped to the first item without a hover sound.
  EXPECT_EQ(Input.mouseX, 427);
  EXPECT_EQ(Input.mouseY, 35);
  EXPECT_EQ(scene->counter, 5);

  // Frozen while open; a right click closes the menu like its last item.
  headless::Schedule(8, headless::MouseDown, 2);
  headless::Schedule(9, headless::MouseUp, 2);
  RunThrough(9);
  EXPECT_EQ(Overlay(), Overlay::None);
  EXPECT_EQ(scene->counter, 5);
  EXPECT_EQ(EffectsStarted(), (std::vector<int>{8, 2}));
  RunThrough(12);
  EXPECT_EQ(Overlay(), Overlay::None);  // the closing click does not reopen it
  EXPECT_EQ(scene->counter, 8);
}

TEST_F(FrameTest, ScenesWithoutTheMenuIgnoreRightClickAndStart) {
  Open(0);
  headless::Schedule(1, headless::KeyDown, KEY_RETURN);
  headless::Schedule(2, headless::MouseDown, 2);
  headless::Schedule(3, headless::MouseUp, 2);
  RunThrough(6);
  EXPECT_EQ(Overlay(), Overlay::None);
  EXPECT_EQ(scene->counter, 7);
}

TEST_F(FrameTest, WaysToTheQuitQuestion) {
  struct Case {
    const char* what;
    int32_t options;
    int32_t startOverlay;
    headless::EventType event;
    int32_t expected;
  };
  const Case cases[] = {
      {"Esc", 0, Overlay::None, headless::KeyDown, Overlay::QuitDialog},
      {"Esc over the menu", FrameWithSystemMenu, Overlay::SystemMenu, headless::KeyDown,
       Overlay::QuitDialog},
      {"Esc over a scene question", FrameWithSystemMenu, Overlay::SceneDialog, headless::KeyDown,
       Overlay::SceneDialog},
      {"close button", 0, Overlay::None, headless::CloseButton, Overlay::QuitDialog},
      {"close button over the quit question", 0, Overlay::QuitDialog, headless::CloseButton,
       Overlay::QuitDialog},
      {"close button over the menu", FrameWithSystemMenu, Overlay::SystemMenu,
       headless::CloseButton, Overlay::QuitDialog},
      {"end message", 0, Overlay::None, headless::Quit, Overlay::QuitDialog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReleaseSceneFrame(scene->frame);
    Open(c.options);
    scene->frame.overlay = c.startOverlay;
    const int f = headless::FrameNumber();
    headless::Schedule(f + 1, c.event, c.event == headless::KeyDown ? KEY_ESCAPE : 0);
    RunThrough(f + 1);
    EXPECT_EQ(Overlay(), c.expected);
    headless::Apply(headless::KeyUp, KEY_ESCAPE);
    Step();
  }
}

TEST_F(FrameTest, QuitQuestionAnsweredByKeys) {
  Open(0);
  headless::Schedule(1, headless::KeyDown, KEY_ESCAPE);  // seen at the end of frame 0
  headless::Schedule(2, headless::KeyUp, KEY_ESCAPE);
  headless::Schedule(3, headless::KeyDown, KEY_RIGHT);
  headless::Schedule(4, headless::KeyUp, KEY_RIGHT);
  headless::Schedule(5, headless::KeyDown, KEY_Z);
  headless::Schedule(6, headless::KeyUp, KEY_Z);
  headless::Schedule(8, headless::KeyDown, KEY_ESCAPE);
  headless::Schedule(9, headless::KeyUp, KEY_ESCAPE);
  headless::Schedule(10, headless::KeyDown, KEY_Z);
  RunThrough(2);
  ASSERT_EQ(Overlay(), Overlay::QuitDialog);
  EXPECT_EQ(Input.mouseX, 370);  // pointer on "yes"
  EXPECT_EQ(scene->counter, 1);

  // Right arrow moves to "no"; Z answers it; the scene resumes.
  RunThrough(5);
  EXPECT_EQ(Input.mouseX, 484);
  EXPECT_EQ(Overlay(), Overlay::None);
  EXPECT_EQ(scene->counter, 1);
  RunThrough(6);
  EXPECT_EQ(scene->counter, 2);

  // Again, answering yes: EndFrame says quit, without presenting the frame.
  RunThrough(9);
  ASSERT_EQ(Overlay(), Overlay::QuitDialog);
  EXPECT_EQ(Step(), FrameQuit);
  EXPECT_EQ(headless::FrameNumber(), 10);
}

TEST_F(FrameTest, SystemMenuItems) {
  Open(FrameWithSystemMenu);
  auto openMenu = [&] {
    const int f = headless::FrameNumber() + 1;
    headless::Schedule(f, headless::KeyDown, KEY_RETURN);
    headless::Schedule(f + 1, headless::KeyUp, KEY_RETURN);
    RunThrough(f + 1);
    ASSERT_EQ(Overlay(), Overlay::SystemMenu);
  };
  // Down from the item the pointer is on to `item`, then Z, one key a frame.
  auto choose = [&](int item) {
    int f = headless::FrameNumber() + 1;
    const int downs = (item - 1 - scene->frame.menuPoints.index + 5) % 5;
    for (int i = 0; i < downs; ++i, f += 2) {
      headless::Schedule(f, headless::KeyDown, KEY_DOWN);
      headless::Schedule(f + 1, headless::KeyUp, KEY_DOWN);
    }
    headless::Schedule(f, headless::KeyDown, KEY_Z);
    headless::Schedule(f + 1, headless::KeyUp, KEY_Z);
    RunThrough(f);
    EXPECT_EQ(Input.mouseY, 35 + 100 * (item - 1));
    RunThrough(f + 1);
  };

  SaveData.savedAt[1] = DateTime{2000, 1, 1, 0, 0, 0};
  openMenu();
  choose(1);  // effects off
  EXPECT_EQ(SaveData.seOff, 1);
  EXPECT_EQ(Overlay(), Overlay::SystemMenu);
  SaveRecord onDisk{};
  DecodeSave(shelltest::ReadFile("SAVE.SYS").data(), onDisk);
  EXPECT_EQ(onDisk.seOff, 1);
  EXPECT_EQ(onDisk.savedAt[1].year, 2000);  // settings only: no stamp

  headless::ClearTrace();
  choose(2);  // music off, then on again: the piece keeps running
  EXPECT_EQ(SaveData.bgmOff, 1);
  EXPECT_EQ(headless::MusicVolume(), 0);
  choose(2);
  EXPECT_EQ(SaveData.bgmOff, 0);
  EXPECT_EQ(headless::MusicVolume(), 128);
  for (const auto& e : headless::Trace()) EXPECT_NE(e.kind, kit::TraceKind::MusicStart);

  choose(5);  // back to the game
  EXPECT_EQ(Overlay(), Overlay::None);

  openMenu();
  choose(3);
  EXPECT_EQ(Overlay(), Overlay::TitleDialog);
  const int f = headless::FrameNumber() + 1;
  headless::Schedule(f, headless::KeyDown, KEY_Z);
  RunThrough(f - 1);
  EXPECT_EQ(Step(), FrameToTitle);
  EXPECT_EQ(Overlay(), Overlay::None);
  headless::Apply(headless::KeyUp, KEY_Z);

  openMenu();
  choose(4);
  EXPECT_EQ(Overlay(), Overlay::QuitDialog);
}

// Both buttons released in one frame over "no": the left click answers. The
// quit question's "no" clears the right click; the return-to-title question
// leaves it, so the next frame opens the system menu again.
TEST_F(FrameTest, OnlyTheQuitQuestionsNoClearsALeftOverRightClick) {
  const struct {
    int32_t question;
    int32_t overlayAfter;
  } cases[] = {{Overlay::QuitDialog, Overlay::None}, {Overlay::TitleDialog, Overlay::SystemMenu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    Open(FrameWithSystemMenu);
    scene->frame.overlay = c.question;
    Step();  // the pointer jumps onto "yes"
    const int f = headless::FrameNumber() + 1;
    headless::Schedule(f, headless::MouseMove, 484, 275);
    headless::Schedule(f, headless::MouseDown, 3);
    headless::Schedule(f + 1, headless::MouseUp, 3);
    RunThrough(f + 1);
    EXPECT_EQ(Overlay(), Overlay::None);
    Step();
    EXPECT_EQ(Overlay(), c.overlayAfter);
    ReleaseSceneFrame(scene->frame);
    *scene = CounterScene{};
  }
}

TEST_F(FrameTest, TitleItemIsDisabledOnTheTitle) {
  Open(FrameWithSystemMenu | FrameTitleItemDisabled);
  scene->frame.overlay = Overlay::SystemMenu;
  Step();
  Input.mouseX = 427;
  Input.mouseY = 235;
  Input.mouseLeftClick = 1;
  RunSystemMenu(scene->frame);
  EXPECT_EQ(Overlay(), Overlay::SystemMenu);
  EXPECT_EQ(Input.mouseLeftClick, 1);
}

TEST_F(FrameTest, CursorPointsWrapAndStayPutOutsideTheWindow) {
  CursorPoints yesNo = YesNoCursorPoints();
  CursorPoints menu = SystemMenuCursorPoints();
  headless::Apply(headless::MouseMove, 10, 10);
  StepCursorPoints(yesNo, -1);
  EXPECT_EQ(yesNo.index, 1);
  EXPECT_EQ(Input.mouseX, 484);
  menu.index = 4;
  StepCursorPoints(menu, 1);
  EXPECT_EQ(menu.index, 0);
  EXPECT_EQ(Input.mouseY, 35);
  StepCursorPoints(menu, -7);
  EXPECT_EQ(menu.index, 3);

  for (auto [x, y] : {std::pair{-1, 10}, std::pair{855, 10}, std::pair{10, 481}}) {
    headless::Apply(headless::MouseMove, x, y);
    Input.mouseX = x;
    StepCursorPoints(menu, 1);
    int px = 0, py = 0;
    GetMousePosition(&px, &py);
    EXPECT_EQ(px, x);
  }
  EXPECT_EQ(menu.index, 1);
  headless::Apply(headless::MouseMove, 10, 10);
  headless::Apply(headless::FocusOff);
  StepCursorPoints(menu, 1);
  int px = 0, py = 0;
  GetMousePosition(&px, &py);
  EXPECT_EQ(px, 10);

  // Reset does not look at the window, and keeps the next hover quiet.
  ResetCursorPoints(menu);
  EXPECT_EQ(menu.index, 0);
  EXPECT_EQ(Input.mouseX, 427);
  EXPECT_EQ(seSkipOnce[4 - 1], 1);
}

TEST_F(FrameTest, MoveCursorByKeysStopsAtTheEdges) {
  headless::Apply(headless::MouseMove, 3, 478);
  Input.leftHeld = 1;
  Input.downHeld = 1;
  MoveCursorByKeys();
  EXPECT_EQ(Input.mouseX, 0);
  EXPECT_EQ(Input.mouseY, 480);
  Input = InputRecord{};
  Input.rightHeld = 1;
  Input.upHeld = 1;
  MoveCursorByKeys();
  EXPECT_EQ(Input.mouseX, 5);
  EXPECT_EQ(Input.mouseY, 475);
}

TEST_F(FrameTest, PointerPictureShowsWithOverlaysAndOnTitleAndHub) {
  WriteFile(dir + "/KUVA/window/crsl_yubi.png", {});
  WriteFile(dir + "/cursor.bmp", Bmp(4, 4, 255, 255, 255));
  cursorImage = LoadImage("cursor.bmp", 0);
  struct Case {
    int32_t scene, overlay;
    bool shown;
  };
  const Case cases[] = {{5, 0, false}, {5, 3, true}, {2, 0, true}, {3, 0, true}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scene " << c.scene << " overlay " << c.overlay);
    sceneId = c.scene;
    Input.mouseX = 100;
    Input.mouseY = 50;
    ClearScreen();
    DrawCursor(c.overlay);
    EXPECT_EQ((headless::Pixel(84, 45) & 0xFFFFFF) != 0, c.shown);
    EXPECT_EQ(headless::Pixel(83, 45) & 0xFFFFFF, 0u);
  }
  DeleteImage(cursorImage);
  cursorImage = 0;
}

}  // namespace

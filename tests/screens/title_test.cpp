#include <memory>

#include "screens/screen_test_support.h"
#include "screens/screen_texts.h"
#include "screens/title.h"

namespace {

class TitleTest : public SceneTest<TitleScene, SceneId::Title, SetUpTitle, StepTitle, ReleaseTitle, false> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    WritePictures({"KUVA/BG/black_back.png", "KUVA/BG/title_bg_04.png", "KUVA/window/START.png",
                   "KUVA/window/END.png", "KUVA/window/frame.png", "KUVA/window/save_854_160.png",
                   "KUVA/window/wi_question.bmp", "KUVA/window/wi110_30.bmp"});
  }

  // Set-up and the 128 frames of fade-in and logo: START/END is on.
  void OpenMenu() {
    Enter();
    ASSERT_EQ(RunFrames(step, 128), 128);
    ASSERT_EQ(scene->page, TitleMenu);
  }
  void OpenSlots() {
    OpenMenu();
    TapKey(KEY_Z, step);
    ASSERT_EQ(scene->page, TitleSlots);
  }
  void UseSlot(int i, int progress) {
    SaveData.slotUsed[i] = 1;
    SaveData.progress[i] = progress;
    SaveData.difficulty[i] = 2;
    SaveData.savedAt[i] = DateTime{2025, 5, 6, 7, 8, 9};
  }
  std::pair<int, int> Pointer() const { return {Input.mouseX, Input.mouseY}; }
};

TEST_F(TitleTest, FadesInThenLogoThenStartEndWithThePointerOnStart) {
  Enter();
  EXPECT_EQ(RunFrames(step, 63), 63);
  EXPECT_EQ(scene->page, TitleFadeIn);
  step();
  EXPECT_EQ(scene->page, TitleLogo);
  EXPECT_EQ(scene->frame.fade.sprite.alpha, 0);
  RunFrames(step, 63);
  EXPECT_EQ(scene->page, TitleLogo);
  step();
  EXPECT_EQ(scene->page, TitleMenu);
  EXPECT_EQ(scene->logo.sprite.alpha, 255);
  EXPECT_EQ(Pointer(), std::make_pair(427, 320));
  // The title's music is on from the first frame.
  bool music = false;  // asked for, although the test has no music files
  for (const auto& e : headless::Trace()) music = music || e.path == "KUVA\\BGM\\bgm01.mp3";
  EXPECT_TRUE(music);
}

TEST_F(TitleTest, KeyboardAloneReachesSlotsDeleteColumnAndTheQuestion) {
  UseSlot(1, 4);
  OpenMenu();
  TapKey(KEY_DOWN, step);
  EXPECT_EQ(Pointer(), std::make_pair(427, 420));
  TapKey(KEY_DOWN, step);  // wraps back onto START
  EXPECT_EQ(Pointer(), std::make_pair(427, 320));

  headless::ClearTrace();
  TapKey(KEY_Z, step);
  EXPECT_EQ(scene->page, TitleSlots);
  EXPECT_EQ(Pointer(), std::make_pair(427, 80));
  EXPECT_EQ(EffectsStarted(), std::vector<int>({1, 7}));  // the click gives way to 7

  TapKey(KEY_RIGHT, step);
  EXPECT_EQ(scene->deleteMode, 1);
  EXPECT_EQ(Pointer(), std::make_pair(787, 80));
  TapKey(KEY_DOWN, step);
  EXPECT_EQ(Pointer(), std::make_pair(787, 240));
  TapKey(KEY_LEFT, step);  // same row, slot column
  EXPECT_EQ(scene->deleteMode, 0);
  EXPECT_EQ(Pointer(), std::make_pair(427, 240));
  TapKey(KEY_UP, step);
  TapKey(KEY_UP, step);  // wraps onto slot 2
  EXPECT_EQ(Pointer(), std::make_pair(427, 400));
  TapKey(KEY_DOWN, step);
  TapKey(KEY_DOWN, step);
  TapKey(KEY_RIGHT, step);
  EXPECT_EQ(Pointer(), std::make_pair(787, 240));

  TapKey(KEY_Z, step);
  EXPECT_EQ(scene->frame.overlay, Overlay::SceneDialog);
  EXPECT_EQ(currentSlot, 1);
  step();  // the question's first frame puts the pointer on "no": it destroys a game
  EXPECT_EQ(Pointer(), std::make_pair(484, 275));
  TapKey(KEY_Z, step);  // a decide key once too often keeps the slot
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  EXPECT_EQ(SaveData.slotUsed[1], 1);
  EXPECT_TRUE(saves.empty());
  step();
  TapKey(KEY_RIGHT, step);  // back onto Delete of slot 1
  TapKey(KEY_DOWN, step);
  TapKey(KEY_Z, step);
  step();
  EXPECT_EQ(Pointer(), std::make_pair(484, 275));
  TapKey(KEY_LEFT, step);  // "yes" has to be chosen
  EXPECT_EQ(Pointer(), std::make_pair(370, 275));
  TapKey(KEY_Z, step);
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  EXPECT_EQ(SaveData.slotUsed[1], 0);
  EXPECT_EQ(SaveData.progress[1], 0);
  EXPECT_EQ(SaveData.difficulty[1], 1);
  EXPECT_EQ(saves, std::vector<int32_t>({1}));
  step();  // back on the slot list, slot column
  EXPECT_EQ(scene->deleteMode, 0);
  EXPECT_EQ(Pointer(), std::make_pair(427, 80));
}

TEST_F(TitleTest, NewGameInAnEmptySlotIsWrittenAtOnceAndLeadsToThePrologue) {
  SaveData.difficulty[0] = 3;  // left over from a deleted game: a new one starts at Normal
  OpenSlots();
  TapKey(KEY_Z, step);
  EXPECT_EQ(scene->page, TitleFadeOut);
  EXPECT_EQ(saves, std::vector<int32_t>({0}));
  const std::vector<uint8_t> file = shelltest::ReadFile("SAVE.SYS");
  ASSERT_EQ(file.size(), 122u);
  EXPECT_EQ(file[23], 1);  // slot 0 in use
  EXPECT_EQ(SaveData.difficulty[0], 1);
  EXPECT_EQ(SaveData.savedAt[0].year, 2026);
  EXPECT_EQ(newGameFlag, 1);
  EXPECT_EQ(currentSlot, 0);

  ASSERT_GT(headless::LiveImages(), 0);
  // The tap's second frame was the first of the 64 fade-out frames; one more
  // frame leaves.
  EXPECT_EQ(RunFrames(step, 100), 64);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 7);
  EXPECT_EQ(saves.size(), 1u);
  Release();
  EXPECT_EQ(headless::LiveImages(), 0);  // the release freed every picture the scene loaded
}

TEST_F(TitleTest, UsedSlotResumesWithoutWritingAndLeadsToTheHub) {
  UseSlot(2, 3);
  newGameFlag = 1;
  OpenSlots();
  Click(400, 400, 1, step);
  EXPECT_EQ(scene->page, TitleFadeOut);
  EXPECT_EQ(currentSlot, 2);
  EXPECT_EQ(newGameFlag, 0);
  RunFrames(step, 100);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 3);
  EXPECT_TRUE(saves.empty());
  EXPECT_EQ(SaveData.progress[2], 3);
}

TEST_F(TitleTest, DeleteAreaAsksOnlyForAUsedSlotAndNoKeepsIt) {
  UseSlot(1, 6);
  OpenSlots();
  Click(800, 100, 1, step);  // slot 0 is empty: nothing happens
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  EXPECT_EQ(scene->page, TitleSlots);
  EXPECT_EQ(SaveData.slotUsed[0], 0);

  Click(721, 200, 1, step);  // slot 1, just inside the Delete area
  EXPECT_EQ(scene->frame.overlay, Overlay::SceneDialog);
  step();                    // the question's first frame puts the pointer on "no"
  EXPECT_EQ(Pointer(), std::make_pair(484, 275));
  Click(484, 275, 1, step);  // "no"
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  EXPECT_EQ(SaveData.slotUsed[1], 1);
  EXPECT_TRUE(saves.empty());
  step();  // the pointer goes back onto slot 0

  Click(800, 200, 1, step);
  step();
  Click(370, 275, 1, step);  // "yes"
  EXPECT_EQ(SaveData.slotUsed[1], 0);
  EXPECT_EQ(saves, std::vector<int32_t>({1}));
  EXPECT_EQ(scene->page, TitleSlots);
}

TEST(RankTitleTest, TitlesByProgress) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "ペット見習い"},   {1, "ペット３級"},       {2, "ペット２級"},
      {3, "ペット１級"},     {4, "ペット初段"},       {5, "ペット免許皆伝"},
      {6, "冥灯館ファミリー"}, {7, "ウェナ様はオレの嫁！"}, {8, "ペット見習い"},
      {-1, "ペット見習い"},
  };
  for (const auto& [progress, title] : cases) EXPECT_STREQ(RankTitle(progress), title) << progress;
}

TEST_F(TitleTest, RightButtonLeavesTheSlotsAndOpensTheMenuOnStartEnd) {
  OpenSlots();
  headless::ClearTrace();
  Click(600, 300, 2, step);
  EXPECT_EQ(scene->page, TitleMenu);
  EXPECT_EQ(Pointer(), std::make_pair(427, 320));
  EXPECT_EQ(EffectsStarted().back(), 2);
  headless::ClearTrace();
  step();
  EXPECT_EQ(scene->frame.overlay, Overlay::None);  // the click was used up going back
  EXPECT_TRUE(EffectsStarted().empty());           // START under the pointer stays quiet

  TapKey(KEY_X, step);  // the cancel key on START/END does nothing
  EXPECT_EQ(scene->page, TitleMenu);
  Click(600, 300, 2, step);
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  step();  // the menu opens on the frame after the click
  EXPECT_EQ(scene->frame.overlay, Overlay::SystemMenu);
  step();
  // Its return-to-title item is disabled here.
  Click(300, 240, 1, step);
  EXPECT_EQ(scene->frame.overlay, Overlay::SystemMenu);
  EXPECT_EQ(scene->frame.menuItems[2].lastResult, 0);
}

TEST_F(TitleTest, QuittingWritesNothing) {
  UseSlot(0, 2);
  OpenSlots();
  headless::Apply(headless::KeyDown, KEY_ESCAPE);
  step();
  headless::Apply(headless::KeyUp, KEY_ESCAPE);
  EXPECT_EQ(scene->frame.overlay, Overlay::QuitDialog);
  step();
  Click(370, 275, 1, step);
  EXPECT_EQ(lastResult, -1);
  Release();
  EXPECT_EQ(headless::LiveImages(), 0);
  EXPECT_TRUE(saves.empty());
  EXPECT_FALSE(shelltest::Exists("SAVE.SYS"));
}

TEST_F(TitleTest, EndAsksToQuitAndNoReturnsToStart) {
  OpenMenu();
  Click(400, 400, 1, step);
  EXPECT_EQ(scene->frame.overlay, Overlay::QuitDialog);
  TapKey(KEY_X, step);  // "no"
  EXPECT_EQ(scene->frame.overlay, Overlay::None);
  step();
  EXPECT_EQ(Pointer(), std::make_pair(427, 320));
  EXPECT_EQ(scene->page, TitleMenu);
}

}  // namespace

// The event scene: pictures by event, fades, hand-over and story progress.
#include <memory>
#include <string>
#include <vector>

#include "event_test_support.h"
#include "events/event_scene.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"

namespace {

class EventSceneTest : public EventKitTest {
 protected:
  // Every test starts from a fresh save, slot 0, stage 1 and scene 6, and overrides the globals it
  // needs.
  void SetUp() override {
    EventKitTest::SetUp();
    InitSave();
    currentSlot = 0;
    stageNo = 1;
    sceneId = 6;
  }

  // A scene for `event` with `text` as its script, run until its fade-in
  // is over (the text is loaded in that last fade-in frame).
  std::unique_ptr<EventScene> StartEvent(int32_t event, int32_t stage, const char* text) {
    // The script is written before set-up so the scene finds it for this event. eventNo and
    // stageNo are globals that the scene setup reads.
    WriteEventText(event, text);
    eventNo = event;
    stageNo = stage;
    auto scene = std::make_unique<EventScene>();
    SetUpEventScene(*scene);
    while (scene->eventState != EventRun) StepEventScene(*scene);
    return scene;
  }

  // Plays the whole scene for `event`; the number of frames it took.
  int PlayEvent(int32_t event) {
    eventNo = event;
    auto scene = std::make_unique<EventScene>();
    SetUpEventScene(*scene);
    int frames = 0;
    StepResult result = StepResult::Continue;
    // The 5000-frame cap turns a scene that never hands over into a failed expectation instead of
    // a hang. Releasing the scene keeps the live-image count checked later at zero.
    while (result == StepResult::Continue && frames < 5000) {
      result = StepEventScene(*scene);
      ++frames;
    }
    EXPECT_EQ(result, StepResult::HandedOver);
    ReleaseEventScene(*scene);
    return frames;
  }
};

// SelectEventPictures chooses, per event, the figure's picture directory, the files asked for in
// order, the text's y origin, the figure's starting alpha, the dark and second overlays, and the
// white flash's fade step. Event 5 types at y 40. Events 1, 4 and 5 start with the figure
// transparent, and event 37 flashes at step 1.
TEST_F(EventSceneTest, PicturesAndTextOriginByEvent) {
  struct Case {
    int32_t event;
    const char* dir;
    std::vector<std::string> loads;  // data paths asked for, in order
    int32_t textY;
    int32_t figureAlpha;
    uint8_t darkOn, overlay2On;
    int32_t whiteStep;
  };
  const Case cases[] = {
      {1, "KUVA\\CHAR\\ganth_bt", {"KUVA\\BG\\bg_s1_01.png", "KUVA\\CHAR\\ganth_bt_01.png"}, 300, 0, 0, 0, 128},
      {2, "KUVA\\CHAR\\dova_bt", {"KUVA\\BG\\bg_s2_01.png"}, 300, 255, 0, 0, 128},
      {3, "KUVA\\CHAR\\ribo_bt", {"KUVA\\BG\\bg_s3_01.png", "KUVA\\CHAR\\ribo_bt_01.png"}, 300, 255, 0, 0, 128},
      {4, "KUVA\\CHAR\\pirm_bt", {"KUVA\\BG\\bg_s4_01.png", "KUVA\\CHAR\\pirm_bt_01.png", "KUVA\\CHAR\\pirm_bt_06.png"}, 300, 0, 1, 0, 128},
      {5, "KUVA\\CHAR\\fel_bt", {"KUVA\\BG\\bg_s5_01.png", "KUVA\\CHAR\\fel_bt_01.png"}, 40, 0, 0, 0, 128},
      {6, "KUVA\\CHAR\\lumbe_bt", {"KUVA\\BG\\bg_ex_01.png"}, 300, 255, 0, 0, 128},
      {7, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\bg_over.png", "KUVA\\CHAR\\wena_ev_07.png"}, 300, 255, 0, 0, 128},
      {12, "KUVA\\CHAR\\dova_ev", {"KUVA\\BG\\bg_s2_02.png", "KUVA\\CHAR\\dova_ev_05.png"}, 300, 255, 0, 0, 128},
      {22, "KUVA\\CHAR\\dova_ev", {"KUVA\\BG\\bg_s2_02.png", "KUVA\\CHAR\\dova_ev_08.png"}, 300, 255, 0, 0, 128},
      {32, "KUVA\\CHAR\\dova_ev", {"KUVA\\BG\\bg_s2_02.png", "KUVA\\CHAR\\dova_ev_07.png"}, 300, 255, 0, 0, 128},
      {13, "KUVA\\CHAR\\ribo_ev", {"KUVA\\BG\\bg_s3_02.png", "KUVA\\CHAR\\ribo_ev_03.png"}, 300, 255, 0, 0, 128},
      {23, "KUVA\\CHAR\\ribo_ev", {"KUVA\\BG\\bg_s3_02.png", "KUVA\\CHAR\\ribo_ev_02.png"}, 300, 255, 0, 0, 128},
      {33, "KUVA\\CHAR\\ribo_ev", {"KUVA\\BG\\bg_s3_02.png", "KUVA\\CHAR\\ribo_ev_03.png"}, 300, 255, 0, 0, 128},
      {14, "KUVA\\CHAR\\pirm_ev", {"KUVA\\BG\\bg_s4_02.png", "KUVA\\CHAR\\pirm_ev_02.png"}, 300, 255, 0, 0, 128},
      {24, "KUVA\\CHAR\\pirm_ev", {"KUVA\\BG\\bg_s4_02.png", "KUVA\\CHAR\\pirm_ev_03.png"}, 300, 255, 0, 0, 128},
      {34, "KUVA\\CHAR\\pirm_ev", {"KUVA\\BG\\bg_s4_02.png", "KUVA\\CHAR\\pirm_ev_01.png"}, 300, 255, 0, 0, 128},
      {15, "KUVA\\CHAR\\fel_ev", {"KUVA\\BG\\bg_s5_02.png", "KUVA\\CHAR\\fel_ev_02.png"}, 300, 255, 0, 0, 128},
      {25, "KUVA\\CHAR\\fel_ev", {"KUVA\\BG\\bg_s5_02.png", "KUVA\\CHAR\\fel_ev_02.png"}, 300, 255, 0, 0, 128},
      {35, "KUVA\\CHAR\\fel_ev", {"KUVA\\BG\\bg_s5_02.png", "KUVA\\CHAR\\fel_ev_02.png"}, 300, 255, 0, 0, 128},
      {31, "KUVA\\CHAR\\ganth_ev", {"KUVA\\BG\\bg_s1_02.png", "KUVA\\CHAR\\ganth_ev_01.png"}, 300, 255, 0, 0, 128},
      {36, "KUVA\\CHAR\\lumbe_bt", {"KUVA\\BG\\bg_ex_01.png", "KUVA\\CHAR\\lumbe_bt_07.png", "KUVA\\CHAR\\lumbe_bt_08.png"}, 300, 255, 0, 1, 128},
      {37, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\bg_wena_03.png", "KUVA\\CHAR\\wena_ev_04.png"}, 300, 255, 0, 0, 1},
      {47, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\bg_wena_02.png", "KUVA\\CHAR\\wena_ev_01.png"}, 300, 255, 0, 0, 128},
      {57, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\bg_s5_01.png", "KUVA\\CHAR\\wena_ev_01.png"}, 300, 255, 0, 0, 128},
      {8, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\道中画面・背景B.png"}, 300, 255, 0, 0, 128},
      {67, "KUVA\\CHAR\\wena_ev", {"KUVA\\BG\\bg_wena_03.png"}, 300, 255, 0, 0, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    BgSprite background;
    InitBgSprite(background);
    EventText text;
    InitEventText(text);
    EventFigure figure;
    InitEventFigure(figure);
    // Fresh sprites and a cleared trace, so each case compares only this event's loads.
    headless::ClearTrace();
    SelectEventPictures(c.event, background, text, figure);
    EXPECT_STREQ(figure.sprite.dir, c.dir);
    EXPECT_EQ(MissingPaths(), c.loads);
    EXPECT_EQ(text.textX, 40);
    EXPECT_EQ(text.textY, c.textY);
    EXPECT_EQ(figure.sprite.alpha, c.figureAlpha);
    EXPECT_EQ(figure.darkOn, c.darkOn);
    EXPECT_EQ(figure.overlay2On, c.overlay2On);
    EXPECT_EQ(text.white.sprite.fadeStep, c.whiteStep);
    ReleaseSprite(background);
    ReleaseEventText(text);
    ReleaseEventFigure(figure);
  }
}

// Raising events set progress to the stage but never below its current value. Events 47, 57, 7,
// 67, 8 and the events that lead to scene 5 leave it alone. Events 15, 25 and 35 hand over with
// eventNo 57, and the rest keep their own number. The next scene is 5 for events 1, 5 and 6; 4 for
// 12 to 35 and 31; 2 for 36, 37 and 47; 8 for 57; and 1 for 7, 67 and 8.
TEST_F(EventSceneTest, HandOverAndStoryProgress) {
  struct Case {
    int32_t event;
    int32_t stage;
    int32_t progressBefore;
    int32_t progressAfter;
    int32_t nextScene;
    int32_t nextEvent;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 5, 1},     {5, 5, 4, 4, 5, 5},     {6, 6, 5, 5, 5, 6},
      {31, 1, 0, 1, 4, 31},   {12, 2, 1, 2, 4, 12},   {22, 2, 1, 2, 4, 22},
      {33, 3, 2, 3, 4, 33},   {14, 4, 3, 4, 4, 14},   {24, 4, 3, 4, 4, 24},
      {12, 2, 4, 4, 4, 12},   // a replay of an earlier stage never lowers progress
      {15, 5, 4, 5, 4, 57},   {25, 5, 4, 5, 4, 57},   {35, 5, 6, 6, 4, 57},
      {36, 6, 5, 6, 2, 36},   {37, 7, 6, 7, 2, 37},   {47, 7, 6, 6, 2, 47},
      {57, 6, 5, 5, 8, 57},   {7, 3, 2, 2, 1, 7},     {67, 7, 6, 6, 1, 67},
      {8, 1, 0, 0, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    SaveData.progress[0] = c.progressBefore;
    stageNo = c.stage;
    sceneId = 6;
    PlayEvent(c.event);
    EXPECT_EQ(sceneId, c.nextScene);
    EXPECT_EQ(eventNo, c.nextEvent);
    EXPECT_EQ(SaveData.progress[0], c.progressAfter);
  }
  // Every scene played and released leaves no image alive.
  EXPECT_EQ(headless::LiveImages(), 0);
}

// With slot 5, the scene still hands over to scene 4, as event 12 does from slot 0, and shows the
// "Save Num Over" message box first.
TEST_F(EventSceneTest, BadSlotStillHandsOver) {
  currentSlot = 5;
  stageNo = 2;
  PlayEvent(12);
  EXPECT_EQ(sceneId, 4);
  EXPECT_FALSE(headless::MessageBoxes().empty());
  EXPECT_EQ(headless::MessageBoxes().front(), "Save Num Over");
}

TEST_F(EventSceneTest, FadeLengths) {
  // A missing text plays as an empty event: 64 frames of fade-in, two
  // frames of the player, the fade-out, and the frame that hands over.
  EXPECT_EQ(PlayEvent(3), 64 + 1 + 64 + 1);
  // From event 10 on the closing fade moves by 1 a frame.
  EXPECT_EQ(PlayEvent(12), 64 + 1 + 255 + 1);
  // Event 47 fades in at the normal pace; every curtain move after that is slow.
  EXPECT_EQ(PlayEvent(47), 64 + 1 + 255 + 1);
  // The curtain commands in "@bo@bc" add two more curtain moves at the event's pace, plus three
  // frames: 513 frames for event 47 at 255 per move, and 131 frames for event 3 at 64.
  WriteEventText(47, "@bo@bc");
  EXPECT_EQ(PlayEvent(47), 64 + 1 + 255 + 1 + 255 + 2 + 255 + 1);
  WriteEventText(3, "@bo@bc");
  EXPECT_EQ(PlayEvent(3), 64 + 1 + 64 + 1 + 64 + 2 + 64 + 1);
}

// Event 37's white sprite fades at step 1, so the white-in started by "@ho" lasts 255 frames
// before full alpha.
TEST_F(EventSceneTest, Event37FlashesSlowly) {
  auto scene = StartEvent(37, 7, "@ho");
  StepEventScene(*scene);  // the white-in starts
  ASSERT_EQ(scene->text.script.state, ScriptWhiteIn);
  int frames = 0;
  while (scene->text.script.state == ScriptWhiteIn && frames < 1000) {
    StepEventScene(*scene);
    ++frames;
  }
  EXPECT_EQ(frames, 255);
  EXPECT_EQ(scene->text.white.sprite.alpha, 255);
  ReleaseEventScene(*scene);
}

// Event 4 starts with the figure transparent and its darkening layer on. After "@fi" and 129
// steps, the single alpha shared by the figure, its overlays and the darkening is 255, and the
// script runs again.
TEST_F(EventSceneTest, Event4DarkeningFadesInWithTheFigure) {
  auto scene = StartEvent(4, 4, "@fi");
  EXPECT_EQ(scene->figure.sprite.alpha, 0);
  EXPECT_EQ(scene->figure.darkOn, 1);
  for (int i = 0; i < 129; ++i) StepEventScene(*scene);
  // One alpha for the figure, its overlays and its darkening layer.
  EXPECT_EQ(scene->figure.sprite.alpha, 255);
  EXPECT_EQ(scene->text.script.state, ScriptRun);
  ReleaseEventScene(*scene);
}

// While the overlay is SystemMenu, steps leave the curtain's alpha unchanged during the fade-in,
// and the script position unchanged during the run. Clearing the overlay lets both continue.
TEST_F(EventSceneTest, OpenMenuFreezesTheFadeAndTheText) {
  WriteEventText(3, "ABCDEFGH");
  eventNo = 3;
  auto scene = std::make_unique<EventScene>();
  SetUpEventScene(*scene);
  for (int i = 0; i < 10; ++i) StepEventScene(*scene);
  const int32_t alpha = scene->curtain.sprite.alpha;
  scene->frame.overlay = Overlay::SystemMenu;
  for (int i = 0; i < 20; ++i) StepEventScene(*scene);
  EXPECT_EQ(scene->curtain.sprite.alpha, alpha);
  scene->frame.overlay = Overlay::None;
  while (scene->eventState != EventRun) StepEventScene(*scene);
  StepEventScene(*scene);
  StepEventScene(*scene);
  const int32_t pos = scene->text.script.pos;
  scene->frame.overlay = Overlay::SystemMenu;
  for (int i = 0; i < 20; ++i) StepEventScene(*scene);
  EXPECT_EQ(scene->text.script.pos, pos);
  ReleaseEventScene(*scene);
}

TEST_F(EventSceneTest, TextIsTypedAtTheEventsOrigin) {
  // A font from CreateFont(28, 9, 3, 3) is placed in slot 7 for the typed text, and deleted and
  // zeroed after both events.
  fontHandle[7] = CreateFont(28, 9, 3, 3);
  for (int32_t event : {3, 5}) {
    SCOPED_TRACE(event);
    // A full-width block, typed white.
    WriteEventText(event, "■@@");
    eventNo = event;
    auto scene = std::make_unique<EventScene>();
    SetUpEventScene(*scene);
    while (scene->text.balloon.showArrow == 0) StepEventScene(*scene);
    StepEventScene(*scene);  // typed in the last frame, drawn in this one
    // The glyph must land in the 33-row band from the event's text y (40 for event 5, 300 for
    // event 3), within columns 40 to 67.
    const int top = event == 5 ? 40 : 300;
    int whiteInside = 0;
    int whiteAbove = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 40; x < 68; ++x) {
        // Only pixels whose low 24 bits are all set count as white, whatever the top byte holds.
        if ((headless::Pixel(x, y) & 0xffffff) != 0xffffff) continue;
        if (y >= top && y < top + 33) ++whiteInside;
        else ++whiteAbove;
      }
    }
    // Over 200 white pixels in the band show the glyph was drawn there. None elsewhere in those
    // columns shows it appeared at no other origin.
    EXPECT_GT(whiteInside, 200);
    EXPECT_EQ(whiteAbove, 0);
    ReleaseEventScene(*scene);
  }
  DeleteFont(fontHandle[7]);
  fontHandle[7] = 0;
}

}  // namespace

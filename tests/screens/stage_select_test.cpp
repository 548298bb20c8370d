/*
 * Drives the stage-map scene frame by frame in the story, free, EX and final hub modes. The scene
 * is not entered at SetUp. Each test sets the save data or slot, then picks a mode with
 * Enter(mode), which also records the frame from which EffectFrames counts. EffectFrames reads the
 * headless trace to find the step at which each numbered sound last started. Missing lists the
 * picture paths the kit could not find, which shows which stage and point pictures a mode asked
 * for. Tests check frame counts, effect timings, the marker's point, and the globals handed to the
 * next scene.
 */
#include <algorithm>
#include <map>
#include <memory>

#include "screens/screen_test_support.h"
#include "screens/stage_select.h"

namespace {

// EnterAtStart is false, so each test can set hubMode and the save data before SetUpStageSelect
// runs.
class StageSelectTest : public SceneTest<StageSelectScene, SceneId::StageMap, SetUpStageSelect,
                                         StepStageSelect, ReleaseStageSelect, false> {
 protected:
  // Frame number taken at Enter; EffectFrames counts from it.
  int base = 0;

  void SetUp() override {
    SceneTest::SetUp();
    // Lives of 1 and eventNo of 99 act as markers. Tests check that the scene restores lives to 3,
    // and that eventNo changes only in the modes that choose an event.
    lives = 1;
    eventNo = 99;
    stageNo = 0;
    roundNo = 0;
  }
  // hubMode is set before the record is set up; base is then taken from the frame counter.
  void Enter(int32_t mode) {
    hubMode = mode;
    SceneTest::Enter();
    base = headless::FrameNumber();
  }
  // Frame (1 = the first step) at which each effect last started.
  std::map<int, int> EffectFrames() const {
    std::map<int, int> out;
    for (const auto& e : headless::Trace()) {
      if (e.kind != kit::TraceKind::SoundStart) continue;
      // The digits after "se" give the effect number. A later start overwrites an earlier one. A
      // start whose trace frame equals base reports 1.
      const size_t at = e.path.find("se");
      if (at != std::string::npos) out[atoi(e.path.c_str() + at + 2)] = e.frame - base + 1;
    }
    return out;
  }
  // Paths the kit logged as not found, in trace order.
  static std::vector<std::string> Missing() {
    std::vector<std::string> out;
    for (const auto& e : headless::Trace()) {
      if (e.kind == kit::TraceKind::Missing) out.push_back(e.path);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // Sets the point and moves the sprite at once through PlaceMarker, so the marker jumps there
  // without walking.
  void PutMarkerOn(int32_t point) {
    scene->marker.point = point;
    PlaceMarker(scene->marker, point);
  }
};

TEST_F(StageSelectTest, StoryWalksToTheNextPointZoomsAndStartsItsFirstMatch) {
  // For progress 0 and 2, the marker begins on the progress point and walks on to the next one.
  for (int progress : {0, 2}) {
    SCOPED_TRACE(progress);
    SaveData.progress[0] = progress;
    headless::ClearTrace();
    // Renew releases the previous record, so each pass starts from a fresh scene.
    Renew();
    Enter(HubMode::Story);
    char name[64];
    // No pictures are written, so every load shows up as missing. For progress 2, the scene asks
    // for 02stage.png and 03point.png.
    snprintf(name, sizeof name, "KUVA\\BG\\%02dstage.png", progress);
    EXPECT_TRUE(Has(Missing(), name));
    snprintf(name, sizeof name, "KUVA\\BG\\%02dpoint.png", progress + 1);
    EXPECT_TRUE(Has(Missing(), name));
    EXPECT_EQ(scene->highlight.sprite.alpha, 0);
    EXPECT_EQ(lives, 3);

    // The 64-frame fade-in, then 63 frames of the highlight.
    RunFrames(step, 64 + 63);
    EXPECT_EQ(scene->step, MapHighlight);  // the highlight fades in after the cover
    EXPECT_EQ(scene->marker.point, progress);
    // What remains: the frame that finishes the highlight, 10 frames of walk, 120 of wait, 64 of
    // zoom and the leaving frame, 196 in all.
    EXPECT_EQ(RunFrames(step, 1000), 1 + 10 + 120 + 64 + 1);
    EXPECT_EQ(lastResult, 1);
    const std::map<int, int> at = EffectFrames();
    EXPECT_EQ(at.at(13), 128);            // the walk starts as the highlight is full
    EXPECT_EQ(at.at(14), 128 + 10 + 120);  // 5 + 5 frames of walk, 120 of wait
    // Effect 24 belongs to the slow zoom to the last point, so it must not start here.
    EXPECT_EQ(at.count(24), 0u);
    EXPECT_EQ(scene->marker.point, progress + 1);
    EXPECT_EQ(scene->marker.sprite.x, kMapPointX[progress + 1]);
    EXPECT_EQ(scene->marker.sprite.y, kMapPointY[progress + 1]);
    // The pictures zoomed around the marker for 64 frames.
    EXPECT_EQ(scene->map.sprite.pivotX, kMapPointX[progress + 1]);
    EXPECT_EQ(scene->map.sprite.y, kMapPointY[progress + 1]);
    // After 64 zoom frames the scale is 7.4, which matches a rise of 0.1 per frame.
    EXPECT_NEAR(scene->map.sprite.scale, 1.0 + 6.4, 1e-9);
    EXPECT_EQ(sceneId, 5);
    EXPECT_EQ(stageNo, progress + 1);
    EXPECT_EQ(roundNo, 1);
    // Moving from story mode to stages 1 to 5 leaves eventNo at its marker.
    EXPECT_EQ(eventNo, 99);
    EXPECT_EQ(lives, 3);
    Release();
    // Releasing the scene frees every picture it loaded.
    EXPECT_EQ(headless::LiveImages(), 0);
  }
}

TEST_F(StageSelectTest, StoryAtProgressFiveGoesToTheLastPointSlowlyAndToItsEvent) {
  SaveData.progress[0] = 5;
  Enter(HubMode::Story);
  // From progress 5 the zoom lasts 255 frames instead of 64, so the total is 128 + 10 + 120 + 255
  // + 1 = 514.
  EXPECT_EQ(RunFrames(step, 2000), 128 + 10 + 120 + 255 + 1);
  const std::map<int, int> at = EffectFrames();
  EXPECT_EQ(at.at(24), 128 + 10 + 120);
  EXPECT_EQ(at.count(14), 0u);
  EXPECT_EQ(scene->marker.point, 6);
  EXPECT_EQ(sceneId, 6);
  EXPECT_EQ(eventNo, 57);
  EXPECT_EQ(stageNo, 6);
  EXPECT_EQ(roundNo, 1);
}

TEST_F(StageSelectTest, OutOfRangeSlotShowsSaveNumOverAndStartsAtPointZero) {
  // Slot 3 is outside what the scene accepts. It shows the box and starts as if progress were 0.
  currentSlot = 3;
  Enter(HubMode::Story);
  EXPECT_EQ(Boxes(), std::vector<std::string>({"Save Num Over"}));
  EXPECT_EQ(scene->marker.point, 0);
  EXPECT_EQ(scene->marker.sprite.x, kMapPointX[0]);
  RunFrames(step, 1000);
  EXPECT_EQ(stageNo, 1);
  EXPECT_EQ(sceneId, 5);
}

TEST_F(StageSelectTest, MarkerKeysFollowThePath) {
  Enter(HubMode::Free);
  struct Case {
    int32_t point;
    int32_t* back;     // held field of the back key, null for none
    int32_t* forward;  // held field of the forward key, null for none
  };
  // From each point, the back key leads to point - 1 and the forward key to point + 1. On point 3,
  // right goes back to 2 and left goes on to 4.
  const Case cases[] = {
      {0, nullptr, &Input.downHeld},          {1, &Input.upHeld, &Input.downHeld},
      {2, &Input.upHeld, &Input.leftHeld},    {3, &Input.rightHeld, &Input.leftHeld},
      {4, &Input.rightHeld, &Input.upHeld},   {5, &Input.downHeld, &Input.leftHeld},
      {6, &Input.rightHeld, nullptr},
  };
  int32_t* const all[] = {&Input.upHeld, &Input.downHeld, &Input.leftHeld, &Input.rightHeld};
  // Puts the marker still on a point and holds only the given fields. It returns StepMarker's
  // result: the target point when a walk starts, -1 when nothing moves.
  auto tryKeys = [&](int32_t point, std::initializer_list<int32_t*> held) {
    MapMarker& m = scene->marker;
    m.point = point;
    m.moveState = MarkerStill;
    for (int32_t* f : all) *f = 0;
    for (int32_t* f : held) *f = 1;
    return StepMarker(HubMode::Free, m);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    if (c.back) {
      EXPECT_EQ(tryKeys(c.point, {c.back}), c.point - 1);
    }
    if (c.forward) {
      EXPECT_EQ(tryKeys(c.point, {c.forward}), c.point + 1);
    }
    if (c.back && c.forward) {
      // With both keys held, the back key wins.
      EXPECT_EQ(tryKeys(c.point, {c.back, c.forward}), c.point - 1);
    }
    for (int32_t* other : all) {
      if (other != c.back && other != c.forward) {
        // Any other direction leaves the marker where it is.
        EXPECT_EQ(tryKeys(c.point, {other}), -1);
      }
    }
  }
  // The held fields are globals, so they are cleared for the tests that follow.
  for (int32_t* f : all) *f = 0;
}

TEST_F(StageSelectTest, MarkerWalkFadesOutJumpsAndFadesIn) {
  Enter(HubMode::Free);
  MapMarker& m = scene->marker;
  Input.downHeld = 1;
  headless::ClearTrace();
  // A result of 1 means the marker is walking.
  EXPECT_EQ(StepMarker(HubMode::Free, m), 1);
  Input.downHeld = 0;
  EXPECT_EQ(EffectsStarted(), std::vector<int>({13}));
  // Four more frames of fading out at the old point; the fifth, below, jumps the sprite to point 1
  // at alpha 0.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(StepMarker(HubMode::Free, m), 1);
  EXPECT_EQ(m.sprite.x, kMapPointX[0]);  // still at the old point, faded out
  EXPECT_EQ(StepMarker(HubMode::Free, m), 1);
  EXPECT_EQ(m.sprite.alpha, 0);
  EXPECT_EQ(m.sprite.x, kMapPointX[1]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(StepMarker(HubMode::Free, m), 1);
  // After four frames of fading in, the next step finds the marker still, returns -1, and shows it
  // fully opaque.
  EXPECT_EQ(StepMarker(HubMode::Free, m), -1);
  EXPECT_EQ(m.sprite.alpha, 255);
  // Story, EX and final maps never walk by the keys.
  Input.downHeld = 1;
  for (int32_t mode : {HubMode::Story, HubMode::Ex, HubMode::Final}) EXPECT_EQ(StepMarker(mode, m), -1);
  Input.downHeld = 0;
}

TEST_F(StageSelectTest, FreeModeDecideOnPointsOneToFiveLeadsToTheEventThenTheOpponent) {
  Enter(HubMode::Free);
  // The 64-frame fade-in and one frame of the walk step.
  RunFrames(step, 65);
  ASSERT_EQ(scene->step, MapWalk);
  for (int32_t point : {0, 6}) {  // no stage to pick there
    PutMarkerOn(point);
    TapKey(KEY_Z, step);
    // Five frames, within which a zoom would already have begun had Z picked a stage.
    RunFrames(step, 5);
    EXPECT_EQ(scene->step, MapWalk) << point;
  }
  PutMarkerOn(3);
  headless::ClearTrace();
  TapKey(KEY_Z, step);
  EXPECT_TRUE(Has(Missing(), "KUVA\\BG\\03point.png"));
  // 64 zoom frames, then the leaving frame.
  EXPECT_EQ(RunFrames(step, 1000), 64 + 1);
  EXPECT_EQ(EffectsStarted(), std::vector<int>({14}));
  EXPECT_EQ(sceneId, 6);
  EXPECT_EQ(eventNo, 3);
  EXPECT_EQ(stageNo, 3);
  EXPECT_EQ(roundNo, 4);
  EXPECT_EQ(lives, 3);
}

TEST_F(StageSelectTest, FreeModeCancelAtAnyStepFadesBackToTheHub) {
  // Frames run before X: the fade-in, the walk, and the zoom after Z on point 2.
  for (int before : {10, 70, -20}) {
    SCOPED_TRACE(before);
    Renew();
    Enter(HubMode::Free);
    if (before > 0) {
      RunFrames(step, before);
    } else {
      RunFrames(step, 65);
      PutMarkerOn(2);
      TapKey(KEY_Z, step);
      // A negative value means Z on point 2, then that many frames of zoom; -20 gives 20.
      RunFrames(step, -before);
      ASSERT_EQ(scene->step, MapZoom);
    }
    const int32_t alpha = scene->frame.fade.sprite.alpha;
    TapKey(KEY_X, step);
    EXPECT_EQ(scene->step, MapHubFade);
    const int left = RunFrames(step, 1000);
    // The cover goes on darkening from where it stood (4 a frame), then one
    // frame leaves; the tap took two of those frames.
    EXPECT_EQ(left, (254 - alpha) / 4) << alpha;
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(sceneId, 3);
  }
}

TEST_F(StageSelectTest, StoryModeIgnoresCancel) {
  Enter(HubMode::Story);
  RunFrames(step, 70);
  TapKey(KEY_X, step);
  EXPECT_EQ(scene->step, MapHighlight);
  EXPECT_EQ(Input.cancelPressed, 0);
}

TEST_F(StageSelectTest, ExAndFinalStartTheirStageWhereverTheMarkerStands) {
  struct Case {
    int32_t mode;
    int32_t markerOn;  // -1: where the mode puts it
    const char* highlight;
    int effect, zoomFrames;
    int32_t stage, event, scene;
  };
  // EX always gives stage 6, event 6 and scene 6. Final gives stage 7, scene 5 and leaves eventNo
  // at 99. With the marker where final puts it, it plays effect 24 and zooms for 255 frames; moved
  // to another point, it plays effect 14 and zooms for 64.
  const Case cases[] = {
      {HubMode::Ex, -1, "KUVA\\BG\\00point.png", 14, 64, 6, 6, 6},
      {HubMode::Ex, 4, "KUVA\\BG\\00point.png", 14, 64, 6, 6, 6},
      {HubMode::Final, -1, "KUVA\\BG\\06point.png", 24, 255, 7, 99, 5},
      {HubMode::Final, 2, "KUVA\\BG\\06point.png", 14, 64, 7, 99, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " on " << c.markerOn);
    Renew();
    lives = 1;
    eventNo = 99;
    headless::ClearTrace();
    Enter(c.mode);
    EXPECT_TRUE(Has(Missing(), c.highlight));
    if (c.markerOn >= 0) PutMarkerOn(c.markerOn);
    Input.downHeld = 1;  // held arrows do not move the marker in these modes
    // Fade-in, two single frames, 120 of wait, the zoom, and the leaving frame. For final from its
    // own point, 64 + 1 + 1 + 120 + 255 + 1 = 442.
    EXPECT_EQ(RunFrames(step, 1000), 64 + 1 + 1 + 120 + c.zoomFrames + 1);
    EXPECT_EQ(EffectFrames().at(c.effect), 64 + 1 + 1 + 120);
    EXPECT_EQ(stageNo, c.stage);
    EXPECT_EQ(roundNo, 1);
    EXPECT_EQ(eventNo, c.event);
    EXPECT_EQ(sceneId, c.scene);
    EXPECT_EQ(lives, 3);
  }
}

TEST_F(StageSelectTest, SystemMenuReturnToTitleFadesOutToTheTitle) {
  Enter(HubMode::Free);
  RunFrames(step, 70);
  TapKey(KEY_RETURN, step);  // the menu opens on the next frame
  ASSERT_EQ(scene->frame.overlay, Overlay::SystemMenu);
  const int32_t stepBefore = scene->step;
  Click(300, 240, 1, step);  // " タイトルに戻る"
  ASSERT_EQ(scene->frame.overlay, Overlay::TitleDialog);
  EXPECT_EQ(scene->step, stepBefore);  // frozen behind the menu
  // One plain frame between the two clicks.
  step();
  Click(370, 275, 1, step);  // "yes"
  // "Yes" starts the fade to the title, which ends by handing over scene 2.
  EXPECT_EQ(scene->step, MapTitleFade);
  RunFrames(step, 1000);
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(sceneId, 2);
}

}  // namespace

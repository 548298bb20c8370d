// Shared by the front-end screen tests: the shell's scratch-directory fixture
// with the shared fonts, the sound effects and a count of save-file writes,
// and helpers that drive a scene one frame at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "state/game_state.h"
#include "ui/shell_test_env.h"

class ScreenTest : public shelltest::ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `step` (0 = go on) up to `limit` frames; returns the number of
  // frames run and leaves the last result in `lastResult`.
  int RunFrames(const std::function<int32_t()>& step, int limit);
  // Key down for one frame, then one frame with it up; the press edge falls
  // into the first. Returns the first nonzero result.
  int32_t TapKey(int key, const std::function<int32_t()>& step);
  // Left (1) or right (2) button pressed in one frame, released at (x, y) in
  // the next, which is the frame of the click.
  int32_t Click(int x, int y, int button, const std::function<int32_t()>& step);

  // Small one-colour pictures at these data paths ('/' separated, ASCII), so
  // that loads succeed and leaks show in headless::LiveImages().
  void WritePictures(std::initializer_list<const char*> paths);

  // Slot arguments of the save-file writes since SetUp.
  static std::vector<int32_t> saves;
  int32_t lastResult = 0;
};

// One scene's record driven frame by frame: `sceneId` is `Id` from SetUp on;
// Enter() sets the record up (SetUp does when EnterAtStart), and TearDown
// releases it unless the last step returned nonzero (the step released it
// then).
template <typename Scene, SceneId Id, void (*SetUpScene)(Scene&), int32_t (*StepScene)(Scene&),
          void (*ReleaseScene)(Scene&), bool EnterAtStart>
class SceneTest : public ScreenTest {
 protected:
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  std::function<int32_t()> step = [this] { return StepScene(*scene); };

  void SetUp() override {
    ScreenTest::SetUp();
    EnterScene(Id);
    if (EnterAtStart) Enter();
  }
  void TearDown() override {
    if (lastResult == 0) ReleaseScene(*scene);
    ScreenTest::TearDown();
  }
  void Enter() { SetUpScene(*scene); }
};

// True when the frame holds a pixel other than black in rows [top, bottom).
bool AnyLitPixelInRows(int top, int bottom);

// Shared by the front-end screen tests: the shell's scratch-directory fixture
// with the shared fonts, the sound effects and a count of save-file writes,
// and helpers that drive a scene one frame at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "state/game_state.h"
#include "ui/frame.h"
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
// releases it. `step` gives the step's result as its number (0 go on, 1
// handed over, -1 quit).
template <typename Scene, SceneId Id, void (*SetUpScene)(Scene&), StepResult (*StepScene)(Scene&),
          void (*ReleaseScene)(Scene&), bool EnterAtStart>
class SceneTest : public ScreenTest {
 protected:
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  std::function<int32_t()> step = [this] { return static_cast<int32_t>(StepScene(*scene)); };

  void SetUp() override {
    ScreenTest::SetUp();
    EnterScene(Id);
    if (EnterAtStart) Enter();
  }
  void TearDown() override {
    if (entered_) ReleaseScene(*scene);
    ScreenTest::TearDown();
  }
  void Enter() {
    SetUpScene(*scene);
    entered_ = true;
  }
  // What the scene runner does once the scene is done.
  void Release() {
    ReleaseScene(*scene);
    entered_ = false;
  }
  // A fresh record for the next case of a table (the last one released).
  void Renew() {
    if (entered_) Release();
    scene = std::make_unique<Scene>();
    lastResult = 0;
  }

 private:
  bool entered_ = false;
};

// True when the frame holds a pixel other than black in rows [top, bottom).
bool AnyLitPixelInRows(int top, int bottom);

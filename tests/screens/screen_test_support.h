// Shared by the front-end screen tests: the shell's scratch-directory fixture
// with the shared fonts, the sound effects and a count of save-file writes,
// and helpers that drive a scene one frame at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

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

// True when the frame holds a pixel other than black in rows [top, bottom).
bool AnyLitPixelInRows(int top, int bottom);

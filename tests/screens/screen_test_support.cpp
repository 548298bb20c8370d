/*
 * Implements the ScreenTest fixture and its frame-driving helpers. SetUp builds on the shell
 * fixture: it starts the kit, the shared fonts and five effects, then clears the save log, the
 * scene id, the new-game flag and the trace. TearDown unhooks the save callback first. RunFrames,
 * TapKey and Click wrap calls of a step function with headless input events and keep its result in
 * lastResult.
 */
#include "screens/screen_test_support.h"

#include "ui/fonts.h"

std::vector<int32_t> ScreenTest::saves;

void ScreenTest::SetUp() {
  ShellTest::SetUp();
  StartKit();
  CreateSharedFonts();
  LoadEffects(5);
  saves.clear();
  // Each save-file write appends its slot, so a test can count the writes made since SetUp.
  onSaveWritten = [](int32_t slot) { saves.push_back(slot); };
  sceneId = 0;
  newGameFlag = 0;
  headless::ClearTrace();
}

void ScreenTest::TearDown() {
  // Unhooked before the shell tears down, so a save written during that teardown is not added to
  // the log.
  onSaveWritten = nullptr;
  ShellTest::TearDown();
}

void ScreenTest::WritePictures(std::initializer_list<const char*> paths) {
  for (const char* path : paths) shelltest::WriteFile(dir + "/" + path, shelltest::Bmp(4, 4, 0, 0, 0));
}

int ScreenTest::RunFrames(const std::function<int32_t()>& step, int limit) {
  int frames = 0;
  while (frames < limit) {
    ++frames;
    lastResult = step();
    if (lastResult != 0) break;
  }
  return frames;
}

int32_t ScreenTest::TapKey(int key, const std::function<int32_t()>& step) {
  headless::Apply(headless::KeyDown, key);
  lastResult = step();
  headless::Apply(headless::KeyUp, key);
  // A nonzero result on the press frame means the scene has already left, so no release frame is
  // stepped.
  if (lastResult != 0) return lastResult;
  // One frame with the key up, so that the next tap is a fresh press.
  const int32_t pressResult = lastResult;
  lastResult = step();
  return lastResult != 0 ? lastResult : pressResult;
}

int32_t ScreenTest::Click(int x, int y, int button, const std::function<int32_t()>& step) {
  headless::Apply(headless::MouseMove, x, y);
  headless::Apply(headless::MouseDown, button);
  lastResult = step();
  if (lastResult != 0) return lastResult;
  headless::Apply(headless::MouseUp, button);
  lastResult = step();
  return lastResult;
}

bool AnyLitPixelInRows(int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < 854; ++x) {
      // Only the low 24 bits are tested, so the top byte of the pixel never counts as lit.
      if ((headless::Pixel(x, y) & 0xFFFFFF) != 0) return true;
    }
  }
  return false;
}

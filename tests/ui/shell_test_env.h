// Shared by the shell's tests (save, ui, app): a scratch working directory,
// the headless kit started on it, and tiny data files written on the spot.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace shelltest {

using kittest::WriteFile;

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(f);
  return bytes;
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit BMP of one colour.
inline std::vector<uint8_t> Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
  const int row = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b = {'B', 'M'};
  Put32(b, 54 + row * h);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, row * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.push_back(bl);
      b.push_back(g);
      b.push_back(r);
    }
    for (int p = w * 3; p < row; ++p) b.push_back(0);
  }
  return b;
}

// Test fixture: a fresh scratch directory as the working directory and data
// root, the headless kit started at a fixed date, fresh shell globals.
class ShellTest : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    ASSERT_TRUE(scratch.Enter());
    dir = scratch.path();
    headless::Reset();
    kit::UseHeadlessDevice(true);
    kit::SetDataRoot(dir.c_str());
    kit::SetStartTime(KitDateTime{2026, 3, 4, 5, 6, 7});
    ResetInput();
    SaveData = SaveRecord{};
    for (int i = 0; i < 4; ++i) SaveData.keyBinding[i] = kDefaultKeyBinding[i];
    for (int i = 0; i < 24; ++i) {
      seHandle[i] = 0;
      seSkipOnce[i] = 0;
    }
    currentSlot = 0;
    sceneId = 5;
  }

  void TearDown() override {
    headless::Reset();
    scratch.Leave();
  }

  void StartKit() { ASSERT_EQ(KitInit(), 0); }

  // Writes the 24 effects (each lasting `frames`) and loads them.
  void LoadEffects(int frames = 30) {
    kittest::WriteEffects(dir, 100 * frames, 6000);
    LoadSoundEffects();
  }

  // Effect numbers started since the last ClearTrace, in order.
  static std::vector<int> EffectsStarted() {
    std::vector<int> out;
    for (const auto& e : headless::Trace()) {
      if (e.kind != kit::TraceKind::SoundStart) continue;
      const size_t at = e.path.find("se");
      if (at != std::string::npos) out.push_back(atoi(e.path.c_str() + at + 2));
    }
    return out;
  }

  // Message boxes shown, as the CP932 texts the game passed.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : headless::Trace()) {
      if (e.kind == kit::TraceKind::MessageBox) out.push_back(e.path);
    }
    return out;
  }

 private:
  kittest::ScratchDir scratch;
};

}  // namespace shelltest

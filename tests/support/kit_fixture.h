// A headless kit on a fresh data directory of its own, for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace kittest {

// A new empty directory under the system's temporary directory.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

// A fresh temporary directory made the working directory (where SAVE.SYS
// lands) until Leave, which returns to the previous one and removes it.
class ScratchDir {
 public:
  // False when no directory could be made or entered.
  bool Enter();
  void Leave();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// A file written whole at `path` (native), the folders leading to it made.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Files written under `root`; `relative` uses '/' (native, UTF-8).
void WriteBytes(const std::string& root, const std::string& relative, const std::vector<uint8_t>& bytes);
// The same for a data path as the game writes it ('\' or '/' between parts).
void WriteDataFile(const std::string& root, const std::string& path, const std::string& bytes);
// ARGB pixels (straight alpha), row by row.
void WritePng(const std::string& root, const std::string& relative, int width, int height,
              const std::vector<uint32_t>& argb);
// 16-bit mono PCM of `samples` samples at `rate` Hz.
void WriteWav(const std::string& root, const std::string& relative, int samples, int rate = 22050);
// The game's 24 sound effects, KUVA/SE/se01.wav .. se24.wav, each one
// WriteWav(samples, rate).
void WriteEffects(const std::string& root, int samples, int rate = 22050);

// Sound effects started so far, by number ("KUVA\\SE\\seNN.wav" is NN), in order.
std::vector<int> EffectsPlayed();

// Starts the headless kit with its data root in a fresh directory; ends it
// and removes the directory afterwards.
class HeadlessKit : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the kit (done by SetUp unless startKit is false).
  void Start();

  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) { WriteBytes(dataDir, relative, bytes); }
  void Png(const std::string& relative, int width, int height, const std::vector<uint32_t>& argb) {
    WritePng(dataDir, relative, width, height, argb);
  }
  void Wav(const std::string& relative, int samples, int rate = 22050) { WriteWav(dataDir, relative, samples, rate); }

  bool startKit = true;
  std::string dataDir;
};

}  // namespace kittest

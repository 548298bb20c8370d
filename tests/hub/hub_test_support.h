// Shared set-up of the hub tests: a headless kit over a temporary data folder
// (the working directory too, where SAVE.SYS lands) holding only what a test
// writes into it, the 24 effects as short WAVs, and a save with slot 0 in use.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hub/hub_scene.h"
#include "platform/kit.h"
#include "support/kit_fixture.h"

class HubKitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Restarts the kit with the clock at `when` (the save and data stay).
  void StartKit(const KitDateTime& when);

  void WriteDataFile(const std::string& path, const std::string& bytes);
  // "TOLE\MENU\event_<n>.txt".
  void WriteTalk(int n, const std::string& bytes);

  // The hub record, set up for slot 0 at `progress`; steps until the fade-in
  // is over (the arrival talk, missing unless written, has then been picked).
  HubScene& EnterHub(int32_t progress);
  // One frame; the StepHub result.
  int32_t Step();
  // Steps until `done` holds or `limit` frames have passed; false on timeout.
  template <typename Pred>
  bool StepUntil(Pred done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      lastResult_ = Step();
      if (lastResult_ != 0) return done();
    }
    return done();
  }
  // Steps while a talk is running (including the frame that ends it).
  void FinishTalk();

  void MoveTo(int x, int y);
  // Left button down for one frame, released the next: the click is
  // sampled in the second frame. Returns that frame's StepHub result.
  int32_t ClickAt(int x, int y);
  int32_t RightClick();
  // A key held for one frame and released: its press edge is in that frame.
  int32_t TapKey(int key);
  int32_t TapPad(int button);

  // Effect numbers started since the last ClearTrace, in order.
  static std::vector<int> EffectsPlayed();
  // Data paths that failed to load since the last ClearTrace.
  static std::vector<std::string> MissingPaths();
  // SAVE.SYS as written.
  std::vector<uint8_t> SaveFileBytes() const;

  std::unique_ptr<HubScene> hub_;
  bool hubSetUp_ = false;
  int32_t lastResult_ = 0;
  kittest::ScratchDir scratch_;
  std::string root_;  // scratch_.path()
};

// The real pointer position is (x, y).
void ExpectPointerAt(int x, int y);

// Seed whose first draws satisfy `accept` (searched from 1 upward).
template <typename Pred>
int FindSeed(Pred accept) {
  for (int seed = 1; seed < 2000000; ++seed) {
    SeedRandom(seed);
    if (accept()) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return 0;
}

/*
 * Runs the hub fixture: SetUp enters a scratch folder, writes the effects, starts the headless kit
 * and prepares a save with slot 0 in use. Input helpers queue headless mouse, key and pad events
 * and then step StepHub, keeping each result in lastResult_. hubSetUp_ records whether hub_ holds
 * a set-up scene; StartKit, EnterHub and TearDown all check it, so each set-up is released exactly
 * once.
 */
#include "hub_test_support.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace fs = std::filesystem;

void HubKitTest::SetUp() {
  ASSERT_TRUE(scratch_.Enter());
  // root_ has to be set before StartKit, which points the kit's data root at it.
  root_ = scratch_.path();
  kittest::WriteEffects(root_, 1470);  // 4 frames of sound each
  StartKit({2026, 3, 10, 12, 0, 0});
  InitSave();
  SaveData.slotUsed[0] = 1;
  // The globals that tests change are reset here and again in TearDown, so no test sees another's
  // values.
  currentSlot = 0;
  newGameFlag = 0;
  hubMode = 0;
  sceneId = 3;
}

void HubKitTest::StartKit(const KitDateTime& when) {
  // A set-up hub is released before the headless device is reset and marked as not set up, so
  // later calls do not release it again.
  if (hubSetUp_) {
    ReleaseHub(*hub_);
    hubSetUp_ = false;
  }
  headless::Reset();
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(root_.c_str());
  kit::SetStartTime(when);
  ASSERT_EQ(KitInit(), 0);
  ResetInput();
  LoadSoundEffects();
  headless::Apply(headless::MouseMove, 427, 470);  // off every item and zone
}

void HubKitTest::TearDown() {
  if (hubSetUp_) ReleaseHub(*hub_);
  KitEnd();
  headless::Reset();
  newGameFlag = 0;
  currentSlot = 0;
  scratch_.Leave();
}

void HubKitTest::WriteDataFile(const std::string& path, const std::string& bytes) {
  kittest::WriteDataFile(root_, path, bytes);
}

void HubKitTest::WriteTalk(int n, const std::string& bytes) {
  WriteDataFile("TOLE\\MENU\\event_" + std::to_string(n) + ".txt", bytes);
}

HubScene& HubKitTest::EnterHub(int32_t progress) {
  SaveData.progress[0] = progress;
  if (!hub_) hub_ = std::make_unique<HubScene>();
  if (hubSetUp_) ReleaseHub(*hub_);
  *hub_ = HubScene{};
  SetUpHub(*hub_);
  hubSetUp_ = true;
  // Uses the default limit of 400 frames; the EXPECT after it reports a fade-in that never ended.
  StepUntil([&] { return hub_->hubState == HubMenu; });
  EXPECT_EQ(hub_->hubState, HubMenu);
  return *hub_;
}

int32_t HubKitTest::Step() {
  lastResult_ = static_cast<int32_t>(StepHub(*hub_));
  return lastResult_;
}

void HubKitTest::FinishTalk() {
  // Limit of 2000 frames; a talk that outlasts it simply leaves talkNo non-zero.
  StepUntil([&] { return hub_->talkNo == 0; }, 2000);
}

void HubKitTest::MoveTo(int x, int y) { headless::Apply(headless::MouseMove, x, y); }

int32_t HubKitTest::ClickAt(int x, int y) {
  // The button goes down in one frame and is released before the next, so the click is sampled in
  // that second frame.
  MoveTo(x, y);
  headless::Apply(headless::MouseDown, 1);
  Step();
  headless::Apply(headless::MouseUp, 1);
  return Step();
}

int32_t HubKitTest::RightClick() {
  headless::Apply(headless::MouseDown, 2);
  Step();
  headless::Apply(headless::MouseUp, 2);
  return Step();
}

int32_t HubKitTest::TapKey(int key) {
  headless::Apply(headless::KeyDown, key);
  const int32_t r = Step();
  headless::Apply(headless::KeyUp, key);
  return r;
}

int32_t HubKitTest::TapPad(int button) {
  headless::Apply(headless::PadDown, headless::PadButtonMask(button));
  const int32_t r = Step();
  headless::Apply(headless::PadUp, headless::PadButtonMask(button));
  return r;
}

std::vector<int> HubKitTest::EffectsPlayed() { return kittest::EffectsPlayed(); }

std::vector<std::string> HubKitTest::MissingPaths() {
  std::vector<std::string> paths;
  // Keeps only the trace entries of kind Missing, in their order.
  for (const headless::TraceEntry& e : headless::Trace())
    if (e.kind == headless::TraceKind::Missing) paths.push_back(e.path);
  return paths;
}

std::vector<uint8_t> HubKitTest::SaveFileBytes() const {
  // A missing SAVE.SYS gives an empty vector.
  std::ifstream in(fs::path(root_) / "SAVE.SYS", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectPointerAt(int x, int y) {
  int px = 0, py = 0;
  // Reads the platform's pointer, not the hub's record, so a warp the scene made is what gets
  // checked.
  GetMousePosition(&px, &py);
  EXPECT_EQ(px, x);
  EXPECT_EQ(py, y);
}

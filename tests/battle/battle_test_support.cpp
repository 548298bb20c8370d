#include "battle_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/device/headless.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace fs = std::filesystem;

namespace {

std::string ShortWav() {
  // 16-bit mono PCM, 22050 Hz, 1470 samples: 4 frames of sound.
  const uint32_t samples = 1470, rate = 22050, dataBytes = samples * 2;
  std::string w;
  auto u32 = [&w](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&w](uint16_t v) {
    for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
  };
  w += "RIFF";
  u32(36 + dataBytes);
  w += "WAVE";
  w += "fmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

}  // namespace

void BattleKitTest::SetUp() {
  char tmpl[] = "/tmp/orbelle_battle_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  previousDir_ = fs::current_path().string();
  fs::current_path(root_);
  fs::create_directories(fs::path(root_) / "KUVA" / "SE");
  const std::string wav = ShortWav();
  for (int n = 1; n <= 24; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "se%02d.wav", n);
    std::ofstream(fs::path(root_) / "KUVA" / "SE" / name, std::ios::binary) << wav;
  }
  // Any bytes serve as music for the headless device.
  fs::create_directories(fs::path(root_) / "KUVA" / "BGM");
  for (const char* name : {"bgm03.mp3", "bgm07.mp3", "bgm08.mp3", "bgm09.mp3", "bgm10.mp3",
                           "bgm11.mp3", "bgm13.mp3"}) {
    std::ofstream(fs::path(root_) / "KUVA" / "BGM" / name, std::ios::binary) << "ID3";
  }
  headless::Reset();
  headless::Select(true);
  headless::SetDataRoot(root_.c_str());
  headless::SetStartTime({2026, 1, 1, 12, 0, 0});
  ASSERT_EQ(KitInit(), 0);
  ResetInput();
  LoadSoundEffects();
  InitSave();
  SaveData.slotUsed[0] = 1;
  currentSlot = 0;
  forcedMatchResult = 0;
  headless::Apply(headless::MouseMove, 427, 470);
}

void BattleKitTest::TearDown() {
  if (sceneSetUp_) ReleaseBattle(*scene_);
  EXPECT_EQ(headless::LiveImages(), 0);
  KitEnd();
  headless::Reset();
  currentSlot = 0;
  forcedMatchResult = 0;
  fs::current_path(previousDir_);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

BattleScene& BattleKitTest::Enter(int32_t stage, int32_t round, int32_t difficulty, int32_t lifeCount,
                                  int32_t seed) {
  if (sceneSetUp_) ReleaseBattle(*scene_);
  stageNo = stage;
  roundNo = round;
  lives = lifeCount;
  sceneId = 5;
  eventNo = 0;
  SaveData.difficulty[0] = difficulty;
  SeedRandom(seed);
  if (!scene_) scene_ = std::make_unique<BattleScene>();
  std::memset(scene_.get(), 0, sizeof(BattleScene));
  SetUpBattle(*scene_);
  sceneSetUp_ = true;
  return *scene_;
}

void BattleKitTest::RunToPlay() {
  StepUntil([&] { return scene_->matchState == MatchState::Play; }, 1000);
  ASSERT_EQ(scene_->matchState, MatchState::Play);
}

int32_t BattleKitTest::Step() {
  lastResult_ = StepBattle(*scene_);
  return lastResult_;
}

int32_t BattleKitTest::RunToExit(int limit) {
  for (int i = 0; i < limit; ++i) {
    if (Step() != 0) return lastResult_;
  }
  ADD_FAILURE() << "the round did not leave";
  return 0;
}

int32_t BattleKitTest::TapKey(int key) {
  headless::Apply(headless::KeyDown, key);
  const int32_t r = Step();
  headless::Apply(headless::KeyUp, key);
  return r;
}

void BattleKitTest::OpenMenu() {
  headless::Apply(headless::MouseDown, 2);
  Step();
  headless::Apply(headless::MouseUp, 2);
  Step();
  Step();
}

void BattleKitTest::ClickAt(int x, int y) {
  headless::Apply(headless::MouseMove, x, y);
  headless::Apply(headless::MouseDown, 1);
  Step();
  headless::Apply(headless::MouseUp, 1);
}

std::vector<int> BattleKitTest::EffectsPlayed() { return kittest::EffectsPlayed(); }

std::vector<std::string> BattleKitTest::MusicStarted() {
  std::vector<std::string> names;
  for (const headless::TraceEntry& e : headless::Trace())
    if (e.kind == headless::TraceKind::MusicStart) names.push_back(e.path);
  return names;
}

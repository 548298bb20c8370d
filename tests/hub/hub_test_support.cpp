#include "hub_test_support.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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
  auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  auto u16 = [&w](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  w += "RIFF"; u32(36 + dataBytes); w += "WAVE";
  w += "fmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  w += "data"; u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

}  // namespace

void HubKitTest::SetUp() {
  char tmpl[] = "/tmp/orbelle_hub_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  previousDir_ = fs::current_path().string();
  fs::current_path(root_);
  const std::string wav = ShortWav();
  for (int n = 1; n <= 24; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "KUVA\\SE\\se%02d.wav", n);
    WriteDataFile(name, wav);
  }
  StartKit({2026, 3, 10, 12, 0, 0});
  InitSave();
  SaveData.slotUsed[0] = 1;
  currentSlot = 0;
  newGameFlag = 0;
  hubMode = 0;
  sceneId = 3;
}

void HubKitTest::StartKit(const KitDateTime& when) {
  if (hubSetUp_) {
    ReleaseHub(*hub_);
    hubSetUp_ = false;
  }
  headless::Reset();
  headless::Select(true);
  headless::SetDataRoot(root_.c_str());
  headless::SetStartTime(when);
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
  fs::current_path(previousDir_);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void HubKitTest::WriteDataFile(const std::string& path, const std::string& bytes) {
  std::string native = path;
  for (char& c : native)
    if (c == '\\') c = '/';
  const fs::path full = fs::path(root_) / native;
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
  StepUntil([&] { return hub_->hubState == HubMenu; });
  EXPECT_EQ(hub_->hubState, HubMenu);
  return *hub_;
}

int32_t HubKitTest::Step() {
  lastResult_ = StepHub(*hub_);
  return lastResult_;
}

void HubKitTest::FinishTalk() {
  StepUntil([&] { return hub_->talkNo == 0; }, 2000);
}

void HubKitTest::MoveTo(int x, int y) { headless::Apply(headless::MouseMove, x, y); }

int32_t HubKitTest::ClickAt(int x, int y) {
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
  for (const headless::TraceEntry& e : headless::Trace())
    if (e.kind == headless::TraceKind::Missing) paths.push_back(e.path);
  return paths;
}

std::vector<uint8_t> HubKitTest::SaveFileBytes() const {
  std::ifstream in(fs::path(root_) / "SAVE.SYS", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectPointerAt(int x, int y) {
  int px = 0, py = 0;
  GetMousePosition(&px, &py);
  EXPECT_EQ(px, x);
  EXPECT_EQ(py, y);
}

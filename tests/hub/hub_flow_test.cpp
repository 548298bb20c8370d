// A whole stretch of play through the headless runner: a used slot from the
// title into the hub, the difficulty item to Hard, back to the title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "save/save_data.h"
#include "support/kit_fixture.h"
#include "support/run_command.h"

namespace fs = std::filesystem;

namespace {

// SAVE.SYS with slot 0 in use at progress 1, Normal, in `dir`.
void WriteUsedSlotSave(const fs::path& dir) {
  fs::create_directories(dir);
  SaveRecord save{};
  for (int i = 0; i < 4; ++i) save.keyBinding[i] = 16 << (i == 3 ? 8 : i);
  for (int i = 0; i < 3; ++i) {
    save.difficulty[i] = 1;
    save.savedAt[i] = {2025, 12, 31, 23, 0, 0};
  }
  save.slotUsed[0] = 1;
  save.progress[0] = 1;
  save.checksum = SaveChecksum(save);
  uint8_t bytes[kSaveFileSize];
  EncodeSave(save, bytes);
  std::ofstream(dir / "SAVE.SYS", std::ios::binary).write(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string Play(const fs::path& workdir, const fs::path& script, int frames) {
  return kittest::RunCommand(std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + workdir.string() +
                    " --start 2 --seed 5 --frames " + std::to_string(frames) + " --script " +
                    script.string()).out;
}

TEST(HubFlow, UsedSlotToHardAndBackToTitle) {
  const fs::path dir = kittest::MakeTempDir();
  ASSERT_FALSE(dir.empty());

  // START and slot 0 by key; in the hub, clicks that read the talks on and
  // alternately pick the difficulty item and "Hard" (each harmless where the
  // other is meant), then clicks that pick the title item and answer yes.
  std::ofstream script(dir / "flow.txt");
  script << "140 tap Z\n150 tap Z\n";
  int f = 300;
  for (; f < 1500; f += 20) script << f << " click 130 180\n" << f + 10 << " click 347 290\n";
  for (; f < 2600; f += 20) script << f << " click 130 280\n" << f + 10 << " click 370 270\n";
  script.close();

  // The clicks go on after the title is back; a first run finds the frame
  // it comes back at, and the second, identical run stops a second later.
  WriteUsedSlotSave(dir / "probe");
  const std::string probe = Play(dir / "probe", dir / "flow.txt", 2800);
  const size_t hub = probe.find(" scene 3 ");
  ASSERT_NE(hub, std::string::npos) << probe;
  const size_t back = probe.rfind("frame ", probe.find(" scene 2 ", hub));
  ASSERT_NE(probe.find(" scene 2 ", hub), std::string::npos) << probe;
  const int titleFrame = std::stoi(probe.substr(back + 6));

  WriteUsedSlotSave(dir / "run");
  const std::string out = Play(dir / "run", dir / "flow.txt", titleFrame + 60);
  EXPECT_NE(out.find("scenes 2,3,2\n"), std::string::npos) << out;

  std::ifstream in(dir / "run" / "SAVE.SYS", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), kSaveFileSize);
  SaveRecord after{};
  DecodeSave(reinterpret_cast<const uint8_t*>(file.data()), after);
  EXPECT_EQ(after.difficulty[0], 2);
  EXPECT_EQ(after.difficulty[1], 1);
  EXPECT_EQ(after.savedAt[0].year, 2026);  // stamped by the hub's saves
  EXPECT_EQ(after.checksum, SaveChecksum(after));

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

// The player's own files through orbelle-play, as the installed game keeps
// them (--keep-settings): what was read in one run is skipped in the next,
// a line never read stops the skip, and SAVE.SYS comes out byte for byte
// the same with or without them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_command.h"
#include "ui/shell_test_env.h"

namespace {

using shelltest::ReadFile;
using shelltest::WriteFile;

class KeepSettingsTest : public shelltest::ShellTest {
 protected:
  kittest::CommandResult Play(const std::string& work, const std::string& args, const std::string& script) {
    const std::string path = dir + "/" + work + ".play";
    WriteFile(path, std::vector<uint8_t>(script.begin(), script.end()));
    return kittest::RunCommand(std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + dir + "/" + work +
                               " --start 6 --set event=12 --set stage=2 --frame-digest " + args + " --script " +
                               path + " 2>&1");
  }
  // The frame the stage map came up at after the event, -1 when it did not.
  static int MapFrame(const std::string& out) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("frame ([0-9]+) scene 4 "))) return -1;
    return std::stoi(m[1]);
  }
};

// Event 12 read on with the decide key every 8 frames.
const char kRead[] = "0-5000/8 tap Z\n";
// Only the skip key held.
const char kSkip[] = "0 press Ctrl\n";

TEST_F(KeepSettingsTest, ReadLinesAreSkippedInTheNextRunAndUnreadOnesStopTheSkip) {
  const auto read = Play("kept", "--keep-settings --frames 5000", kRead);
  ASSERT_EQ(read.status, 0) << read.out;
  const int readAt = MapFrame(read.out);
  ASSERT_GT(readAt, 0) << read.out;
  EXPECT_GT(ReadFile(dir + "/kept/read-lines.txt").size(), 30u);

  // The next run skips the whole event by the key alone, several times as
  // fast as reading it.
  const auto skipped = Play("kept", "--keep-settings --frames 5000", kSkip);
  const int skippedAt = MapFrame(skipped.out);
  ASSERT_GT(skippedAt, 0) << skipped.out;
  EXPECT_LT(skippedAt * 2, readAt);

  // Where nothing was read, the skip key stops at the first line.
  const auto fresh = Play("fresh", "--keep-settings --frames 3000", kSkip);
  EXPECT_EQ(MapFrame(fresh.out), -1) << fresh.out;
}

TEST_F(KeepSettingsTest, SaveFileAndFramesAreTheSameWithOrWithoutThePlayersFiles) {
  // Settings that change neither pace nor picture, and lines read before.
  const std::string settings = "[settings]\nmusic=40\neffects=30\ninteger_scale=1\n";
  WriteFile(dir + "/kept/settings.ini", std::vector<uint8_t>(settings.begin(), settings.end()));
  const std::string lines = "orbelle read lines 1\nE 12 0badf00d\n";
  WriteFile(dir + "/kept/read-lines.txt", std::vector<uint8_t>(lines.begin(), lines.end()));
  const auto with = Play("kept", "--keep-settings --frames 5000", kRead);
  const auto without = Play("plain", "--frames 5000", kRead);
  ASSERT_EQ(with.status, 0) << with.out;
  EXPECT_EQ(with.out, without.out);  // every scene line and the digest of every frame
  const std::vector<uint8_t> save = ReadFile(dir + "/kept/SAVE.SYS");
  EXPECT_EQ(save.size(), 122u);
  EXPECT_EQ(save, ReadFile(dir + "/plain/SAVE.SYS"));
  // Without the option nothing but SAVE.SYS (and its lock) is written.
  EXPECT_FALSE(shelltest::Exists(dir + "/plain/settings.ini"));
  EXPECT_FALSE(shelltest::Exists(dir + "/plain/read-lines.txt"));
  // The kept settings stay as they were.
  const std::vector<uint8_t> kept = ReadFile(dir + "/kept/settings.ini");
  EXPECT_EQ(std::string(kept.begin(), kept.end()), settings);
}

}  // namespace

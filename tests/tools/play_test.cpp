// orbelle-play as the flows use it: the binary, its options, its output.
#include <gtest/gtest.h>
#include "support/run_command.h"
#include "ui/shell_test_env.h"

namespace {

using shelltest::ReadFile;
using shelltest::WriteFile;

using PlayRun = kittest::CommandResult;

// Runs orbelle-play with its work directory at dir/work, so SAVE.SYS and shots land there; stderr
// is merged into out.
class PlayTest : public shelltest::ShellTest {
 protected:
  // Every script goes to the same dir/script.txt, which is why error messages name that file; an
  // empty script adds no --script option.
  PlayRun Play(const std::string& args, const std::string& script = "") {
    std::string cmd = std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + dir + "/work " + args;
    if (!script.empty()) {
      const std::string path = dir + "/script.txt";
      WriteFile(path, std::vector<uint8_t>(script.begin(), script.end()));
      cmd += " --script " + path;
    }
    return kittest::RunCommand(cmd + " 2>&1");
  }
  static bool Has(const std::string& out, const std::string& line) {
    // Prepending "\n" lets the first line match; the match is of whole lines, so the line must be
    // followed by a newline in out.
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
  }
};

// Start, skip the splash with Z, say yes to the quit question on the title.
TEST_F(PlayTest, QuitFromTheTitle) {
  // Taps Z at frame 10 to skip the splash, takes a shot at 60, then presses Esc and confirms with
  // Z.
  const PlayRun r = Play("--frames 2000 --shots " + dir + "/shots",
                     "# splash, title, quit\n"
                     "10 tap Z\n"
                     "60 shot title   # the title behind nothing\n"
                     "100 tap Esc\n"
                     "110 tap Z\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "frame 0 scene 1 stage 1 round 1 event 1 lives 3 slot 0 hubmode 0")) << r.out;
  EXPECT_NE(r.out.find(" scene 2 stage 1 round 1 event 1 lives 3 slot 0 hubmode 0\n"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nframes "), std::string::npos);
  // The run passed through scenes 1 and 2 and reported result -1 after quitting.
  EXPECT_NE(r.out.find(" scenes 1,2\nresult -1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(" box "), std::string::npos) << r.out;

  const std::vector<uint8_t> save = ReadFile(dir + "/work/SAVE.SYS");
  // 122 bytes is the save record size the test expects for SAVE.SYS.
  ASSERT_EQ(save.size(), 122u);
  SaveRecord s{};
  DecodeSave(save.data(), s);
  // The stored checksum must equal the one recomputed from the decoded record.
  EXPECT_EQ(s.checksum, SaveChecksum(s));
  EXPECT_EQ(s.savedAt[0].year, 2026);  // the default date of the runner

  const std::vector<uint8_t> png = ReadFile(dir + "/shots/title.png");
  ASSERT_GT(png.size(), 8u);
  // The second byte of a PNG signature is 'P'.
  EXPECT_EQ(png[1], 'P');
}

TEST_F(PlayTest, StartSceneStateAndFrameLimit) {
  const std::string start =
      "--trace --start 3 --set slot=2 --set stage=4 --set lives=1 --set hubmode=2 "
      "--date \"2030-05-06 07:08:09\" ";
  const PlayRun limited = Play(start + "--frames 30");
  EXPECT_EQ(limited.status, 0) << limited.out;
  EXPECT_TRUE(Has(limited.out, "frame 0 scene 3 stage 4 round 1 event 1 lives 1 slot 2 hubmode 2"))
      << limited.out;
  // With no input, the run stops at the 30-frame limit in scene 3 and reports no result.
  EXPECT_TRUE(Has(limited.out, "frames 30 scenes 3")) << limited.out;
  EXPECT_TRUE(Has(limited.out, "result none")) << limited.out;

  // Quitting from the hub saves the slot in play, stamped with the runner's clock.
  const PlayRun quit = Play(start + "--frames 600", "200 tap Esc\n210 tap Z\n");
  EXPECT_TRUE(Has(quit.out, "result -1")) << quit.out;
  // The hub save went to slot 2, the one set by --set slot=2.
  EXPECT_NE(quit.out.find(" save 2\n"), std::string::npos) << quit.out;
  SaveRecord s{};
  DecodeSave(ReadFile(dir + "/work/SAVE.SYS").data(), s);
  // The stamp comes from the --date option, not from the system clock.
  EXPECT_EQ(s.savedAt[2].year, 2030);
  EXPECT_EQ(s.savedAt[2].month, 5);
  EXPECT_EQ(s.checksum, SaveChecksum(s));
}

TEST_F(PlayTest, BadOptionsAndScriptLinesAreNamed) {
  struct Case {
    std::string args, script, named;
  };
  // Each case gives the options, the script and text the error message must contain; cases with an
  // empty script test option checking alone.
  const Case cases[] = {
      {"--frames 5", "1 tap Z\n2 hop Z\n", "script.txt:2: unknown verb: 2 hop Z"},
      {"--frames 5", "x tap Z\n", "script.txt:1: bad frame number"},
      {"--frames 5", "# fine\n\n3 tap Q\n", "script.txt:3: unknown key"},
      {"--frames 5", "4 click 10\n", "script.txt:1: 'click' takes 2 argument(s)"},
      {"--frames 5", "4 pad 11 down\n", "script.txt:1: pad button"},
      {"--frames 5", "9-3/2 tap Z\n", "script.txt:1: bad frame range"},
      {"--frames 5", "1-9/0 tap Z\n", "script.txt:1: bad frame range"},
      {"--frames 5", "1-9/2@9 tap Z\n", "script.txt:1: bad scene list"},
      {"--frames 5", "1@3 win\n", "script.txt:1: a scene list goes with input verbs only"},
      {"--frames 5", "1 win big\n", "script.txt:1: 'win' takes nothing, 'time' or 'phrase'"},
      // Lines longer than the reader's piece, and a last line without its end.
      {"--frames 5", "# " + std::string(9000, 'x') + "\n1 tap Z\n2 hop Z", "script.txt:3: unknown verb: 2 hop Z"},
      {"--start 9", "", "--start: scene is 1..8: 9"},
      {"--set colour=3", "", "--set: unknown field colour"},
      {"--date 2026-13-01", "", "--date"},
      {"--frames -1", "", "--frames"},
      {"--bogus", "", "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " | " + c.script);
    const PlayRun r = Play(c.args, c.script);
    // Bad input exits with status 2 before any run, so no result line is printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("result"), std::string::npos);
  }
}

}  // namespace

// Through the headless runner: from start-up to the hub with a new game,
// and the stage map handing over in each of its modes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/kit_fixture.h"
#include "support/run_command.h"

namespace {

TEST(StartFlowTest, SplashTitleNewGamePrologueSkippedThenHub) {
  const std::string dir = kittest::MakeTempDir();
  ASSERT_FALSE(dir.empty());
  {
    std::ofstream script(dir + "/start.txt");
    script << "10 tap Z       # skip the splash\n"
              "200 tap Z      # START: the slots open, pointer on slot 0\n"
              "230 tap Z      # slot 0 is empty: a new game\n"
              "450 tap Return # skip the prologue\n";
  }
  const std::string out = kittest::RunCommand(std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + dir +
                              " --script " + dir + "/start.txt --frames 600 --trace").out;
  EXPECT_NE(out.find("frames 600 scenes 1,2,7,3\n"), std::string::npos) << out;
  // One write of slot 0 on the title (the new game), one as the prologue
  // hands over; none for the splash or the title.
  EXPECT_NE(out.find("frame 230 save 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("frame 451 save 0\n"), std::string::npos) << out;
  size_t slotSaves = 0;
  for (size_t at = out.find(" save 0\n"); at != std::string::npos; at = out.find(" save 0\n", at + 1)) ++slotSaves;
  EXPECT_EQ(slotSaves, 2u) << out;
  EXPECT_EQ(out.find(" missing "), std::string::npos) << out;

  std::vector<unsigned char> file;
  if (FILE* f = fopen((dir + "/SAVE.SYS").c_str(), "rb")) {
    int c;
    while ((c = fgetc(f)) != EOF) file.push_back(static_cast<unsigned char>(c));
    fclose(f);
  }
  ASSERT_EQ(file.size(), 122u);
  EXPECT_EQ(file[23], 1);  // slot 0 in use
  EXPECT_EQ(file[56], 0);
  EXPECT_EQ(file[89], 0);
  kittest::RemoveTree(dir);
}

TEST(StageMapFlowTest, EachModeHandsOverThroughTheRunner) {
  struct Case {
    int mode;
    const char* script;
    const char* expected;  // the line of the scene that follows the map
    const char* scenes;
  };
  const Case cases[] = {
      {0, "", "scene 5 stage 1 round 1 event 1 lives 3", "scenes 4,5\n"},
      {1, "100 tap X\n", "scene 3 stage 1 round 1 event 1 lives 3", "scenes 4,3\n"},
      {2, "", "scene 6 stage 6 round 1 event 6 lives 3", "scenes 4,6\n"},
      {3, "", "scene 5 stage 7 round 1 event 1 lives 3", "scenes 4,5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string dir = kittest::MakeTempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/map.txt") << c.script;
    const std::string out = kittest::RunCommand(std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " +
                                       dir + " --start 4 --set lives=1 --set hubmode=" +
                                       std::to_string(c.mode) + " --script " + dir +
                                       "/map.txt --frames 500").out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    EXPECT_NE(out.find(c.scenes), std::string::npos) << out;
    kittest::RemoveTree(dir);
  }
}

}  // namespace

// Matches played through orbelle-play: rounds follow one another, a lost
// life replays the round and the last life leads to the game-over event.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/kit_fixture.h"
#include "support/run_command.h"

namespace {

std::string Play(const std::string& args, const std::string& script) {
  const std::string dir = kittest::MakeTempDir();
  if (dir.empty()) return "";
  std::ofstream(dir + "/script.txt") << script;
  const std::string cmd = std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + dir +
                          " --script " + dir + "/script.txt " + args + " 2>&1";
  const std::string out = kittest::RunCommand(cmd).out;
  kittest::RemoveTree(dir);
  return out;
}

bool Has(const std::string& out, const std::string& line) {
  return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

// A won round leaves 425 frames after the deciding frame (120 + 240 + the
// 64 of the fade, plus the frame itself); the intro takes 244.
TEST(MatchFlow, ThreeMascotRoundsThenTheStageEvent) {
  const std::string out = Play("--start 5 --set stage=2 --set round=1 --frames 2200 --trace",
                               "300 win\n1025 win\n1750 win\n");
  EXPECT_TRUE(Has(out, "frame 0 scene 5 stage 2 round 1 event 1 lives 3 slot 0 hubmode 0")) << out;
  EXPECT_TRUE(Has(out, "frame 0 bgm bgm07.mp3")) << out;
  EXPECT_TRUE(Has(out, "frame 184 se 9")) << out;
  EXPECT_TRUE(Has(out, "frame 300 se 10")) << out;
  EXPECT_TRUE(Has(out, "frame 725 scene 5 stage 2 round 2 event 1 lives 3 slot 0 hubmode 0")) << out;
  EXPECT_TRUE(Has(out, "frame 1450 scene 5 stage 2 round 3 event 1 lives 3 slot 0 hubmode 0")) << out;
  EXPECT_TRUE(Has(out, "frame 2175 scene 6 stage 2 round 4 event 2 lives 3 slot 0 hubmode 0")) << out;
  EXPECT_EQ(out.find(" missing "), std::string::npos) << out;
}

TEST(MatchFlow, ALostLifeReplaysTheRoundAndTheLastOneEndsTheGame) {
  const std::string out = Play("--start 5 --set stage=4 --set round=4 --set lives=2 --frames 1500",
                               "300 lose\n1025 lose\n");
  EXPECT_TRUE(Has(out, "frame 725 scene 5 stage 4 round 4 event 1 lives 1 slot 0 hubmode 0")) << out;
  EXPECT_TRUE(Has(out, "frame 1450 scene 6 stage 4 round 4 event 7 lives 0 slot 0 hubmode 0")) << out;
}

}  // namespace

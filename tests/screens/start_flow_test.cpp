// From start-up through the headless runner: splash, title, a new game in
// slot 0, the prologue skipped, the hub.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
  pclose(p);
  return out;
}

TEST(StartFlowTest, SplashTitleNewGamePrologueSkippedThenHub) {
  char pattern[] = "/tmp/orbelle-flow-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  {
    std::ofstream script(dir + "/start.txt");
    script << "10 tap Z       # skip the splash\n"
              "200 tap Z      # START: the slots open, pointer on slot 0\n"
              "230 tap Z      # slot 0 is empty: a new game\n"
              "450 tap Return # skip the prologue\n";
  }
  const std::string out = RunCommand(std::string(ORBELLE_BIN_DIR) + "/orbelle-play --workdir " + dir +
                              " --script " + dir + "/start.txt --frames 600 --trace");
  EXPECT_NE(out.find("frames 600 scenes 1,2,7,3\n"), std::string::npos) << out;
  // One write of slot 0 on the title (the new game), one as the prologue
  // hands over; none for the splash or the title.
  EXPECT_NE(out.find("frame 230 save 0\n"), std::string::npos) << out;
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
  EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace

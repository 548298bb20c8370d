// The story texts that come with the game: each loads within the limit, uses
// only commands the event player knows, fits the text grid, and names only
// pictures, effects and music that the data set holds.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "event_test_support.h"
#include "events/event_scene.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every number that a sender can set.
const int kStoryEvents[] = {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 22, 23, 24, 25,
                            31, 32, 33, 34, 35, 36, 37, 47, 57, 67};

// Battle pictures that the data set draws as overlays, not as figures.
bool IsOverlayPicture(const std::string& picture) {
  const char* overlays[] = {"wena_bt_05", "ribo_bt_06", "pirm_bt_05", "pirm_bt_06",
                            "fel_bt_09", "lumbe_bt_08"};
  for (const char* o : overlays) {
    if (picture == o) return true;
  }
  return false;
}

// UTF-8 source with any line ends -> CP932 with CR LF, as the game reads it.
std::string ToGameText(const std::string& utf8, std::string* error) {
  std::string crlf;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') continue;
    if (utf8[i] == '\n') crlf += '\r';
    crlf += utf8[i];
  }
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(crlf.size() * 2 + 16, '\0');
  char* in = crlf.data();
  size_t inLeft = crlf.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
    *error = "not CP932 near: " + std::string(in, std::min<size_t>(inLeft, 24));
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }
bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

struct StoryCheck {
  std::vector<std::string> problems;
  std::vector<std::string> pictures;  // file names below KUVA\CHAR
  bool fadesFigureIn = false;
};

// Walks a loaded story text the way the event player does.
StoryCheck CheckStory(const ScriptText& s, const std::string& figureDir) {
  StoryCheck result;
  const std::string code = figureDir.substr(figureDir.rfind('\\') + 1);  // e.g. "ganth_bt"
  auto at = [&](int32_t i) -> uint8_t { return i < s.length ? s.text[i] : 0; };
  int32_t row = 0;
  int32_t col = 0;
  int32_t pos = 0;
  while (pos < s.length) {
    const uint8_t b = s.text[pos];
    const uint8_t k = at(pos + 1);
    if (b == '@' && pos + 1 < s.length && std::strchr("@lnchbfdemwsg", k) != nullptr) {
      const uint8_t x = at(pos + 2);
      switch (k) {
        case '@': pos += 2; break;
        case 'l': ++row; col = 0; pos += 2; break;
        case 'n': row = 0; col = 0; pos += 2; break;
        case 'c': pos += x == 's' ? 3 : 2; break;
        case 'h': case 'b': case 'f':
          if (x < 'a' || x > 'z') result.problems.push_back("@" + std::string(1, k) + " needs a letter");
          if (k == 'f' && x != 'o') result.fadesFigureIn = true;
          pos += 3;
          break;
        case 'd': case 'e': case 'm':
          if (x == 'd') { pos += 3; break; }
          if (k == 'm' && x == '_' && IsDigit(at(pos + 3)) && IsDigit(at(pos + 4))) {
            const int n = (at(pos + 3) - '0') * 10 + (at(pos + 4) - '0');
            const std::string name = code + "_" + std::string(1, at(pos + 3)) + std::string(1, at(pos + 4));
            if (n < 1 || n > 10) result.problems.push_back("no picture " + name);
            if (IsOverlayPicture(name)) result.problems.push_back(name + " is an overlay");
            result.pictures.push_back(name + ".png");
          } else if (k != 'm' && x == '_' && at(pos + 3) == 'd' && at(pos + 4) >= '1' && at(pos + 4) <= '9') {
            result.pictures.push_back(code + "_d" + std::string(1, at(pos + 4)) + ".png");
          } else {
            result.problems.push_back("bad picture argument after @" + std::string(1, k));
          }
          pos += 5;
          break;
        case 'w':
          if (!IsDigit(x) || !IsDigit(at(pos + 3)) || !IsDigit(at(pos + 4))) result.problems.push_back("bad @w");
          pos += 5;
          break;
        case 's': {
          const int n = (x - '0') * 10 + (at(pos + 3) - '0');
          if (!IsDigit(x) || !IsDigit(at(pos + 3)) || n < 1 || n > 24) result.problems.push_back("bad @s");
          pos += 4;
          break;
        }
        case 'g':
          if (x == 's') { pos += 3; break; }
          if (!IsDigit(x) || !IsDigit(at(pos + 3)) || (x - '0') * 10 + (at(pos + 3) - '0') < 1 ||
              (x - '0') * 10 + (at(pos + 3) - '0') > 13) {
            result.problems.push_back("bad @g");
          }
          pos += 4;
          break;
      }
      continue;
    }
    if (b == '@') result.problems.push_back("'@' typed as text at byte " + std::to_string(pos));
    const int width = IsLeadByte(b) ? 2 : 1;
    // A second byte '@' followed by a command letter would be read as a command.
    if (width == 2 && at(pos + 1) == '@' && std::strchr("@lnchbfdemwsg", at(pos + 2)) != nullptr) {
      result.problems.push_back("a character's second byte starts a command at byte " + std::to_string(pos));
    }
    if (row > 4) result.problems.push_back("more than five rows on a page at byte " + std::to_string(pos));
    col += width;
    if (col > 50) result.problems.push_back("row longer than 50 bytes at byte " + std::to_string(pos));
    pos += width;
  }
  return result;
}

using StoryFilesTest = EventKitTest;

// Every event a player can reach is told over a background of its own, one
// the data set holds, never over the placeholder (the match's field).
TEST_F(StoryFilesTest, EveryReachableEventHasItsPictures) {
  const fs::path backgrounds = fs::path(ORBELLE_DATA_DIR) / "KUVA" / "BG";
  for (int n : kStoryEvents) {
    SCOPED_TRACE("event " + std::to_string(n));
    const char* name = EventBackgroundName(n);
    ASSERT_NE(name, nullptr) << "no picture row";
    if (fs::is_directory(backgrounds)) {
      EXPECT_TRUE(fs::is_regular_file(backgrounds / name)) << name;
    }
  }
  EXPECT_EQ(EventBackgroundName(8), nullptr);  // no sender sets it
}

TEST_F(StoryFilesTest, EveryStoryTextPlaysAsWritten) {
  const fs::path sources = fs::path(ORBELLE_SOURCE_DIR) / "data" / "PINPON";
  const fs::path dataSet = fs::path(ORBELLE_DATA_DIR) / "KUVA" / "CHAR";
  const bool haveDataSet = fs::is_directory(dataSet);
  for (int n : kStoryEvents) {
    SCOPED_TRACE("event " + std::to_string(n));
    std::ifstream in(sources / ("event_" + std::to_string(n) + ".txt"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream utf8;
    utf8 << in.rdbuf();
    std::string error;
    const std::string game = ToGameText(utf8.str(), &error);
    EXPECT_EQ(error, "");
    WriteEventText(n, game);

    ScriptText script;
    ASSERT_TRUE(LoadScript(script, ("TOLE\\PINPON\\event_" + std::to_string(n) + ".txt").c_str(), true));
    EXPECT_GT(script.length, 100);
    EXPECT_LE(script.length, kScriptMaxLength);

    BgSprite background;
    InitBgSprite(background);
    EventText text;
    InitEventText(text);
    EventFigure figure;
    InitEventFigure(figure);
    SelectEventPictures(n, background, text, figure);
    const StoryCheck check = CheckStory(script, figure.sprite.dir);
    EXPECT_EQ(check.problems, std::vector<std::string>{});
    // A figure that starts invisible must be faded in by its text.
    if (figure.sprite.alpha == 0) {
      EXPECT_TRUE(check.fadesFigureIn);
    }
    if (haveDataSet) {
      for (const std::string& picture : check.pictures) {
        EXPECT_TRUE(fs::exists(dataSet / picture)) << picture;
      }
    }
    ReleaseSprite(background);
    ReleaseEventText(text);
    ReleaseEventFigure(figure);
  }
}

}  // namespace

// The story events played through the scene with the generated data set,
// the player pressing Z now and then: every picture, effect and piece of
// music the texts ask for is there, and each event hands over.
namespace {

class StoryPlayTest : public EventKitTest {
 protected:
  void SetUp() override {
    EventKitTest::SetUp();
    dataSet_ = fs::path(ORBELLE_DATA_DIR);
    if (!fs::is_directory(dataSet_ / "TOLE" / "PINPON")) GTEST_SKIP() << "no data set";
    KitEnd();
    headless::Reset();
    kit::UseHeadlessDevice(true);
    kit::SetDataRoot(dataSet_.string().c_str());
    ASSERT_EQ(KitInit(), 0);
    InitSave();
  }
  fs::path dataSet_;
};

TEST_F(StoryPlayTest, EveryStoryEventPlaysWithTheDataSet) {
  struct Case {
    int32_t event;
    int32_t stage;
    int32_t nextScene;
  };
  const Case cases[] = {{1, 1, 5},  {2, 2, 5},  {3, 3, 5},  {4, 4, 5},  {5, 5, 5},
                        {6, 6, 5},  {7, 3, 1},  {12, 2, 4}, {13, 3, 4}, {14, 4, 4},
                        {15, 5, 4}, {22, 2, 4}, {23, 3, 4}, {24, 4, 4}, {25, 5, 4},
                        {31, 1, 4}, {32, 2, 4}, {33, 3, 4}, {34, 4, 4}, {35, 5, 4},
                        {36, 6, 2}, {37, 7, 2}, {47, 7, 2}, {57, 6, 8}, {67, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    headless::ClearSchedule();
    const int start = headless::FrameNumber();
    for (int f = 10; f < 20000; f += 8) {
      headless::Schedule(start + f, headless::KeyDown, KEY_Z);
      headless::Schedule(start + f + 1, headless::KeyUp, KEY_Z);
    }
    headless::ClearTrace();
    currentSlot = 0;
    eventNo = c.event;
    stageNo = c.stage;
    sceneId = 6;
    auto scene = std::make_unique<EventScene>();
    SetUpEventScene(*scene);
    int frames = 0;
    bool musicStarted = false;
    while (StepEventScene(*scene) == StepResult::Continue && frames < 20000) ++frames;
    ReleaseEventScene(*scene);
    for (const headless::TraceEntry& e : headless::Trace()) {
      if (e.kind == headless::TraceKind::MusicStart) musicStarted = true;
    }
    EXPECT_LT(frames, 20000);
    EXPECT_EQ(MissingPaths(), std::vector<std::string>{});
    EXPECT_TRUE(musicStarted);
    EXPECT_EQ(sceneId, c.nextScene);
  }
  EXPECT_EQ(headless::OpenDataFiles(), 0);
}

// The same through the headless runner: the end of stage 5 leads to the stage
// map with the ending queued, the ending itself, and then the staff roll.
TEST(StoryRunnerTest, StageFiveEndingReachesTheStaffRoll) {
  const fs::path runner = fs::path(ORBELLE_BIN_DIR) / "orbelle-play";
  const fs::path dataSet = fs::path(ORBELLE_DATA_DIR);
  if (!fs::exists(runner) || !fs::is_directory(dataSet / "TOLE")) GTEST_SKIP() << "no runner or data";
  const fs::path dir = kittest::MakeTempDir();
  ASSERT_FALSE(dir.empty());
  {
    std::ofstream script(dir / "taps.txt");
    for (int f = 40; f < 6000; f += 8) script << f << " tap Z\n";
  }
  const std::string command = runner.string() + " --workdir " + dir.string() + " --data " +
                              dataSet.string() + " --script " + (dir / "taps.txt").string() +
                              " --frames 5000 --start 6 --set event=35 --set stage=5 --trace";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(output.find("scenes 6,4,6,8"), std::string::npos) << output;
  EXPECT_NE(output.find("scene 6 stage 6 round 1 event 57"), std::string::npos) << output;
  EXPECT_EQ(output.find(" missing "), std::string::npos) << output;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

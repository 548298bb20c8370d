// The figures of the story events follow their lines across the pages: each
// page names how the figure's character sounds on it, and the picture the
// figure shows there (its first picture, then each "@m_NN") must have a face
// that carries that feeling.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "events/event_scene.h"
#include "events/figure_moods.h"

namespace {

namespace fs = std::filesystem;
using enum StoryFeeling;

// A page on which the figure's character does not speak shows any face.
constexpr int32_t kAny = -1;

struct EventMoods {
  int32_t event;
  std::vector<int32_t> pages;  // a StoryFeeling or kAny, page by page
};

int32_t F(StoryFeeling f) { return static_cast<int32_t>(f); }

// The pages of a story text (UTF-8 source), split at each page wait.
std::vector<std::string> Pages(int32_t event) {
  std::ifstream in(fs::path(ORBELLE_SOURCE_DIR) / "data" / "PINPON" / ("event_" + std::to_string(event) + ".txt"));
  std::stringstream all;
  all << in.rdbuf();
  std::vector<std::string> pages;
  std::string text = all.str();
  for (size_t at = text.find("@@"); at != std::string::npos; at = text.find("@@")) {
    pages.push_back(text.substr(0, at));
    text.erase(0, at + 2);
  }
  return pages;
}

// The picture number a suffix "_NN.png" or a command "@m_NN" names; 0: none.
int32_t NumberAfter(const std::string& s, size_t at) {
  if (at + 1 >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
      !std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
    return 0;
  }
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

TEST(FigureMoods, EventFiguresFollowTheirLinesAcrossPages) {
  const EventMoods events[] = {
      // the stage-2 opponent, beaten on time, touched by the phrase, beaten outright
      {12, {F(Angry), kAny, F(Sad), kAny, kAny, F(Angry), kAny, F(Calm), kAny}},
      {22, {F(Shy), kAny, F(Glad), kAny, F(Glad), kAny, F(Glad), kAny}},
      {32, {F(Sad), kAny, F(Calm), kAny, F(Proud), kAny, F(Calm), kAny}},
      // the stage-3 and stage-4 opponents after their matches
      {13, {F(Startled), kAny, F(Worried), kAny, kAny, F(Glad), F(Calm), kAny}},
      {23, {F(Glad), kAny, F(Calm), kAny, F(Glad), kAny, F(Calm), kAny}},
      {33, {F(Startled), kAny, F(Sad), kAny, F(Glad), kAny, F(Glad), kAny}},
      {14, {F(Glad), kAny, kAny, F(Calm), F(Calm), kAny, F(Worried), kAny}},
      {24, {F(Startled), kAny, F(Shy), kAny, F(Glad), kAny, F(Calm), kAny}},
      {34, {F(Glad), kAny, kAny, F(Shy), kAny, F(Glad), kAny}},
      // the stage-5 opponent: sore at losing on time, reached by the phrase, beaten outright
      {15, {F(Sulky), kAny, F(Calm), kAny, F(Calm), kAny, F(Playful), kAny}},
      {25, {F(Startled), kAny, F(Calm), kAny, F(Glad), kAny, F(Playful), kAny}},
      {35, {F(Calm), kAny, F(Calm), kAny, F(Calm), kAny, F(Playful), kAny}},
      // the companion in the ending, looking down on the town
      {57, {kAny, F(Glad), F(Glad), F(Glad), F(Proud), F(Playful), F(Calm), F(Shy), kAny}},
      // the companion after the last stage is lost
      {67, {kAny, F(Proud), F(Shy), F(Proud), F(Calm)}},
  };
  for (const EventMoods& e : events) {
    SCOPED_TRACE("event " + std::to_string(e.event));
    const std::vector<std::string> pages = Pages(e.event);
    ASSERT_EQ(pages.size(), e.pages.size());
    const std::string first = EventFigureName(e.event);
    int32_t picture = first.empty() ? 0 : NumberAfter(first, 1);
    for (size_t p = 0; p < pages.size(); ++p) {
      for (size_t at = pages[p].find("@m_"); at != std::string::npos; at = pages[p].find("@m_", at + 3)) {
        picture = NumberAfter(pages[p], at + 3);
      }
      if (e.pages[p] == kAny) continue;
      const StoryFace* face = FindStoryFace(picture);
      ASSERT_NE(face, nullptr) << "page " << p + 1 << " shows picture " << picture;
      EXPECT_TRUE(face->carries & (1u << e.pages[p]))
          << "page " << p + 1 << ": picture " << picture << " (" << face->name << ") does not fit its line";
    }
  }
}

}  // namespace

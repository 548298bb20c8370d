// The faces of a figure's numbered story pictures ("<code>_ev_NN.png"), as
// the data set draws them for every character, and the feelings each face can
// carry. An event text picks with "@m_NN" the picture whose face fits the
// lines of the page; tests/events/figure_moods_test.cpp holds the events'
// pages to it.
#pragma once

#include <cstdint>

enum class StoryFeeling : int32_t {
  Calm,      // composed, matter-of-fact
  Glad,      // pleased, moved, relieved
  Proud,     // boasting, sure of herself, vowing
  Playful,   // teasing, joking
  Shy,       // bashful, touched
  Angry,     // protesting, shouting
  Sulky,     // sore, pouting
  Startled,  // surprised
  Worried,   // uneasy, troubled
  Sad,       // beaten, tearful
};

constexpr uint32_t FeelingBit(StoryFeeling f) { return 1u << static_cast<int32_t>(f); }
template <typename... F>
constexpr uint32_t FeelingSet(F... f) {
  return (FeelingBit(f) | ... | 0u);
}

struct StoryFace {
  int32_t number;  // the picture's NN
  const char* name;
  uint32_t carries;  // FeelingSet()
};

namespace story_faces {
using enum StoryFeeling;
inline constexpr StoryFace kStoryFaces[] = {
    {1, "gentle smile", FeelingSet(Calm, Glad)},
    {2, "beaming", FeelingSet(Glad, Proud, Playful)},
    {3, "wide-eyed", FeelingSet(Startled, Worried)},
    {4, "frowning, a sweat drop", FeelingSet(Worried, Sulky, Sad)},
    {5, "gritted teeth, an anger mark", FeelingSet(Angry, Sulky)},
    {6, "smirking", FeelingSet(Proud, Playful)},
    {7, "in tears", FeelingSet(Sad, Sulky)},
    {8, "blushing, looking away", FeelingSet(Shy, Sulky)},
    {9, "level-eyed, serious", FeelingSet(Calm, Worried, Proud)},
    {10, "winking", FeelingSet(Playful, Glad)},
};
}  // namespace story_faces
using story_faces::kStoryFaces;

inline const StoryFace* FindStoryFace(int32_t number) {
  for (const StoryFace& f : kStoryFaces)
    if (f.number == number) return &f;
  return nullptr;
}

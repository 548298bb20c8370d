// The faces of the pictures that stand beside the battle field
// ("<code>_bt_NN_side.png"). Each picture is drawn from the mood named here;
// the reaction table names the mood each of its rows needs, and the data-set
// test holds the two together.
#pragma once

#include <cstring>

#include "words/mood.h"

namespace assets {

struct SideFace {
  const char* code;
  int number;
  Mood mood;
};

inline constexpr SideFace kSideFaces[] = {
    {"wena", 1, Mood::Rest},        {"wena", 2, Mood::Cheerful},    {"wena", 3, Mood::Determined},
    {"wena", 4, Mood::Worried},     {"ganth", 1, Mood::Determined}, {"dova", 1, Mood::Smug},
    {"dova", 2, Mood::Rest},        {"dova", 3, Mood::Mischievous}, {"dova", 4, Mood::Hurt},
    {"dova", 5, Mood::Teary},       {"dova", 6, Mood::Cheerful},    {"ribo", 1, Mood::Hurt},
    {"ribo", 2, Mood::Rest},        {"ribo", 3, Mood::Cheerful},    {"ribo", 4, Mood::Smug},
    {"ribo", 5, Mood::Worried},     {"pirm", 1, Mood::Startled},    {"pirm", 2, Mood::Rest},
    {"pirm", 3, Mood::Mischievous}, {"pirm", 4, Mood::Worried},     {"fel", 2, Mood::Rest},
    {"fel", 3, Mood::Smug},         {"fel", 5, Mood::Determined},   {"fel", 6, Mood::Hurt},
    {"fel", 7, Mood::Fierce},       {"fel", 8, Mood::Worried},      {"lumbe", 1, Mood::Cheerful},
    {"lumbe", 2, Mood::Rest},       {"lumbe", 3, Mood::Smug},       {"lumbe", 5, Mood::Mischievous},
    {"lumbe", 6, Mood::Cheerful},   {"lumbe", 7, Mood::Hurt},       {"xq", 1, Mood::Rest},
    {"xq", 2, Mood::Cheerful},      {"xq", 3, Mood::Hurt},          {"xv", 1, Mood::Rest},
    {"xv", 2, Mood::Cheerful},      {"xv", 3, Mood::Hurt},
};

// The face picture `number` of `code` is drawn with; nullptr when there is no
// such face (an overlay picture, or no picture at all).
inline const SideFace* FindSideFace(const char* code, int number) {
  for (const SideFace& f : kSideFaces)
    if (number == f.number && std::strcmp(code, f.code) == 0) return &f;
  return nullptr;
}

}  // namespace assets

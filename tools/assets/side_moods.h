// The faces of the pictures that stand beside the battle field
// ("<code>_bt_NN_side.png"). Each picture is drawn from the mood named here;
// the reaction table names the mood each of its rows needs, and the data-set
// test holds the two together.
#pragma once

#include <cstring>

#include "words/mood.h"

namespace assets {

struct SideFace {
  int number;  // 0: no picture
  Mood mood;
};

struct SideFaces {
  const char* code;
  SideFace faces[8];
};

using enum Mood;
inline constexpr SideFaces kSideFaces[] = {
    {"wena", {{1, Rest}, {2, Cheerful}, {3, Determined}, {4, Worried}}},
    {"ganth", {{1, Determined}}},
    {"dova", {{1, Smug}, {2, Rest}, {3, Mischievous}, {4, Hurt}, {5, Teary}, {6, Cheerful}}},
    {"ribo", {{1, Hurt}, {2, Rest}, {3, Cheerful}, {4, Smug}, {5, Worried}}},
    {"pirm", {{1, Startled}, {2, Rest}, {3, Mischievous}, {4, Worried}}},
    {"fel", {{2, Rest}, {3, Smug}, {5, Determined}, {6, Hurt}, {7, Fierce}, {8, Worried}}},
    {"lumbe", {{1, Cheerful}, {2, Rest}, {3, Smug}, {5, Mischievous}, {6, Cheerful}, {7, Hurt}}},
    {"xq", {{1, Rest}, {2, Cheerful}, {3, Hurt}}},
    {"xv", {{1, Rest}, {2, Cheerful}, {3, Hurt}}},
};

// The face picture `number` of `code` is drawn with; nullptr when there is no
// such face (an overlay picture, or no picture at all).
inline const SideFace* FindSideFace(const char* code, int number) {
  for (const SideFaces& c : kSideFaces) {
    if (std::strcmp(code, c.code) != 0) continue;
    for (const SideFace& f : c.faces)
      if (number > 0 && f.number == number) return &f;
  }
  return nullptr;
}

}  // namespace assets

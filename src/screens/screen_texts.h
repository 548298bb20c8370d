// Texts of the front-end screens: the splash credits, the prologue's
// narration, the staff roll and the rank titles of the save slots.
#pragma once

#include <cstdint>

// Splash, first screen: a heading and the credit line under it.
extern const char* const kSplashHeading;
extern const char* const kSplashCredit;

// Prologue: seventeen lines and the vertical offset of each within the
// scrolling text block (the gaps make the paragraphs).
constexpr int32_t kPrologueLineCount = 17;
extern const char* const kPrologueLines[kPrologueLineCount];
extern const int32_t kPrologueLineOffsets[kPrologueLineCount];

// Staff roll: fifteen pages, each with an optional heading (font 6) and up
// to four lines (font 7); nullptr marks an item the page does not have.
constexpr int32_t kStaffPageCount = 15;
struct StaffPage {
  const char* heading;
  const char* lines[4];
};
extern const StaffPage kStaffPages[kStaffPageCount];

// Rank title of a used save slot by its story progress; 0 and every value
// outside 1..7 show the beginner's title.
const char* RankTitle(int32_t progress);

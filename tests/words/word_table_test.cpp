/*
 * Checks the word table through its two lookups: WordText writes a word's text into a caller's
 * buffer, and WordValue gives the score of a word for a UFO colour. The cases cover ids inside the
 * table, the error texts and unknown ids.
 */
#include <gtest/gtest.h>

#include "words/word_table.h"

namespace {

TEST(WordTable, Texts) {
  struct Case {
    WordId word;
    const char* text;
  } cases[] = {
      {0, "Now"}, {3, "しね"}, {7, "！！！"},
      {3, "\x82\xb5\x82\xcb"},  // the same word as the CP932 bytes the game stores
      {30, "Err 30"}, {53, "Err 53"}, {-1, ""},
  };
  for (const Case& c : cases) {
    char text[32];
    // The expected text is compared byte for byte with what WordText writes.
    WordText(text, c.word);
    EXPECT_STREQ(text, c.text) << c.word;
  }
}

TEST(WordTable, ValuesByColour) {
  struct Case {
    WordId word;
    // For word 3, colour 7 gives the same value as NoColour. Ids outside the table, such as -1 and
    // 500, give 0, and so do words 0 and 30.
    int32_t colour, value;
  } cases[] = {
      {3, UfoColour::Blue, 800},     {3, UfoColour::Red, 300},      {3, UfoColour::Green, 500},
      {3, NoColour, 200},            {3, 7, 200},                   {10, UfoColour::Red, -800},
      {12, NoColour, 1000},          {22, NoColour, -200},          {30, UfoColour::Blue, 0},
      {0, UfoColour::Red, 0},        {52, UfoColour::Blue, 300},    {-1, NoColour, 0},
      {500, UfoColour::Red, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordValue(c.word, c.colour), c.value) << c.word << " " << c.colour;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include "words/word_table.h"

namespace {

TEST(WordTable, Texts) {
  char text[32];
  WordText(text, 30);
  EXPECT_STREQ(text, "Err 30");
  WordText(text, 53);
  EXPECT_STREQ(text, "Err 53");
  WordText(text, -1);
  EXPECT_STREQ(text, "");
  WordText(text, 0);
  EXPECT_STREQ(text, "Now");
  WordText(text, 3);
  EXPECT_STREQ(text, "しね");  // CP932 bytes, as the game stores them
  EXPECT_EQ(std::string(text), std::string("\x82\xb5\x82\xcb"));
  WordText(text, 7);
  EXPECT_STREQ(text, "！！！");
}

TEST(WordTable, ValuesByColour) {
  struct Case {
    WordId word;
    int32_t colour, value;
  } cases[] = {
      {3, Blue, 800},   {3, Red, 300},    {3, Green, 500},  {3, NoColour, 200}, {3, 7, 200},
      {10, Red, -800},  {12, NoColour, 1000}, {22, NoColour, -200}, {30, Blue, 0}, {0, Red, 0},
      {52, Blue, 300},  {-1, NoColour, 0},  {500, Red, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordValue(c.word, c.colour), c.value) << c.word << " " << c.colour;
  }
}

}  // namespace

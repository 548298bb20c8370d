// Loading event texts: comments, line ends, tabs, the end byte and the size
// limit.
#include <string>

#include "event_test_support.h"
#include "events/event_text.h"

namespace {

using ScriptLoaderTest = EventKitTest;

// One loader case: the raw file bytes, which player reads them (true for the event player, false
// for the talk player), and the bytes the script must hold afterwards.
struct LoadCase {
  const char* name;
  std::string file;
  bool eventPlayer;
  std::string loaded;
};

TEST_F(ScriptLoaderTest, TurnsTheFileIntoScriptBytes) {
  const LoadCase cases[] = {
      {"CR LF becomes the new-line command", "ab\r\ncd", true, "ab@lcd"},
      {"a line comment vanishes with its line break", "ab//note\r\ncd", true, "abcd"},
      {"a block comment keeps its line break", "ab/*note\r\nmore*/cd", true, "ab@lcd"},
      {"LF-only files show the letter l", "ab\ncd\n", true, "ablcdl"},
      {"a lone CR is an at-sign", "ab\rcd", true, "ab@cd"},
      {"tabs vanish everywhere", "\ta\tb/*\t*/c\t", false, "\tabc"},
      {"a comment at the very start", "//note\r\nab", true, "ab"},
      {"the opening star does not close a block", "/*/ x */y", true, "y"},
      {"a star left from an earlier block closes the next at its first slash",
       "AB/* x */CD/*/EF*/GH", true, "ABCDEF*/GH"},
      {"a single slash is text", "a/b", true, "a/b"},
      {"the event player turns a first CR into @", "\r\nab", true, "@lab"},
      {"the talk player keeps a first CR", "\r\nab", false, "\rlab"},
      {"byte 255 ends the script", "ab\xff" "cd", true, "ab"},
      {"byte 255 ends it inside a comment too", "ab/*x\xff*/cd", true, "ab"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case rewrites the same event_1.txt and loads it into a ScriptText declared inside the
    // loop, so no case sees the bytes of another.
    WriteEventText(1, c.file);
    ScriptText script;
    ASSERT_TRUE(LoadScript(script, "TOLE\\PINPON\\event_1.txt", c.eventPlayer));
    EXPECT_EQ(script.state, ScriptRun);
    EXPECT_EQ(Loaded(script), c.loaded);
  }
}

TEST_F(ScriptLoaderTest, EmptyFileHoldsTheEndByteAsText) {
  WriteEventText(2, "");
  ScriptText script;
  ASSERT_TRUE(LoadScript(script, "TOLE\\PINPON\\event_2.txt", true));
  // An empty file still yields one byte, 255, kept as text in the script rather than acting as the
  // end of it.
  ASSERT_EQ(script.length, 1);
  EXPECT_EQ(script.text[0], 255);
}

// 8195 bytes is the longest script that loads. At 8196 LoadScript still returns true with
// ScriptRun but keeps length 0, so nothing is shown.
TEST_F(ScriptLoaderTest, LongestScriptLoadsAndOneByteMoreShowsNothing) {
  WriteEventText(3, std::string(8195, 'a'));
  ScriptText fits;
  ASSERT_TRUE(LoadScript(fits, "TOLE\\PINPON\\event_3.txt", true));
  EXPECT_EQ(fits.length, 8195);

  WriteEventText(4, std::string(8196, 'a'));
  ScriptText tooLong;
  ASSERT_TRUE(LoadScript(tooLong, "TOLE\\PINPON\\event_4.txt", true));
  EXPECT_EQ(tooLong.state, ScriptRun);
  EXPECT_EQ(tooLong.length, 0);

  // The limit counts what is left after the comments are gone.
  WriteEventText(5, std::string(8000, 'a') + "/*" + std::string(4000, 'c') + "*/" +
                        std::string(195, 'b'));
  ScriptText commented;
  ASSERT_TRUE(LoadScript(commented, "TOLE\\PINPON\\event_5.txt", true));
  // Worked count: the file holds 8000 + 4004 + 195 = 12199 bytes, but once the 4004-byte block
  // comment is dropped 8195 remain, exactly the limit.
  EXPECT_EQ(commented.length, 8195);
}

TEST_F(ScriptLoaderTest, MissingFileEndsTheScript) {
  ScriptText script;
  EXPECT_FALSE(LoadScript(script, "TOLE\\PINPON\\event_99.txt", true));
  // Unlike the too-long case, a missing file makes LoadScript return false and leaves the script
  // ended rather than runnable and empty.
  EXPECT_EQ(script.state, ScriptEnded);
  EXPECT_EQ(script.length, 0);
}

// CountDown lowers the counter by one, clamps it at 0, and returns true once it has reached 0. So
// 2 gives false, then 1 gives true, and a negative start jumps straight to 0.
TEST(CountDownTest, CountsToZeroAndStaysThere) {
  int32_t counter = 2;
  EXPECT_FALSE(CountDown(counter));
  EXPECT_EQ(counter, 1);
  EXPECT_TRUE(CountDown(counter));
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(CountDown(counter));
  EXPECT_EQ(counter, 0);
  counter = -5;
  EXPECT_TRUE(CountDown(counter));
  EXPECT_EQ(counter, 0);
}

}  // namespace

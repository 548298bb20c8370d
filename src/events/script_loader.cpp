// Loading an event text: the whole file goes into the fixed buffer with its
// comments removed and its line breaks turned into commands.
#include "events/event_text.h"
#include "platform/kit.h"

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kTab = 9;
// ReadDataByte gives 255 at the end of the file. CP932 text never holds that
// byte, so one inside a file ends the script there as well.
constexpr uint8_t kEnd = 255;

}  // namespace

bool CountDown(int32_t& counter) {
  counter -= 1;
  if (counter < 1) {
    counter = 0;
    return true;
  }
  return false;
}

bool LoadScript(ScriptText& script, const char* path, bool eventPlayer) {
  const int file = OpenDataFile(path);
  if (file <= 0) {
    script.state = ScriptEnded;
    return false;
  }
  uint8_t* text = script.text;
  uint8_t first = static_cast<uint8_t>(ReadDataByte(file));
  if (eventPlayer && first == kCr) first = '@';
  text[0] = first;

  bool lineComment = false;
  bool blockComment = false;
  // The byte last removed inside a block comment. It is never cleared: a "*"
  // left from an earlier block comment closes a new "/*" at its first "/".
  uint8_t lastCommentByte = 0;
  int32_t i = 1;
  // A script longer than the buffer leaves `length` as it was (0 for a fresh
  // or reset player), so it shows nothing.
  while (i < kScriptBufferSize) {
    const uint8_t b = static_cast<uint8_t>(ReadDataByte(file));
    // The byte stored last; a comment at the very start of the file takes the
    // first byte back, and then there is none.
    const uint8_t p = i > 0 ? text[i - 1] : 0;
    if (p == '/' && b == '/') {
      lineComment = true;
      --i;
    } else if (p == '/' && b == '*') {
      blockComment = true;
      --i;
    } else if (blockComment && lastCommentByte == '*' && b == '/') {
      blockComment = false;
    } else if (b == kLf) {
      // A line comment vanishes with its line break; a block comment keeps it.
      if (lineComment) {
        lineComment = false;
      } else {
        text[i++] = 'l';
      }
    } else if (b == kCr) {
      if (!lineComment) text[i++] = '@';
    } else if (b == kTab) {
      // dropped everywhere
    } else if (b == kEnd) {
      script.length = i;
      break;
    } else if (lineComment) {
      // dropped
    } else if (blockComment) {
      lastCommentByte = b;
    } else {
      text[i++] = b;
    }
  }
  CloseDataFile(file);
  script.state = ScriptRun;
  return true;
}

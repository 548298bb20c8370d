// The companion's talk files and comments, read the way the talk player
// reads them: every talk the hub can ask for exists, opens its balloon,
// waits for the player before each page goes, closes at the end, names only
// pictures and effects the data set holds, and keeps its rows inside the
// balloon. A double-byte character whose second byte is "@" right before a
// command or a line end would be misread as a command; none may occur.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "hub/hub_talk.h"

namespace {

// A balloon row of font 1 stays inside the 280-pixel picture up to here.
constexpr size_t kRowBytes = 36;

std::string ToCp932(const std::string& utf8, bool* ok) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  *ok = iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// Problems found in one talk, empty when it reads well.
std::string CheckTalk(const std::string& cp932Crlf) {
  const std::string& t = cp932Crlf;
  std::string problems;
  auto fail = [&](size_t at, const std::string& what) {
    problems += "byte " + std::to_string(at) + ": " + what + "\n";
  };
  if (t.rfind("@rs", 0) != 0) fail(0, "does not open the balloon first");
  bool open = false, unread = false;
  size_t rowBytes = 0, rows = 0;
  size_t i = 0;
  while (i < t.size()) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {  // "@l" once loaded
      if (open && unread && ++rows >= 5) fail(i, "more than five rows on a page");
      rowBytes = 0;
      i += 2;
      continue;
    }
    if (c == '@' && i + 1 < t.size()) {
      const char k = t[i + 1];
      if (k == '@') {
        unread = false;
        i += 2;
        continue;
      }
      if (k == 'c') {
        i += 2;
        continue;
      }
      if (k == 'r') {
        if (i + 2 >= t.size()) fail(i, "cut-short @r");
        if (unread) fail(i, "page turned or closed before the player read it");
        open = i + 2 < t.size() && t[i + 2] == 's';
        unread = false;
        rows = rowBytes = 0;
        i += 3;
        continue;
      }
      if (k == 'd' || k == 'm') {
        if (i + 2 < t.size() && t[i + 2] == 'd') {
          i += 3;
          continue;
        }
        const std::string arg = t.substr(i + 2, 3);
        if (k == 'm') {
          const int n = IsDigits(arg.substr(1)) ? std::stoi(arg.substr(1)) : 0;
          if (arg.size() != 3 || arg[0] != '_' || n < 1 || n > 20) fail(i, "expression not in wena_01..wena_20: " + arg);
        } else if (arg.size() != 3 || arg.substr(0, 2) != "_d" || arg[2] < '1' || arg[2] > '9') {
          fail(i, "overlay not in wena_d1..wena_d9: " + arg);
        }
        i += 5;
        continue;
      }
      if (k == 'w') {
        if (!IsDigits(t.substr(i + 2, 3)) || t.size() < i + 5) fail(i, "@w needs three digits");
        i += 5;
        continue;
      }
      if (k == 's') {
        const std::string arg = t.substr(i + 2, 2);
        const int n = IsDigits(arg) && arg.size() == 2 ? std::stoi(arg) : 0;
        if (n < 1 || n > 24) fail(i, "effect not in 1..24: " + arg);
        i += 4;
        continue;
      }
      fail(i, std::string("not a talk command: @") + k);
      i += 1;
      continue;
    }
    // Text.
    if (!open) fail(i, "text while the balloon is closed");
    unread = true;
    const size_t width = IsLead(c) ? 2 : 1;
    if (width == 2 && i + 2 < t.size() && t[i + 1] == '@' &&
        std::strchr("@lcrdmws\r", t[i + 2]) != nullptr)
      fail(i, "second byte '@' would start a command");
    rowBytes += width;
    if (rowBytes > kRowBytes) fail(i, "row wider than the balloon");
    i += width;
  }
  if (open) fail(t.size(), "the balloon is left open");
  if (unread) fail(t.size(), "text after the last wait");
  return problems;
}

std::string LoadTalk(int n, bool* ok) {
  std::ifstream in(std::string(ORBELLE_SOURCE_DIR) + "/data/MENU/event_" + std::to_string(n) + ".txt",
                   std::ios::binary);
  if (!in) {
    *ok = false;
    return {};
  }
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string crlf;
  for (char ch : utf8) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  return ToCp932(crlf, ok);
}

TEST(TalkTexts, EveryTalkReadsWell) {
  std::vector<int> talks = {100, 103, 105, 109, 111, 113, 115, 117, 119, 162, 164, 165, 166, 167,
                            169, 170, 171, 174, 176, 177, 178, 180};
  for (int n = 150; n <= 161; ++n) talks.push_back(n);
  for (int n = 200; n <= 205; ++n) talks.push_back(n);
  for (const auto& zone : kTouchTalks)
    for (int n : zone) talks.push_back(n);
  ASSERT_EQ(talks.size(), 60u);
  for (int n : talks) {
    bool ok = true;
    const std::string text = LoadTalk(n, &ok);
    ASSERT_TRUE(ok) << "event_" << n << ".txt missing or not convertible to CP932";
    EXPECT_EQ(CheckTalk(text), "") << "event_" << n << ".txt";
  }
}

TEST(TalkTexts, CheckerCatchesTheFaultsItLooksFor) {
  const std::string bad[] = {
      "text@@\r\n@re",                  // no opening
      "@rsword\r\n@re",                 // closed before the player read it
      "@rs@m_21x@@@re",                 // no such expression
      "@rs@d_d0x@@@re",                 // no such overlay
      "@rs@s25x@@@re",                  // no such effect
      "@rsx@@",                         // left open
      "@rs\x83\x40\r\nx@@@re",          // "ァ" before a line end
      "@rs0123456789012345678901234567890123456789@@@re",  // too wide
  };
  for (const std::string& t : bad) EXPECT_NE(CheckTalk(t), "") << t;
  EXPECT_EQ(CheckTalk("@rs@m_04x\r\ny@@\r\n@rs@d_d1z@w010@s05@@\r\n@re@dd@md"), "");
}

TEST(ItemComments, LinesFitTheBalloon) {
  const int lines[9] = {2, 2, 2, 2, 1, 2, 1, 2, 1};
  for (int i = 0; i < 9; ++i) {
    const ItemComment& c = kItemComments[i];
    EXPECT_EQ(c.lines[1] == nullptr ? 1 : 2, lines[i]) << c.key;
    for (const char* line : c.lines) {
      if (line == nullptr) continue;
      EXPECT_LE(std::strlen(line), kRowBytes) << c.key;
    }
  }
}

}  // namespace

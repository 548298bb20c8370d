// The kit's CP932 table against the C library's iconv, character by
// character, and the game's literals as the two compilations give them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/base/cp932.h"

namespace {

// iconv of the whole input, or nullopt-like `false` when any of it fails.
bool Iconv(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, iconv_t(-1));
  std::string buffer(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = buffer.data();
  size_t dstLeft = buffer.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
  iconv_close(cd);
  buffer.resize(buffer.size() - dstLeft);
  *out = buffer;
  return ok;
}

TEST(Cp932, EverySingleAndDoubleByteDecodesAsIconvDoes) {
  int checked = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string in(1, char(first));
      if (second >= 0) in.push_back(char(second));
      std::string want, got;
      const bool iconvOk = Iconv("UTF-8", "CP932", in, &want);
      const bool ok = kit::Cp932Decode(in.data(), in.size(), &got, true);
      ASSERT_EQ(ok, iconvOk) << std::hex << first << " " << second;
      if (ok) {
        ASSERT_EQ(got, want) << std::hex << first << " " << second;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 7000);
}

TEST(Cp932, EveryUnicodeCharacterEncodesAsIconvDoes) {
  for (uint32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8;
    if (cp < 0x80) {
      utf8 = std::string(1, char(cp));
    } else if (cp < 0x800) {
      utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    }
    std::string want, got;
    const bool iconvOk = Iconv("CP932", "UTF-8", utf8, &want);
    const bool ok = kit::Cp932Encode(utf8.data(), utf8.size(), &got, true);
    ASSERT_EQ(ok, iconvOk) << std::hex << cp;
    if (ok) {
      ASSERT_EQ(got, want) << std::hex << cp;
    }
  }
}

TEST(Cp932, BrokenInputIsRefusedStrictlyAndMarkedLeniently) {
  struct Case {
    bool decode;
    std::string in, lenient;
  };
  const Case cases[] = {
      {true, "A\x83", "A?"},                 // cut-off two-byte character
      {true, "\x83\x20Z", "? Z"},            // lead byte with a trail that is no trail
      {true, "\xFD\x82\xA0", "?\xE3\x81\x82"},  // a byte that is no character, then "あ"
      {false, "a\xE3\x81", "a??"},          // cut-off UTF-8
      {false, "\xC0\x80", "??"},            // overlong
      {false, "\xED\xA0\x80", "???"},       // a surrogate
      {false, "\xF0\x9F\x98\x80!", "????" "!"},  // outside CP932 (split: "??!" would read as a trigraph)
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_FALSE(c.decode ? kit::Cp932Decode(c.in.data(), c.in.size(), &out, true)
                          : kit::Cp932Encode(c.in.data(), c.in.size(), &out, true));
    EXPECT_EQ(out, "unchanged");
    ASSERT_TRUE(c.decode ? kit::Cp932Decode(c.in.data(), c.in.size(), &out, false)
                         : kit::Cp932Encode(c.in.data(), c.in.size(), &out, false));
    EXPECT_EQ(out, c.lenient);
  }
}

}  // namespace

#ifdef ORBELLE_CP932_LITERAL_TEST
// Compiled twice from tests/fixtures/cp932/literals.inc: by GCC converting
// the UTF-8 literals itself, and from the copy whose literals were turned
// into escapes for compilers that cannot.
std::vector<std::string> LiteralsConvertedByCompiler();
std::vector<std::string> LiteralsEscaped();

TEST(Cp932, EscapedLiteralsHoldTheCompilersBytes) {
  const std::vector<std::string> converted = LiteralsConvertedByCompiler();
  const std::vector<std::string> escaped = LiteralsEscaped();
  ASSERT_EQ(converted.size(), escaped.size());
  for (size_t i = 0; i < converted.size(); ++i) EXPECT_EQ(escaped[i], converted[i]) << "literal " << i;
  // And they are CP932, not UTF-8: "ソ" is 83 5C.
  EXPECT_EQ(converted[1].substr(0, 2), "\x83\x5C");
}
#endif

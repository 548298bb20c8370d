// The one set of rules for names and paths (platform/base/paths.h): the
// data files, the archives, the data check and the start all split, compare
// and find names through it, so each rule is held here once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"

namespace {

namespace fs = std::filesystem;
using paths::Bytes;
using paths::Dots;

// CP932 two-byte characters whose second byte is an ASCII character: ソ is
// 83 5C (the second byte '\\'), Ｂ is 82 61 (the second byte 'a').
const std::string kSo = "\x83\x5C";
const std::string kWideB = "\x82\x61";
// "あa" in UTF-8: E3 81 82 61; read as CP932, 82 61 would pass for one character.
const std::string kUtf8AThenA = "\xE3\x81\x82" "a";

TEST(Paths, NamesCompareRegardlessOfAsciiCaseAlone) {
  struct Case {
    std::string a, b;
    Bytes bytes;
    bool same;
  } cases[] = {
      {"kuva.psf", "KUVA.PSF", Bytes::kCp932, true},
      {"Se01.WAV", "sE01.wav", Bytes::kUtf8, true},
      {"kuva.psf", "kuva.ps", Bytes::kCp932, false},
      {"kuva", "kuvb", Bytes::kCp932, false},
      // The second byte of a two-byte character is never folded: Ｂ (82 61)
      // is not 82 41.
      {kWideB, "\x82\x41", Bytes::kCp932, false},
      {kWideB + "a", kWideB + "A", Bytes::kCp932, true},
      {kSo + "x", kSo + "X", Bytes::kCp932, true},
      // A UTF-8 name is compared as UTF-8: its ASCII letter after あ folds.
      {kUtf8AThenA, "\xE3\x81\x82" "A", Bytes::kUtf8, true},
      {kUtf8AThenA, "\xE3\x81\x82" "A", Bytes::kCp932, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths::SameIgnoringCase(c.a, c.b, c.bytes), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(paths::Upper("se/" + kWideB + "a", Bytes::kCp932), "SE/" + kWideB + "A");
}

TEST(Paths, SplitKeepsTwoByteCharactersWholeAndTreatsDotsAsAsked) {
  struct Case {
    std::string path;
    Dots dots;
    bool ok;
    bool absolute;
    std::vector<std::string> names;
  } cases[] = {
      {"KUVA\\SE\\se01.wav", Dots::kAsWritten, true, false, {"KUVA", "SE", "se01.wav"}},
      {"/a//b/", Dots::kAsWritten, true, true, {"a", "b"}},
      {"", Dots::kAsWritten, true, false, {}},
      // The plain files leave "." and ".." to the file system.
      {"a/./b/../c", Dots::kAsWritten, true, false, {"a", ".", "b", "..", "c"}},
      {"../x", Dots::kAsWritten, true, false, {"..", "x"}},
      // The archives resolve them and refuse to climb above their root.
      {"a/./b/../c", Dots::kResolved, true, false, {"a", "c"}},
      {"a/../../x", Dots::kResolved, false, false, {}},
      {"a/..", Dots::kResolved, true, false, {}},
      {"a//b", Dots::kResolved, true, false, {"a", "", "b"}},
      // ソ's second byte is '\\', which separates nothing there.
      {"KUVA\\" + kSo + "\\" + kSo + ".bmp", Dots::kAsWritten, true, false, {"KUVA", kSo, kSo + ".bmp"}},
      {kSo + "/" + kWideB, Dots::kResolved, true, false, {kSo, kWideB}},
      // A lead byte at the very end stands alone.
      {"a/\x83", Dots::kAsWritten, true, false, {"a", "\x83"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    bool absolute = !c.absolute;
    const bool ok = paths::Split(c.path, c.dots, &names, &absolute);
    EXPECT_EQ(ok, c.ok) << c.path;
    if (!ok) continue;
    EXPECT_EQ(absolute, c.absolute) << c.path;
    EXPECT_EQ(names, c.names) << c.path;
  }
}

TEST(Paths, FindTakesTheExactNameElseTheFirstInByteOrder) {
  const fs::path dir = fs::path(testing::TempDir()) / "paths_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "Sub");
  for (const char* name : {"ab.txt", "AB.txt", "aB.txt", "Sub/x.TXT", "\xE3\x82\xBD.Txt"}) std::ofstream(dir / name) << "x";
  const std::string d = dir.string();
  struct Case {
    std::string name, found;
  } cases[] = {
      {"ab.txt", "ab.txt"},  // the exact name, though others match too
      {"Ab.TXT", "AB.txt"},  // no exact name: "AB.txt" < "aB.txt" < "ab.txt"
      {"sub", "Sub"},
      {"\xE3\x82\xBD.TXT", "\xE3\x82\xBD.Txt"},  // ソ.Txt in UTF-8
      {"ac.txt", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths::Find(d, c.name), c.found.empty() ? "" : d + "/" + c.found) << c.name;
  }
  EXPECT_EQ(paths::Resolve(d, {"SUB", "X.txt"}), d + "/Sub/x.TXT");
  EXPECT_EQ(paths::Resolve(d, {"SUB", "y.txt"}), "");
  EXPECT_EQ(paths::Join("", "a"), "a");
  EXPECT_EQ(paths::Join("/", "a"), "/a");
  fs::remove_all(dir);
}

}  // namespace

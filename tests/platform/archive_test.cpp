// Data files served from archives: keys, names, paths, fallback to plain
// files, the table of open archives, and damaged archives.
//
// (This folder is compiled without the CP932 execution character set: CP932
// names are written as byte escapes.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/archive/archive.h"
#include "platform/archive/format.h"
#include "platform/archive/reader.h"
#include "platform/archive/writer.h"
#include "support/kit_fixture.h"

namespace {

// Set for reading by the fixture, and used for writing by Pack unless a case names another key or
// plain writing.
const char kKey[] = ORBELLE_ARCHIVE_KEY;

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Produces linear congruential bytes. For the first 200 of every 300 positions only the low four
// bits survive, so the data compresses partly, neither fully nor not at all.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = uint8_t((seed >> 16) & (i % 300 < 200 ? 0x0F : 0xFF));  // partly compressible
  }
  return v;
}

ArchiveNode File(const std::string& name, std::vector<uint8_t> bytes) {
  ArchiveNode n;
  n.name = name;
  n.contents = std::move(bytes);
  return n;
}

ArchiveNode Dir(const std::string& name, std::vector<ArchiveNode> children) {
  ArchiveNode n;
  n.name = name;
  n.directory = true;
  n.children = std::move(children);
  return n;
}

// The whole data file, read through the kit; nullopt-like: `opened` false.
std::vector<uint8_t> ReadDataFile(const char* path, bool* opened) {
  std::vector<uint8_t> bytes;
  const int f = OpenDataFile(path);
  *opened = f != 0;
  if (!f) return bytes;
  bytes.resize(size_t(DataFileSize(f)));
  EXPECT_EQ(ReadData(f, bytes.data(), bytes.size()), bytes.size()) << path;
  CloseDataFile(f);
  return bytes;
}

// Every test starts with archives enabled, the PSF extension and kKey, so a path such as KUVA\BG\x
// is looked up in KUVA.PSF in the data folder.
class ArchiveTest : public kittest::HeadlessKit {
 protected:
  void SetUp() override {
    HeadlessKit::SetUp();
    SetArchiveExtension("PSF");
    SetArchiveKey(kKey);
    SetArchiveEnabled(1);
  }

  // Fills in kKey only when the options name neither a key nor plain writing, so a test can still
  // ask for a keyless or plain archive. A failed write stops the test with the writer's message.
  void Pack(const std::string& relative, const ArchiveNode& root, ArchiveWriteOptions options = {}) {
    if (!options.key && !options.plain) options.key = kKey;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(ArchiveWrite(root, options, &image, &error)) << error;
    Write(relative, image);
  }

  void ExpectServed(const char* path, const std::vector<uint8_t>& expected) {
    bool opened;
    std::vector<uint8_t> bytes = ReadDataFile(path, &opened);
    EXPECT_TRUE(opened) << path;
    EXPECT_EQ(bytes, expected) << path;
  }
  void ExpectFails(const char* path) {
    bool opened;
    ReadDataFile(path, &opened);
    EXPECT_FALSE(opened) << path;
  }
};

const std::vector<uint8_t> kPicture = Pattern(5000, 1);
const std::vector<uint8_t> kSound = Pattern(20000, 2);

// Two directories with one file each, so every case can check both a picture path and a sound
// path.
ArchiveNode GameLikeTree() {
  return Dir("", {Dir("BG", {File("black_back.png", kPicture)}), Dir("SE", {File("se01.wav", kSound)})});
}

// Covers versions 0 to 3, stored and compressed data, no key, keys that differ only after twelve
// characters, and plain writing read with any key. Every case must serve the same bytes.
TEST_F(ArchiveTest, EveryVersionKeyAndStorageServesTheSameBytes) {
  struct Case {
    const char* archive;  // its own name, so that every case opens a new one
    uint16_t version;
    bool store;
    const char* writerKey;
    bool plain;
    const char* readerKey;
  } cases[] = {
      {"V3", 3, false, kKey, false, kKey},
      {"V3S", 3, true, kKey, false, kKey},
      {"V2", 2, false, kKey, false, kKey},
      {"V1", 1, false, kKey, false, kKey},
      {"V0", 0, false, kKey, false, kKey},
      {"NOKEY", 3, false, nullptr, false, nullptr},
      {"LONGKEY", 3, false, "abcdefghijklmnop", false, "abcdefghijklXYZ"},  // 12 characters count
      {"PLAIN", 3, false, nullptr, true, "anything"},  // the second key
  };
  for (const Case& c : cases) {
    ArchiveWriteOptions o;
    o.version = c.version;
    o.store = c.store;
    o.key = c.writerKey;
    o.plain = c.plain;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(ArchiveWrite(GameLikeTree(), o, &image, &error)) << error;
    Write(std::string(c.archive) + ".PSF", image);
    // The reader key is set per case after writing; the NOKEY case reads with a null key.
    SetArchiveKey(c.readerKey);
    const std::string base = c.archive;
    ExpectServed((base + "\\BG\\black_back.png").c_str(), kPicture);
    ExpectServed((base + "\\SE\\se01.wav").c_str(), kSound);
  }
}

// An archive written under kKey but read with another key is treated as absent, so the plain file
// at the same path is served instead.
TEST_F(ArchiveTest, AnArchiveUnderAnotherKeyIsNoArchive) {
  Pack("KUVA.PSF", GameLikeTree());
  Write("KUVA/BG/black_back.png", Text("plain"));
  SetArchiveKey("other");
  ExpectServed("KUVA\\BG\\black_back.png", Text("plain"));
}

// Case differences, forward slashes and "." and ".." segments all resolve to one entry. This
// includes a ".." that leaves SE and re-enters BG, and one that removes a leading SE before KUVA.
TEST_F(ArchiveTest, PathSpellingsFindTheSameEntry) {
  Pack("Kuva.psf", GameLikeTree());  // the archive's own name in any case
  for (const char* path : {"KUVA\\BG\\black_back.png", "kuva\\bg\\BLACK_BACK.PNG", "KUVA/BG/Black_Back.png",
                           "KUVA\\.\\SE\\..\\BG\\black_back.png", "SE\\..\\KUVA\\BG\\black_back.png"}) {
    ExpectServed(path, kPicture);
  }
}

TEST_F(ArchiveTest, NestedDirectoriesAndTwoByteNames) {
  // \x83\x5C and \x95\x5C are two-byte characters whose second byte is the
  // backslash; \x83\x61 has a lower-case ASCII letter as its second byte.
  Pack("KUVA.PSF",
       Dir("", {Dir("A", {Dir("B", {Dir("C", {File("deep.txt", Text("deep"))})})}),
                Dir("\x83\x5C", {File("\x95\x5C.txt", Text("two-byte"))}), File("\x83\x61.txt", Text("kana"))}));
  ExpectServed("KUVA\\A\\B\\C\\deep.txt", Text("deep"));
  ExpectServed("kuva\\a\\b\\c\\DEEP.TXT", Text("deep"));
  // A backslash as the second byte of a character must not split the path: \x83\x5C is a single
  // directory name.
  ExpectServed("KUVA\\\x83\x5C\\\x95\x5C.txt", Text("two-byte"));
  ExpectServed("KUVA\\\x83\x61.TXT", Text("kana"));
  ExpectFails("KUVA\\\x83\x41.txt");  // the second byte is never case-folded
}

// Once KUVA.PSF is a valid archive, plain files under KUVA are hidden even when the archive lacks
// them. TOLE.PSF is not an archive, so TOLE still reads from its plain folder.
TEST_F(ArchiveTest, ACoveredPathNeverFallsBackToPlainFiles) {
  Pack("KUVA.PSF", GameLikeTree());
  Write("KUVA/BG/only_plain.png", Text("plain"));
  Write("TOLE/MENU/event_1.txt", Text("talk"));
  Write("TOLE.PSF", Text("not an archive at all"));
  ExpectFails("KUVA\\BG\\only_plain.png");
  ExpectServed("TOLE\\MENU\\event_1.txt", Text("talk"));  // an invalid archive is no archive
  ExpectFails("KUVA\\BG\\");                               // no name: no entry
}

// DATA/SUB.PSF answers for DATA\SUB only, so DATA\y.txt still comes from the plain folder. With
// archives disabled, x.txt has no plain copy and cannot be opened.
TEST_F(ArchiveTest, AnArchiveDeeperDownCoversItsDirectory) {
  Pack("DATA/SUB.PSF", Dir("", {File("x.txt", Text("inner"))}));
  Write("DATA/y.txt", Text("outer"));
  ExpectServed("DATA\\SUB\\x.txt", Text("inner"));
  ExpectServed("DATA\\y.txt", Text("outer"));
  SetArchiveEnabled(0);
  ExpectFails("DATA\\SUB\\x.txt");
}

// A seek beyond the end stops at the file size. At the end, IsDataFileEnd returns 1 and
// ReadDataByte returns 255, and a seek of -1 from the end lands on the last byte.
TEST_F(ArchiveTest, SeekingPastTheEndStopsAtTheEnd) {
  Pack("KUVA.PSF", GameLikeTree());
  const int f = OpenDataFile("KUVA\\SE\\se01.wav");
  ASSERT_NE(f, 0);
  EXPECT_EQ(SeekDataFile(f, 1 << 20, SEEK_FROM_START), int64_t(kSound.size()));
  EXPECT_EQ(TellDataFile(f), int64_t(kSound.size()));
  EXPECT_EQ(IsDataFileEnd(f), 1);
  EXPECT_EQ(ReadDataByte(f), 255);
  EXPECT_EQ(SeekDataFile(f, -1, SEEK_FROM_END), int64_t(kSound.size()) - 1);
  EXPECT_EQ(ReadDataByte(f), kSound.back());
  CloseDataFile(f);
}

// There are 600 archives, while ArchiveOpenCount must never exceed 512. Each archive is read once
// and left unreferenced, so opening later ones must make room instead of failing.
TEST_F(ArchiveTest, UnreferencedArchivesMakeRoomWhenAllSlotsAreTaken) {
  std::vector<uint8_t> image;
  std::string error;
  ArchiveWriteOptions o;
  o.key = kKey;
  // Each archive holds x.txt containing the archive's own name, so the served bytes prove which
  // archive answered.
  for (int i = 0; i < 600; ++i) {
    char name[32];
    snprintf(name, sizeof name, "D%03d.PSF", i);
    ASSERT_TRUE(ArchiveWrite(Dir("", {File("x.txt", Text(name))}), o, &image, &error));
    Write(name, image);
  }
  for (int i = 0; i < 600; ++i) {
    char name[32], path[32];
    snprintf(name, sizeof name, "D%03d.PSF", i);
    snprintf(path, sizeof path, "D%03d\\x.txt", i);
    ExpectServed(path, Text(name));
    ASSERT_LE(ArchiveOpenCount(), 512);
  }
}

// DeriveKey fills 12 bytes, repeating a short key end to end before transforming each position, so
// "abcde" and "abcdeabcdeab" agree. A null key and an empty key give equal results.
TEST(ArchiveFormat, KeysAndSearchForms) {
  uint8_t a[12], b[12], c[12], none[12], empty[12];
  archive::DeriveKey("abcde", a);
  archive::DeriveKey("abcdeabcdeab", b);  // five characters repeat end to end
  archive::DeriveKey("abcdeabcdeaX", c);
  EXPECT_EQ(memcmp(a, b, 12), 0);
  EXPECT_NE(memcmp(a, c, 12), 0);
  EXPECT_NE(memcmp(b, "abcdeabcdeab", 12), 0);  // each position transformed
  archive::DeriveKey(nullptr, none);
  archive::DeriveKey("", empty);
  EXPECT_EQ(memcmp(none, empty, 12), 0);

  // MakeSearchForm upper-cases single-byte letters, leaves the second byte of a two-byte character
  // as it is, and pads with zero bytes to whole four-byte units, returning the unit count. An
  // empty name still takes one unit. The parity is the 16-bit sum of the form's bytes: "ABC\0"
  // gives 65 + 66 + 67 = 198.
  struct Case {
    const char* name;
    size_t units;
    std::string form;
  } cases[] = {
      {"", 1, std::string(4, '\0')},
      {"abc", 1, std::string("ABC\0", 4)},
      {"Abcd", 2, std::string("ABCD\0\0\0\0", 8)},  // exactly four bytes: four zero bytes follow
      {"\x83\x61z", 1, std::string("\x83\x61Z\0", 4)},
  };
  for (const Case& k : cases) {
    const size_t length = strlen(k.name);
    // Filled with '?' so that any byte the form leaves unwritten shows up in the comparison.
    std::string form(archive::SearchFormSize(length), '?');
    uint16_t parity;
    EXPECT_EQ(archive::MakeSearchForm(reinterpret_cast<const uint8_t*>(k.name), length,
                                      reinterpret_cast<uint8_t*>(form.data()), &parity),
              k.units)
        << k.name;
    EXPECT_EQ(form, k.form) << k.name;
    uint16_t sum = 0;
    for (char ch : k.form) sum = uint16_t(sum + uint8_t(ch));
    EXPECT_EQ(parity, sum) << k.name;
  }
}

// The writer must reject two names equal after case folding, a name with a slash, a ".." name and
// an empty name, each with a message.
TEST(ArchiveWriter, RefusesNamesTheReaderCouldNotFind) {
  for (const auto& tree : {Dir("", {File("a.txt", {}), File("A.TXT", {})}), Dir("", {File("a/b", {})}),
                           Dir("", {File("..", {})}), Dir("", {File("", {})})}) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(ArchiveWrite(tree, {}, &image, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Damaged archives, made by tests/fixtures/archives/make-fixtures. Each lies
// where KUVA.PSF belongs, beside a plain KUVA/BG/a.txt and KUVA/BG/raw.bin.
class DamagedArchiveTest : public ArchiveTest {};

// Each fixture ends in one of three outcomes. With Plain, the archive is ignored and the plain
// file is served. With Fails, the covered path cannot be opened. With Served, the archive's entry
// is returned. The walks field says whether ArchiveWalk still succeeds over the whole tree.
TEST_F(DamagedArchiveTest, FailAsNoArchiveOrAsAMissingEntryNeverMore) {
  enum Outcome { Plain, Fails, Served };
  struct Case {
    const char* fixture;
    const char* path;
    Outcome outcome;
    bool walks;  // the whole tree can still be listed
    std::string served = std::string(11, 'A');  // length 10, distance 1
  } cases[] = {
      {"short_header", "KUVA\\BG\\a.txt", Plain, false},
      {"bad_magic", "KUVA\\BG\\a.txt", Plain, false},
      {"version_4", "KUVA\\BG\\a.txt", Plain, false},
      {"truncated_table", "KUVA\\BG\\a.txt", Plain, false},
      {"table_past_end", "KUVA\\BG\\a.txt", Plain, false},
      {"entry_table_past_table", "KUVA\\BG\\a.txt", Plain, false},
      {"directory_count_huge", "KUVA\\BG\\a.txt", Fails, false},
      {"directory_first_past_table", "KUVA\\BG\\a.txt", Fails, false},
      {"name_offset_past_table", "KUVA\\BG\\a.txt", Fails, false},
      {"name_units_past_table", "KUVA\\BG\\a.txt", Fails, false},
      {"subdirectory_record_outside", "KUVA\\BG\\a.txt", Fails, false},
      {"directory_cycle", "KUVA\\BG\\a.txt", Fails, false},
      {"data_past_end", "KUVA\\BG\\a.txt", Fails, true},
      {"packed_size_past_end", "KUVA\\BG\\a.txt", Fails, true},
      {"decoded_size_mismatch", "KUVA\\BG\\a.txt", Fails, true},
      {"decoded_size_huge", "KUVA\\BG\\a.txt", Fails, true},
      {"reference_before_start", "KUVA\\BG\\raw.bin", Fails, true},
      {"distance_code_3", "KUVA\\BG\\raw.bin", Fails, true},
      {"stream_ends_in_reference", "KUVA\\BG\\raw.bin", Fails, true},
      {"stream_ends_early", "KUVA\\BG\\raw.bin", Fails, true},
      {"reference_past_output", "KUVA\\BG\\raw.bin", Fails, true},
      {"good_block", "KUVA\\BG\\raw.bin", Served, true},
      {"stored_name_climbs", "KUVA\\BG\\a.txt", Served, false, [] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += "hello ";
         return s;
       }()},
  };
  const std::string fixtures = std::string(ORBELLE_SOURCE_DIR) + "/tests/fixtures/archives/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Closes every open archive, so the KUVA.PSF written for this fixture under the same name as
    // the last is the one read.
    ArchiveCloseAll();
    std::vector<uint8_t> image;
    FILE* f = fopen((fixtures + c.fixture + ".PSF").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    for (int ch; (ch = fgetc(f)) != EOF;) image.push_back(uint8_t(ch));
    fclose(f);
    Write("KUVA.PSF", image);
    Write("KUVA/BG/a.txt", Text("plain a"));
    Write("KUVA/BG/raw.bin", Text("plain raw"));

    bool opened;
    const std::vector<uint8_t> bytes = ReadDataFile(c.path, &opened);
    switch (c.outcome) {
      case Plain:
        ASSERT_TRUE(opened);
        // Only the first five bytes are compared, because a.txt and raw.bin hold different plain
        // texts that both begin with "plain".
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "plain");
        break;
      case Fails:
        EXPECT_FALSE(opened);
        break;
      case Served:
        EXPECT_EQ(bytes, Text(c.served));
        break;
    }
    ArchiveImage archive;
    // If ArchiveImageOpen rejects the file, the case must be Plain. If it opens, a walk whose
    // callback always continues must succeed exactly for the fixtures marked walks.
    if (ArchiveImageOpen(&archive, (dataDir + "/KUVA.PSF").c_str(), kKey)) {
      EXPECT_EQ(ArchiveWalk(archive, [](const std::string&, const ArchiveEntryInfo&) { return true; }), c.walks);
      ArchiveImageClose(&archive);
    } else {
      EXPECT_EQ(c.outcome, Plain);
    }
  }
}

}  // namespace

// The compressed entry stream: hand-written streams decode as the format
// says, and whatever the packer writes decodes back to its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/codec.h"

namespace {

std::vector<uint8_t> Block(uint32_t decodedSize, uint8_t key, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> b(9 + stream.size());
  const uint32_t packed = uint32_t(9 + stream.size());
  for (int i = 0; i < 4; ++i) {
    b[i] = uint8_t(decodedSize >> (8 * i));
    b[4 + i] = uint8_t(packed >> (8 * i));
  }
  b[8] = key;
  std::copy(stream.begin(), stream.end(), b.begin() + 9);
  return b;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& block, size_t size, bool* ok) {
  std::vector<uint8_t> out(size);
  *ok = ArchiveDecodeBlock(block.data(), block.size(), out.data(), out.size());
  return out;
}

struct StreamCase {
  const char* what;
  uint8_t key;
  std::vector<uint8_t> stream;
  std::string expected;
};

TEST(ArchiveCodec, HandWrittenStreamsDecode) {
  const std::string a11(11, 'A');
  const StreamCase cases[] = {
      // length (48 >> 3) + 4 = 10, distance 0 + 1: the previous byte ten times
      {"length 10, distance 1", 0xF0, {'A', 0xF0, 48, 0x00}, a11},
      // the same code above the key code is written one higher
      {"code above the key code", 0x10, {'A', 0x10, 49, 0x00}, a11},
      {"escaped key code", 0x41, {'x', 0x41, 0x41, 'y'}, "xAy"},
      // bit 2: one more length byte, shifted left by 5: (1 << 5 | 0) + 4 = 36
      {"extended length", 0xF0, {'A', 0xF0, 4, 0x01, 0x00}, std::string(37, 'A')},
      // two-byte distance 0x0002 + 1 = 3, length 4
      {"two-byte distance", 0xF0, {'a', 'b', 'c', 0xF0, 1, 0x02, 0x00}, "abcabca"},
      // three-byte distance 0x000001 + 1 = 2, length 5
      {"three-byte distance", 0xF0, {'a', 'b', 0xF0, 8 | 2, 0x01, 0x00, 0x00}, "abababa"},
  };
  for (const StreamCase& c : cases) {
    bool ok;
    std::vector<uint8_t> out = Decode(Block(uint32_t(c.expected.size()), c.key, c.stream), c.expected.size(), &ok);
    EXPECT_TRUE(ok) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.what;
  }
}

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> v(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = uint8_t(seed >> 16);
  }
  return v;
}

TEST(ArchiveCodec, EncodedDataDecodesToItself) {
  std::vector<uint8_t> everyByte;
  for (int r = 0; r < 64; ++r)
    for (int b = 0; b < 256; ++b) everyByte.push_back(uint8_t(b));
  std::vector<uint8_t> text;
  for (int i = 0; i < 2000; ++i) {
    std::string line = "line " + std::to_string(i) + ": the racket strikes the UFO\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  // A repeat 100000 bytes back can only be reached with a three-byte distance.
  std::vector<uint8_t> far = Pattern(100000, 7);
  far.insert(far.end(), far.begin(), far.begin() + 50000);

  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool shrinks;
  } cases[] = {
      {"one byte", {0x42}, false},
      {"noise", Pattern(70000, 1), false},
      {"every byte value, the key code included", everyByte, true},
      {"text", text, true},
      {"a long run", std::vector<uint8_t>(100000, 0), true},
      {"a repeat far back", far, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = ArchiveEncodeBlock(c.data.data(), c.data.size());
    EXPECT_EQ(ArchiveBlockDecodedSize(block.data(), block.size()), int64_t(c.data.size())) << c.what;
    bool ok;
    EXPECT_EQ(Decode(block, c.data.size(), &ok), c.data) << c.what;
    EXPECT_TRUE(ok) << c.what;
    if (c.shrinks) {
      EXPECT_LT(block.size(), c.data.size() * 7 / 10) << c.what;
    }
  }
}

}  // namespace

// The compressed entry stream, both ways: arbitrary bytes are decoded as a
// block (never outside the buffers, and only when the walk that sizes the
// stream says so), and arbitrary data encoded by the packer must decode back
// to itself.
// fuzz-library: orbelle_kit
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/archive/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  if (mode & 1) {
    std::vector<uint8_t> block = ArchiveEncodeBlock(data, size);
    std::vector<uint8_t> back(size);
    if (!ArchiveDecodeBlock(block.data(), block.size(), back.data(), back.size()) ||
        (size && memcmp(back.data(), data, size) != 0))
      abort();
    return 0;
  }
  // Exact-size copies, so that the sanitizer sees any byte read or written
  // past either end.
  const int64_t decoded = ArchiveBlockDecodedSize(data, size);
  if (decoded < 0 || decoded > (int64_t(1) << 18)) return 0;
  std::vector<uint8_t> block(data, data + size);
  std::vector<uint8_t> out(static_cast<size_t>(decoded));
  const bool ok = ArchiveDecodeBlock(block.data(), block.size(), out.data(), out.size());
  // The walk that sizes a stream before anything is allocated agrees with the
  // decoder: a block decodes exactly when its stream makes the size it claims.
  if (ok != (ArchiveBlockStreamSize(block.data(), block.size()) == decoded)) abort();
  return 0;
}

// Compressed entries: a byte stream of literals and back-references.
//
// One byte value, the key code K, is the escape: any other byte is a literal;
// K K is a literal K; K c starts a back-reference whose code byte c (less one
// when above K, so that c never equals K) holds 5 bits of the length, a flag
// for an extra length byte and the size of the distance field.
#include "platform/archive/codec.h"

#include <cstring>

#include "platform/archive/format.h"

using namespace archive;

int64_t ArchiveBlockDecodedSize(const uint8_t* block, size_t blockSize) {
  if (blockSize < kBlockHeaderSize) return -1;
  return Get32(block);
}

int64_t ArchiveBlockStreamSize(const uint8_t* block, size_t blockSize) {
  if (blockSize < kBlockHeaderSize) return -1;
  const uint32_t packed = Get32(block + 4);
  if (packed < kBlockHeaderSize || packed > blockSize) return -1;
  const uint8_t key = block[8];
  const uint8_t* src = block + kBlockHeaderSize;
  const uint8_t* const end = block + packed;
  uint64_t produced = 0;
  while (src < end) {
    const uint8_t* escape = static_cast<const uint8_t*>(memchr(src, key, size_t(end - src)));
    if (!escape) {
      produced += uint64_t(end - src);
      break;
    }
    produced += uint64_t(escape - src);
    src = escape;
    if (end - src < 2) return -1;
    unsigned code = src[1];
    src += 2;
    if (code == key) {
      produced += 1;
      continue;
    }
    if (code > key) --code;
    size_t length = code >> 3;
    if (code & 4) {
      if (src == end) return -1;
      length |= size_t(*src++) << 5;
    }
    length += kMinMatch;
    const unsigned distanceBytes = (code & 3) + 1;
    if (distanceBytes == 4 || size_t(end - src) < distanceBytes) return -1;
    size_t distance = src[0];
    if (distanceBytes > 1) distance |= size_t(src[1]) << 8;
    if (distanceBytes > 2) distance |= size_t(src[2]) << 16;
    distance += 1;
    src += distanceBytes;
    if (distance > produced) return -1;
    produced += length;
  }
  return int64_t(produced);
}

bool ArchiveDecodeBlock(const uint8_t* block, size_t blockSize, uint8_t* out, size_t outSize) {
  if (blockSize < kBlockHeaderSize) return false;
  const uint32_t decoded = Get32(block);
  const uint32_t packed = Get32(block + 4);
  if (decoded != outSize || packed < kBlockHeaderSize || packed > blockSize) return false;
  const uint8_t key = block[8];
  const uint8_t* src = block + kBlockHeaderSize;
  const uint8_t* const end = block + packed;
  uint8_t* dst = out;
  uint8_t* const outEnd = out + outSize;

  while (src < end) {
    // Literal run up to the next escape.
    const uint8_t* escape = static_cast<const uint8_t*>(memchr(src, key, size_t(end - src)));
    const size_t run = size_t((escape ? escape : end) - src);
    if (run > size_t(outEnd - dst)) return false;
    if (run) {
      memcpy(dst, src, run);
      dst += run;
      src += run;
    }
    if (!escape) break;

    if (end - src < 2) return false;
    unsigned code = src[1];
    src += 2;
    if (code == key) {
      if (dst == outEnd) return false;
      *dst++ = key;
      continue;
    }
    if (code > key) --code;
    size_t length = code >> 3;
    if (code & 4) {
      if (src == end) return false;
      length |= size_t(*src++) << 5;
    }
    length += kMinMatch;
    const unsigned distanceBytes = (code & 3) + 1;
    if (distanceBytes == 4 || size_t(end - src) < distanceBytes) return false;
    size_t distance = src[0];
    if (distanceBytes > 1) distance |= size_t(src[1]) << 8;
    if (distanceBytes > 2) distance |= size_t(src[2]) << 16;
    distance += 1;
    src += distanceBytes;
    if (distance > size_t(dst - out) || length > size_t(outEnd - dst)) return false;

    const uint8_t* from = dst - distance;
    if (distance >= length) {
      memcpy(dst, from, length);
    } else if (distance == 1) {
      memset(dst, *from, length);
    } else if (distance >= 8) {
      // Overlapping, but each 8-byte step reads bytes already written.
      size_t i = 0;
      for (; i + 8 <= length; i += 8) memcpy(dst + i, from + i, 8);
      for (; i < length; ++i) dst[i] = from[i];
    } else {
      for (size_t i = 0; i < length; ++i) dst[i] = from[i];
    }
    dst += length;
  }
  return dst == outEnd;
}

namespace {

constexpr int kHashBits = 16;  // for inputs of 32 KB and more
constexpr int kMinHashBits = 8;
constexpr int kChainDepth = 32;
constexpr size_t kGoodEnough = 512;  // stop searching once a match is this long

// A smaller input gets a smaller table (about two buckets a byte): filling
// 256 KB of table would cost more than encoding a small file.
int HashBitsFor(size_t size) {
  int bits = kMinHashBits;
  while (bits < kHashBits && (size_t(1) << (bits - 1)) < size) ++bits;
  return bits;
}

inline uint32_t Hash4(const uint8_t* p, int bits) {
  uint32_t v;
  memcpy(&v, p, 4);
  return (v * 2654435761u) >> (32 - bits);
}

inline size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  for (; n + 8 <= limit; n += 8) {
    uint64_t x, y;
    memcpy(&x, a + n, 8);
    memcpy(&y, b + n, 8);
    if (x != y) return n + size_t(__builtin_ctzll(x ^ y) >> 3);
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

inline size_t DistanceBytes(size_t distance) {
  return distance <= 0x100 ? 1 : distance <= 0x10000 ? 2 : 3;
}

// Bytes a back-reference takes in the stream.
inline size_t MatchCost(size_t length, size_t distance) {
  return 2 + (length - kMinMatch >= 32 ? 1 : 0) + DistanceBytes(distance);
}

// How much a match saves over writing its bytes as literals (roughly: a
// literal K costs two bytes, which is ignored here).
inline long Gain(size_t length, size_t distance) {
  return long(length) - long(MatchCost(length, distance));
}

struct Matcher {
  const uint8_t* data;
  size_t size;
  int bits;
  std::vector<int32_t> head;
  std::vector<int32_t> prev;

  Matcher(const uint8_t* d, size_t n)
      : data(d), size(n), bits(HashBitsFor(n)), head(size_t(1) << bits, -1), prev(n) {}

  void Insert(size_t pos) {
    if (pos + 4 > size) return;
    uint32_t h = Hash4(data + pos, bits);
    prev[pos] = head[h];
    head[h] = int32_t(pos);
  }

  // Best match for `pos` (already inserted or not: only earlier positions are
  // candidates). Returns its length (0 when none pays) and sets *distance.
  size_t Find(size_t pos, size_t* distance) const {
    if (pos + kMinMatch > size) return 0;
    const size_t limit = size - pos < kMaxMatch ? size - pos : kMaxMatch;
    size_t bestLength = 0, bestDistance = 0;
    long bestGain = 0;
    int32_t candidate = head[Hash4(data + pos, bits)];
    if (candidate >= 0 && size_t(candidate) == pos) candidate = prev[pos];
    for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
      const size_t dist = pos - size_t(candidate);
      if (dist > kMaxDistance) break;
      const uint8_t* a = data + candidate;
      const uint8_t* b = data + pos;
      if (a[bestLength < limit ? bestLength : 0] == b[bestLength < limit ? bestLength : 0]) {
        const size_t n = CommonLength(a, b, limit);
        if (n >= kMinMatch) {
          const long gain = Gain(n, dist);
          if (gain > bestGain) {
            bestGain = gain;
            bestLength = n;
            bestDistance = dist;
            if (n >= kGoodEnough || n == limit) break;
          }
        }
      }
      candidate = prev[size_t(candidate)];
    }
    *distance = bestDistance;
    return bestGain > 0 ? bestLength : 0;
  }
};

uint8_t RarestByte(const uint8_t* data, size_t size) {
  size_t counts[256] = {};
  for (size_t i = 0; i < size; ++i) ++counts[data[i]];
  int best = 0;
  for (int b = 1; b < 256; ++b)
    if (counts[b] < counts[best]) best = b;
  return uint8_t(best);
}

}  // namespace

std::vector<uint8_t> ArchiveEncodeBlock(const uint8_t* data, size_t size) {
  const uint8_t key = RarestByte(data, size);
  std::vector<uint8_t> out;
  out.reserve(kBlockHeaderSize + size + size / 64 + 16);
  out.resize(kBlockHeaderSize);
  out[8] = key;

  auto literal = [&](uint8_t b) {
    out.push_back(b);
    if (b == key) out.push_back(key);
  };
  auto match = [&](size_t length, size_t distance) {
    const size_t l = length - kMinMatch;
    const size_t d = distance - 1;
    const size_t distanceBytes = DistanceBytes(distance);
    unsigned code = unsigned((l & 31) << 3) | unsigned(distanceBytes - 1);
    if (l >= 32) code |= 4;
    // Code 255 would need distance code 3, so code + 1 always fits a byte.
    if (code >= key) ++code;
    out.push_back(key);
    out.push_back(uint8_t(code));
    if (l >= 32) out.push_back(uint8_t(l >> 5));
    for (size_t i = 0; i < distanceBytes; ++i) out.push_back(uint8_t(d >> (8 * i)));
  };

  Matcher matcher(data, size);
  size_t pos = 0;
  while (pos < size) {
    size_t distance = 0;
    size_t length = matcher.Find(pos, &distance);
    if (length == 0) {
      matcher.Insert(pos);
      literal(data[pos++]);
      continue;
    }
    // One step of lazy matching: a better match one byte on wins.
    matcher.Insert(pos);
    size_t nextDistance = 0;
    size_t nextLength = length < kGoodEnough ? matcher.Find(pos + 1, &nextDistance) : 0;
    if (nextLength && Gain(nextLength, nextDistance) > Gain(length, distance) + 1) {
      literal(data[pos++]);
      continue;
    }
    match(length, distance);
    for (size_t i = 1; i < length; ++i) matcher.Insert(pos + i);
    pos += length;
  }
  Put32(out.data(), uint32_t(size));
  Put32(out.data() + 4, uint32_t(out.size()));
  return out;
}

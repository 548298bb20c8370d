// The archive file format: the one place that holds its layout and its
// constants. The reader (archive_reader.cpp) and the writer used by
// orbelle-pack (archive_writer.cpp) both take them from here, so the two can
// never disagree about the key, the names or the compressed stream.
//
// Layout (all integers little-endian, every byte of the file XORed with key
// byte (file offset mod 12)):
//   header        24 bytes at offset 0
//   data area     at dataStart; an entry's bytes at dataStart + dataOffset
//   table block   tableSize bytes at nameTableStart: the name table (offset
//                 0), the entry table (entryTableOffset) and the directory
//                 table (directoryTableOffset); the root directory is the
//                 directory record at offset 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/base/paths.h"

namespace archive {

// ---- header ---------------------------------------------------------------
inline constexpr uint16_t kMagic = 0x5844;  // the bytes 'D' 'X'
inline constexpr uint16_t kMaxVersion = 3;
inline constexpr uint16_t kWriterVersion = 3;
inline constexpr size_t kHeaderSize = 24;
inline constexpr size_t kHeaderMagic = 0;
inline constexpr size_t kHeaderVersion = 2;
inline constexpr size_t kHeaderTableSize = 4;
inline constexpr size_t kHeaderDataStart = 8;
inline constexpr size_t kHeaderNameTableStart = 12;
inline constexpr size_t kHeaderEntryTableOffset = 16;
inline constexpr size_t kHeaderDirectoryTableOffset = 20;

// ---- entry records ----------------------------------------------------------
inline constexpr size_t kEntrySizeOld = 40;  // versions 0 and 1: no packedSize
inline constexpr size_t kEntrySize = 44;     // version 2 and later
inline constexpr size_t kEntryNameOffset = 0;
inline constexpr size_t kEntryAttributes = 4;
inline constexpr size_t kEntryCreatedTime = 8;
inline constexpr size_t kEntryAccessedTime = 16;
inline constexpr size_t kEntryWrittenTime = 24;
inline constexpr size_t kEntryDataOffset = 32;
inline constexpr size_t kEntryDataSize = 36;
inline constexpr size_t kEntryPackedSize = 40;
inline constexpr uint32_t kAttributeDirectory = 16;
inline constexpr uint32_t kStoredUncompressed = 0xFFFFFFFFu;

inline constexpr size_t EntrySizeForVersion(uint16_t version) {
  return version >= 2 ? kEntrySize : kEntrySizeOld;
}

// ---- directory records ------------------------------------------------------
inline constexpr size_t kDirectorySize = 16;
// The largest table block a reader accepts (the game's archives hold a few
// hundred kilobytes of it).
inline constexpr uint32_t kMaxTableSize = 64u << 20;
inline constexpr size_t kDirectorySelfEntry = 0;
inline constexpr size_t kDirectoryParent = 4;
inline constexpr size_t kDirectoryEntryCount = 8;
inline constexpr size_t kDirectoryFirstEntry = 12;
inline constexpr uint32_t kNoParent = 0xFFFFFFFFu;

// ---- name records -------------------------------------------------------------
// units (2), parity (2), search form (4 * units), stored name (zero-terminated).
inline constexpr size_t kNameHeaderSize = 4;
// Longest name the writer stores; the units field could hold more, but no
// file system name gets near it.
inline constexpr size_t kMaxNameLength = 1020;

// ---- compressed blocks --------------------------------------------------------
// decoded size (4), packed size including this header (4), key code (1), stream.
inline constexpr size_t kBlockHeaderSize = 9;
inline constexpr size_t kMinMatch = 4;
// Length: 5 bits in the code byte, 8 more in an optional extension byte.
inline constexpr size_t kMaxShortMatch = 31 + kMinMatch;
inline constexpr size_t kMaxMatch = ((255u << 5) | 31u) + kMinMatch;
// Distance: 1, 2 or 3 bytes holding distance - 1 (code 3 is never written and
// is rejected by the reader).
inline constexpr size_t kMaxDistance = size_t{1} << 24;
// The most output one stream byte can stand for: a back-reference of 4 bytes
// (key code, code byte, extension, 1-byte distance) gives at most kMaxMatch.
inline constexpr uint64_t kMaxExpansion = kMaxMatch / 4 + 1;

// ---- the key ------------------------------------------------------------------
inline constexpr size_t kKeySize = 12;
// Fill byte of the 12 key bytes when no key string is set (before the
// per-position steps).
inline constexpr uint8_t kNoKeyFill = 0xAA;
// The second key tried when the header does not decrypt with the first. It
// is all zero bytes: an archive written without encryption opens under any
// key setting.
inline constexpr uint8_t kSecondKeyFill = 0x00;

// Each key byte goes through the step of its own position: rotate left by
// `rotate` bits, then XOR with `mask`, then invert all bits when `invert`.
struct KeyStep {
  uint8_t rotate;
  uint8_t mask;
  bool invert;
};
inline constexpr KeyStep kKeySteps[kKeySize] = {
    {0, 0x00, true},  {3, 0x00, false}, {0, 0x5B, false}, {5, 0x00, true},
    {0, 0xC6, true},  {1, 0x3E, false}, {0, 0x00, true},  {6, 0x00, false},
    {0, 0x97, false}, {2, 0x00, true},  {0, 0x2D, true},  {7, 0xE1, true},
};

inline uint8_t ApplyKeyStep(uint8_t byte, const KeyStep& step) {
  uint8_t b = step.rotate ? uint8_t((byte << step.rotate) | (byte >> (8 - step.rotate))) : byte;
  b ^= step.mask;
  return step.invert ? uint8_t(~b) : b;
}

// The 12 key bytes for a key string (nullptr or "" = no key): the string
// repeated end to end (at most its first 12 bytes count), each byte then put
// through its position's step.
inline void DeriveKey(const char* keyString, uint8_t key[kKeySize]) {
  size_t length = keyString ? strnlen(keyString, kKeySize) : 0;
  for (size_t i = 0; i < kKeySize; ++i) {
    uint8_t raw = length ? uint8_t(keyString[i % length]) : kNoKeyFill;
    key[i] = ApplyKeyStep(raw, kKeySteps[i]);
  }
}

inline void SecondKey(uint8_t key[kKeySize]) { memset(key, kSecondKeyFill, kKeySize); }

// XORs `size` bytes that sit at `fileOffset` in the archive file.
inline void Crypt(const uint8_t key[kKeySize], uint64_t fileOffset, uint8_t* data, size_t size) {
  // A 96-byte run of the key starting at the right phase lets the loop work
  // on whole 64-bit words (96 is a multiple of both 12 and 8).
  uint8_t run[96];
  size_t phase = size_t(fileOffset % kKeySize);
  for (size_t i = 0; i < sizeof run; ++i) run[i] = key[(phase + i) % kKeySize];
  size_t done = 0;
  for (; done + sizeof run <= size; done += sizeof run) {
    for (size_t w = 0; w < sizeof run; w += 8) {
      uint64_t a, k;
      memcpy(&a, data + done + w, 8);
      memcpy(&k, run + w, 8);
      a ^= k;
      memcpy(data + done + w, &a, 8);
    }
  }
  for (size_t i = 0; done < size; ++done, ++i) data[done] ^= run[i];
}

// ---- names --------------------------------------------------------------------
// Names and data paths are CP932: these bytes start a two-byte character,
// whose second byte may be anything (0x5C included) and is never case-folded.
using paths::IsLeadByte;

inline uint8_t UpperAscii(uint8_t b) { return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b; }

// The search form of a name of `length` bytes: ASCII letters upper-cased,
// two-byte characters copied, then 1 to 4 zero bytes up to a multiple of 4.
// `form` must hold SearchFormSize(length) bytes. Returns the units (the
// record's field holds at most 0xFFFF of them); *parity
// is the 16-bit sum of the form's name bytes.
inline size_t SearchFormSize(size_t length) { return (length + 4) / 4 * 4; }

inline size_t MakeSearchForm(const uint8_t* name, size_t length, uint8_t* form, uint16_t* parity) {
  size_t size = SearchFormSize(length);
  uint16_t sum = 0;
  for (size_t i = 0; i < length; ++i) {
    uint8_t b = name[i];
    if (IsLeadByte(b) && i + 1 < length) {
      form[i] = b;
      form[i + 1] = name[i + 1];
      sum = uint16_t(sum + b + name[i + 1]);
      ++i;
      continue;
    }
    form[i] = UpperAscii(b);
    sum = uint16_t(sum + form[i]);
  }
  memset(form + length, 0, size - length);
  *parity = sum;
  return size / 4;
}

// ---- little-endian fields ---------------------------------------------------------
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | (uint64_t(Get32(p + 4)) << 32); }
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
  Put32(p, uint32_t(v));
  Put32(p + 4, uint32_t(v >> 32));
}

}  // namespace archive

// Pictures are checked before decoding: a chunk length that runs past the
// end of the file can keep the PNG decoder busy for good, and a header that
// claims a huge size costs seconds and gigabytes before the decode fails.
#include "platform/picture_check.h"

#include <cstring>

namespace kit {
namespace {

uint32_t Big32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t Little32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool SizeAcceptable(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

bool PngAcceptable(const uint8_t* bytes, size_t size) {
  constexpr size_t kSignature = 8;
  size_t at = kSignature;
  bool first = true;
  while (size - at >= 12) {
    const uint32_t length = Big32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (length > size - at - 12) return false;
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      if (!SizeAcceptable(Big32(bytes + at + 8), Big32(bytes + at + 12))) return false;
      first = false;
    }
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += 12 + size_t(length);
  }
  return false;  // no IEND before the end of the bytes
}

bool BmpAcceptable(const uint8_t* bytes, size_t size) {
  constexpr size_t kFileHeader = 14;
  if (size < kFileHeader + 12) return false;
  const uint32_t pixelsAt = Little32(bytes + 10);
  const uint32_t infoSize = Little32(bytes + 14);
  if (pixelsAt > size || infoSize > size - kFileHeader) return false;
  int64_t width, height;
  if (infoSize == 12) {
    width = Little16(bytes + 18);
    height = Little16(bytes + 20);
  } else if (infoSize >= 40) {
    width = int32_t(Little32(bytes + 18));
    height = int32_t(Little32(bytes + 22));
    if (height < 0) height = -height;  // stored top row first
  } else {
    return false;
  }
  return SizeAcceptable(width, height);
}

}  // namespace

bool PictureBytesAcceptable(const uint8_t* bytes, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes == nullptr) return false;
  if (size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) return PngAcceptable(bytes, size);
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return BmpAcceptable(bytes, size);
  return false;
}

}  // namespace kit

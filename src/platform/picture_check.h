// A look at a picture's bytes before the decoder sees them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

// No picture of the game is larger than a few frames; a claim beyond this
// is refused before anything is decoded.
constexpr int64_t kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = int64_t(854) * 480 * 8;
// Far more than such a picture takes in any format; a larger file is not
// even read.
constexpr uint64_t kMaxPictureFileBytes = uint64_t(64) << 20;

// True for a PNG whose chunks all lie inside the bytes, IHDR first and IEND
// last, or a BMP whose headers lie inside the bytes, each with a size of at
// least 1 by 1, no side above kMaxPictureSide and no more than
// kMaxPicturePixels pixels. Anything else (other formats included) is false.
bool PictureBytesAcceptable(const uint8_t* bytes, size_t size);

}  // namespace kit

// The whole load of a picture file as the game does it: the check, then the
// kit's own decoder on whatever the check lets through. Whatever the bytes
// claim, a picture costs time and memory in proportion to its pixels and its
// file: this run's memory and time limits are tight enough that a picture
// inflating data past its last row, or keeping its text chunks, is caught.
// fuzz-library: orbelle_kit
// fuzz-seeds: tests/fixtures/pictures
// fuzz-options: -rss_limit_mb=1024 -timeout=5 -max_len=4194304
#include <cstdint>
#include <cstdlib>

#include "platform/picture_check.h"
#include "platform/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kit::PictureBytesAcceptable(data, size)) return 0;
  kit::DecodedPicture picture;
  if (!kit::DecodePicture(data, size, 0x00FF00, &picture)) return 0;
  if (picture.width < 1 || picture.height < 1 || picture.width > kit::kMaxPictureSide ||
      picture.height > kit::kMaxPictureSide || int64_t(picture.width) * picture.height > kit::kMaxPicturePixels ||
      !picture.plain)
    abort();
  // Every pixel was written: reading them all is defined (the sanitizers see
  // a read past the rows).
  uint32_t sum = 0;
  for (int64_t i = 0, n = int64_t(picture.width) * picture.height; i < n; ++i) sum += picture.plain[i];
  volatile uint32_t keep = sum;
  (void)keep;
  return 0;
}

// Decoding a picture file into the kit's pixels: premultiplied ARGB32, the
// colour key found, the part that is not see-through measured. It touches no
// state of the kit, so the game's thread and the decode-ahead worker both
// use it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/system.h"

namespace kit {

// The part of a picture that is not fully see-through; drawing without a
// transform touches only that part of the frame.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive; empty when x1 <= x0
  // Takes in columns first..last of row y.
  void AddRow(int y, int first, int last) {
    if (x1 <= x0) {
      x0 = first, y0 = y, x1 = last + 1, y1 = y + 1;
      return;
    }
    if (first < x0) x0 = first;
    if (last + 1 > x1) x1 = last + 1;
    y1 = y + 1;
  }
};

struct FreePixels {
  void operator()(uint32_t* p) const { FreePixelMemory(p); }
};
// Pixel memory that is written in full before it is read: never zero-filled.
using Pixels = std::unique_ptr<uint32_t[], FreePixels>;
Pixels NewPixels(int width, int height);  // null when the size is out of range

struct DecodedPicture {
  int width = 0, height = 0;
  Pixels plain;  // premultiplied ARGB32, `width` pixels a row
  Pixels keyed;  // the same with the key colour see-through; null when no pixel is the key
  bool opaque = false;  // every pixel opaque and none the key colour
  // What the decoder warned about ("libpng warning: ...\n" lines), for the
  // game's thread to print when the kit's log is on.
  std::string warnings;
  Box plainBox, keyedBox;
  size_t Bytes() const { return size_t(width) * size_t(height) * 4 * (keyed ? 2 : 1); }
};

// PNG through libpng straight into the picture's own pixels, BMP through
// SDL's own BMP reader; in a build without libpng (the browser's) every
// picture through SDL_image. `keyColour` is 0xRRGGBB. False when the bytes are
// not a picture that can be decoded, or when `*cancelled` turned true on the
// way (checked between rows).
bool DecodePicture(const uint8_t* bytes, size_t size, uint32_t keyColour, DecodedPicture* out,
                   const std::atomic<bool>* cancelled = nullptr);

}  // namespace kit

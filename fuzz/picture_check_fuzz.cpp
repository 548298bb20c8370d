// The bytes of a picture file: the check that runs before the decoder, then
// the decoder itself on whatever the check lets through. Nothing may crash,
// hang (the run's -timeout catches a decoder that never returns) or decode a
// picture larger than the check allows.
// fuzz-library: orbelle_kit
// fuzz-seeds: tests/fixtures/pictures
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>

#include "platform/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!kit::PictureBytesAcceptable(data, size)) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (s) {
    if (s->w > kit::kMaxPictureSide || s->h > kit::kMaxPictureSide ||
        int64_t(s->w) * s->h > kit::kMaxPicturePixels)
      abort();
    SDL_FreeSurface(s);
  }
  return 0;
}

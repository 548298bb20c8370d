// The frame saved as a PNG file (the runner's shots, tests): 854 x 480,
// 8-bit RGBA, the frame's bytes as they are, written with libpng's default
// filters and compression. In a build without libpng (the browser's),
// SDL_image writes the same kind of file.
#include "platform/frame_png.h"

#include <SDL.h>
#if ORBELLE_HAVE_LIBPNG
#include <png.h>
#else
#include <SDL_image.h>
#endif

#include <csetjmp>
#include <cstdio>

#include "platform/base/files.h"
#include "platform/graphics.h"
#include "platform/kit.h"

namespace kit {

#if ORBELLE_HAVE_LIBPNG
namespace {

[[noreturn]] void WriteFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WriteWarning(png_structp, png_const_charp) {}

// Plain C style on purpose: libpng leaves by longjmp, past no destructor.
bool WritePng(FILE* file, const uint32_t* argb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteFailed, WriteWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // An ARGB32 word is B G R A in memory: libpng swaps them into R G B A.
  png_set_bgr(png);
  for (int y = 0; y < height; ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(argb + size_t(y) * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SaveFramePng(const char* fileName) {
  const uint32_t* frame = kit::FramePixels();
  if (!fileName || !frame) return false;
  FILE* file = files::OpenStream(fileName, "wb");
  if (!file) return false;
  bool ok = WritePng(file, frame, kFrameWidth, kFrameHeight);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) files::Remove(fileName);  // no half-written picture left behind
  return ok;
}
#else
bool SaveFramePng(const char* fileName) {
  if (!fileName || !kit::FramePixels()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(kit::FramePixels()), kFrameWidth, kFrameHeight,
                                                      32, kFrameWidth * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  int r = IMG_SavePNG(s, fileName);
  SDL_FreeSurface(s);
  return r == 0;
}
#endif

}  // namespace kit

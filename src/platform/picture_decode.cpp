// Picture files into premultiplied ARGB32 pixels. PNG (every picture of the
// data set) goes through libpng row by row into memory of our own, so the
// pixels are written once: no zero-filled intermediate surface, no format
// conversion, no copy. Other BMPs go through SDL's own BMP reader, and every
// picture in a build without libpng (the browser's) through SDL_image.
#include "platform/picture_decode.h"

#include <SDL.h>
#if ORBELLE_HAVE_LIBPNG
#include <png.h>
#else
#include <SDL_image.h>
#endif

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define ORBELLE_MAPPED_PIXELS 1
#endif

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace kit {
namespace {

// Larger pictures are refused rather than allocated.
constexpr int kMaxSide = 16384;
constexpr size_t kMaxPixels = size_t(1) << 25;

#if ORBELLE_HAVE_LIBPNG
struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t at;
  // Set once the rows are being read; then pastLastRow is set when libpng
  // asks for more of the file after the last row.
  volatile bool readingRows;
  volatile bool pastLastRow;
  png_uint_32 width, height;
  bool interlaced;
};

// libpng goes on inflating the compressed data that follows the last row
// (up to gigabytes from a small file) before it reads on: when it asks for
// more of the file once every row is in, the read stops there instead.
bool EveryRowIsIn(png_structp png, const PngSource& src) {
  return src.interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= src.height;
}

void ReadPng(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (src->readingRows && EveryRowIsIn(png, *src)) {
    src->pastLastRow = true;
    png_error(png, "past the last row");
  }
  if (n > src->size - src->at) png_error(png, "truncated");
  std::memcpy(out, src->data + src->at, n);
  src->at += n;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp png, png_const_charp message) {
  auto* warnings = static_cast<std::string*>(png_get_error_ptr(png));
  if (warnings != nullptr) *warnings += std::string("libpng warning: ") + message + "\n";
}

// Decodes into `*pixels` (ARGB32 with straight alpha, `*w` a row). Plain C
// style on purpose: libpng leaves by longjmp, past no destructor.
bool DecodePng(const uint8_t* bytes, size_t size, int* w, int* h, uint32_t** pixels, std::string* warnings,
               const std::atomic<bool>* cancelled) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, warnings, PngFailed, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngSource src{bytes, size, 0, false, false, 0, 0, false};
  uint32_t* volatile buffer = nullptr;
  png_bytep* volatile rows = nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    if (src.pastLastRow) {  // every row is in: the rest of the file is not wanted
      png_destroy_read_struct(&png, &info, nullptr);
      std::free(rows);
      *w = static_cast<int>(src.width);
      *h = static_cast<int>(src.height);
      *pixels = buffer;
      return true;
    }
    FreePixelMemory(buffer);
    std::free(rows);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadPng);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  // Only the chunks that make the pixels are taken in: every other one
  // (texts, compressed or not, colour profiles, anything unknown) is stepped
  // over, never inflated nor kept, and any chunk libpng would keep in memory
  // is capped.
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
  static const png_byte kPassedOver[] =
      "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kPassedOver, int(sizeof kPassedOver / 5));
#endif
  png_set_chunk_cache_max(png, 16);
  png_set_chunk_malloc_max(png, 1 << 20);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  if (size_t(width) * height > kMaxPixels) png_error(png, "too large");
  // Whatever is stored, B G R A bytes come out: ARGB32 on this machine.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected layout");
  buffer = AllocatePixelMemory(size_t(width) * height * 4);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (height + 1)));
  if (!buffer || !rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(buffer + size_t(y) * width);
  src.width = width;
  src.height = height;
  src.interlaced = passes > 1;
  src.readingRows = true;
  // Row by row (pass by pass when interlaced), so that a picture no longer
  // wanted stops between two rows.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) png_error(png, "no longer wanted");
      png_read_row(png, rows[y], nullptr);
    }
  }
  // The chunks after the rows are never read (png_read_end would inflate
  // whatever compressed data follows the last row, and read every text).
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  *pixels = buffer;
  return true;
}
#endif  // ORBELLE_HAVE_LIBPNG

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The data set's BMPs (uncompressed, 24 bits a pixel) straight into our
// pixels, as opaque ARGB32: the same pixels SDL_image gives, without its
// intermediate surface and format conversion. False for any other kind,
// which then goes through SDL's reader.
bool DecodePlainBmp(const uint8_t* bytes, size_t size, int* w, int* h, Pixels* pixels) {
  if (size < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = Le32(bytes + 10), header = Le32(bytes + 14);
  if (header != 40 && header != 108 && header != 124) return false;
  const int32_t width = static_cast<int32_t>(Le32(bytes + 18)), height = static_cast<int32_t>(Le32(bytes + 22));
  if (Le16(bytes + 26) != 1 || Le16(bytes + 28) != 24 || Le32(bytes + 30) != 0) return false;
  if (width <= 0 || width > kMaxSide || height == 0 || height == INT32_MIN || std::abs(height) > kMaxSide) return false;
  const int rows = std::abs(height);
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  if (offset < 14 + header || offset > size || (size - offset) / stride < size_t(rows)) return false;
  Pixels out = NewPixels(width, rows);
  if (!out) return false;
  for (int y = 0; y < rows; ++y) {
    // Stored bottom row first unless the height is negative.
    const uint8_t* src = bytes + offset + stride * size_t(height > 0 ? rows - 1 - y : y);
    uint32_t* dst = out.get() + size_t(y) * width;
    for (int x = 0; x < width; ++x, src += 3) {
      dst[x] = 0xFF000000u | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
    }
  }
  *w = width;
  *h = rows;
  *pixels = std::move(out);
  return true;
}

// Other BMPs (and in the browser anything): SDL's BMP reader (the one
// SDL_image uses for BMPs too) or SDL_image, converted to ARGB32 and copied
// into our pixels.
bool DecodeOther(const uint8_t* bytes, size_t size, int* w, int* h, Pixels* pixels) {
  if (DecodePlainBmp(bytes, size, w, h, pixels)) return true;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
#if ORBELLE_HAVE_LIBPNG
  SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
#else
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
#endif
  SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!s) return false;
  Pixels out = NewPixels(s->w, s->h);
  if (out) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      std::memcpy(out.get() + size_t(y) * s->w, static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                  size_t(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    *w = s->w;
    *h = s->h;
    *pixels = std::move(out);
  }
  SDL_FreeSurface(s);
  return *pixels != nullptr;
}

// Premultiplies in place, notes the colour key and measures the part that is
// not see-through; makes the keyed copy when some pixel is the key.
void Finish(uint32_t keyColour, DecodedPicture* p) {
  const int w = p->width, h = p->height;
  bool anyKey = false, anyAlpha = false;
  uint32_t* px = p->plain.get();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = px + size_t(y) * w;
    int first = w, last = -1;
    for (int x = 0; x < w; ++x) {
      uint32_t c = row[x];
      const uint32_t a = c >> 24;
      if (a == 255) {
        if ((c & 0xFFFFFF) == keyColour) anyKey = true;
      } else {
        anyAlpha = true;
        const uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
        row[x] = c = (a << 24) | (r << 16) | (g << 8) | b;
      }
      if (a != 0) {
        if (first == w) first = x;
        last = x;
      }
    }
    if (last >= 0) p->plainBox.AddRow(y, first, last);
  }
  p->opaque = !anyAlpha && !anyKey;
  if (!anyKey) {
    p->keyedBox = p->plainBox;
    return;
  }
  p->keyed = NewPixels(w, h);
  uint32_t* k = p->keyed.get();
  const uint32_t key = 0xFF000000u | keyColour;
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = px + size_t(y) * w;
    uint32_t* dst = k + size_t(y) * w;
    int first = w, last = -1;
    for (int x = 0; x < w; ++x) {
      // The key is matched on the stored colour (opaque, so premultiplying
      // left it as it was).
      const uint32_t c = src[x] == key ? 0u : src[x];
      dst[x] = c;
      if (c >> 24) {
        if (first == w) first = x;
        last = x;
      }
    }
    if (last >= 0) p->keyedBox.AddRow(y, first, last);
  }
}

}  // namespace

// A block of pixels is written in full soon after it is made, so large ones
// are mapped with all their pages present at once: one system call instead
// of a page fault for every 4 KB the decoder or the frame first touches (a
// full-screen picture is 400 of them, and under virtualisation each costs
// as much as decoding a few rows). Freed, a large block is kept for the next
// one of the same size (most large pictures are full-screen), up to
// kKeptBytes, so that a scene change mostly decodes into pages that are
// present already. Small blocks come from malloc. A header before the pixels
// says which.
namespace {
constexpr size_t kPixelHeader = 64;  // keeps the pixels 64-byte aligned
#if ORBELLE_MAPPED_PIXELS
constexpr size_t kMapAtLeast = size_t(256) << 10;
constexpr size_t kKeptBytes = size_t(16) << 20;

struct KeptBlocks {
  std::mutex lock;  // the game's thread and the decode worker
  std::vector<std::pair<size_t, uint8_t*>> blocks;
  size_t bytes = 0;
};
// Never destroyed: pictures may be freed by other objects' destructors at exit.
KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks;
  return *kept;
}
#endif
}  // namespace

uint32_t* AllocatePixelMemory(size_t bytes) {
  if (bytes > SIZE_MAX - kPixelHeader - 4096) return nullptr;
  size_t total = bytes + kPixelHeader;
  uint8_t* base = nullptr;
#if ORBELLE_MAPPED_PIXELS
  if (bytes >= kMapAtLeast) {
    const size_t page = 4096;
    total = (total + page - 1) / page * page;
    {
      KeptBlocks& kept = Kept();
      std::lock_guard<std::mutex> hold(kept.lock);
      for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
        if (it->first == total) {
          base = it->second;
          kept.bytes -= total;
          kept.blocks.erase(it);
          break;
        }
      }
    }
    if (base == nullptr) {
      void* m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (m != MAP_FAILED) base = static_cast<uint8_t*>(m);
    }
  }
#endif
  if (base == nullptr) {
    total = 0;  // from malloc
    base = static_cast<uint8_t*>(std::malloc(bytes + kPixelHeader));
    if (base == nullptr) return nullptr;
  }
  std::memcpy(base, &total, sizeof total);
  return reinterpret_cast<uint32_t*>(base + kPixelHeader);
}

void FreePixelMemory(uint32_t* pixels) {
  if (pixels == nullptr) return;
  uint8_t* base = reinterpret_cast<uint8_t*>(pixels) - kPixelHeader;
  size_t total = 0;
  std::memcpy(&total, base, sizeof total);
#if ORBELLE_MAPPED_PIXELS
  if (total != 0) {
    {
      KeptBlocks& kept = Kept();
      std::lock_guard<std::mutex> hold(kept.lock);
      if (kept.bytes + total <= kKeptBytes) {
        kept.blocks.emplace_back(total, base);
        kept.bytes += total;
        return;
      }
    }
    munmap(base, total);
    return;
  }
#endif
  std::free(base);
}

Pixels NewPixels(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      size_t(width) * size_t(height) > kMaxPixels) {
    return nullptr;
  }
  return Pixels(AllocatePixelMemory(size_t(width) * size_t(height) * 4));
}

bool DecodePicture(const uint8_t* bytes, size_t size, uint32_t keyColour, DecodedPicture* out,
                   const std::atomic<bool>* cancelled) {
  *out = DecodedPicture{};
  if (!bytes || size == 0) return false;
  int w = 0, h = 0;
#if ORBELLE_HAVE_LIBPNG
  if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) {
    uint32_t* pixels = nullptr;
    if (!DecodePng(bytes, size, &w, &h, &pixels, &out->warnings, cancelled)) {
      out->warnings.clear();
      return false;
    }
    out->plain.reset(pixels);
  } else if (!DecodeOther(bytes, size, &w, &h, &out->plain)) {
    return false;
  }
#else
  // Without libpng (the browser build) SDL_image decodes every format.
  if (!DecodeOther(bytes, size, &w, &h, &out->plain)) return false;
#endif
  if (w <= 0 || h <= 0 || (cancelled != nullptr && cancelled->load(std::memory_order_relaxed))) {
    *out = DecodedPicture{};
    return false;
  }
  out->width = w;
  out->height = h;
  Finish(keyColour & 0xFFFFFF, out);
  return true;
}

}  // namespace kit

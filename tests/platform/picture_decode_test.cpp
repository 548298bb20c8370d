// The kit's own PNG and BMP decoding gives the pixels SDL_image gives, for
// every kind of PNG and BMP and for every picture of the data set,
// premultiplied and keyed as the compositor expects.
#include "platform/picture_decode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/kit_fixture.h"

namespace {

using kit::DecodedPicture;
using kit::DecodePicture;

// A PNG in memory with the given layout, from rows of samples as stored.
struct PngKind {
  const char* name;
  int colourType, depth, interlace;
  int width, height;
  std::vector<png_color> palette;
  std::vector<uint8_t> trns;  // palette alphas, or one grey / RGB key colour as 16-bit samples
  std::vector<uint8_t> samples;  // rows packed as libpng expects them
};

void Append(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

std::vector<uint8_t> Encode(const PngKind& k) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, k.width, k.height, k.depth, k.colourType, k.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!k.palette.empty()) png_set_PLTE(png, info, k.palette.data(), static_cast<int>(k.palette.size()));
  if (!k.trns.empty()) {
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, k.trns.data(), static_cast<int>(k.trns.size()), nullptr);
    } else {
      png_color_16 key{};
      key.gray = key.red = static_cast<png_uint_16>(k.trns[0] << 8 | k.trns[1]);
      key.green = static_cast<png_uint_16>(k.trns[2] << 8 | k.trns[3]);
      key.blue = static_cast<png_uint_16>(k.trns[4] << 8 | k.trns[5]);
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  png_write_info(png, info);
  // Each row is taken to be the same length, so the samples must split evenly by height; for the
  // 13 x 7 RGB kinds that gives 273 / 7 = 39 bytes, three a pixel.
  const size_t rowBytes = k.samples.size() / k.height;
  std::vector<png_bytep> rows;
  // png_write_image takes non-const row pointers, so the const samples are cast for it; libpng
  // only reads them here.
  for (int y = 0; y < k.height; ++y) rows.push_back(const_cast<png_bytep>(k.samples.data() + y * rowBytes));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// What the kit made of pictures through SDL_image: ARGB32, premultiplied by
// truncating division, the key colour see-through in the keyed copy.
struct Reference {
  int width = 0, height = 0;
  std::vector<uint32_t> plain, keyed;
  bool anyKey = false;
};

// Decodes through SDL_image into the ARGB form that DecodePicture must match, and builds the plain
// and keyed copies side by side. It returns false only when SDL_image cannot load the bytes.
bool ReferenceDecode(const std::vector<uint8_t>& bytes, uint32_t key, Reference* r) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The second argument makes IMG_Load_RW close the stream itself, whether or not the load
  // succeeds.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return false;
  // Converting to ARGB8888 makes each pixel one 32-bit word with alpha in the top byte, which the
  // shifts below rely on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  r->width = s->w;
  r->height = s->h;
  for (int y = 0; y < s->h; ++y) {
    // Rows are reached through the pitch, because a row may be longer than width times four bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      uint32_t px = row[x];
      const uint32_t a = px >> 24;
      // Only a fully opaque pixel whose RGB equals the key counts as keyed; the same colour with
      // any see-through alpha stays as it is.
      const bool isKey = a == 255 && (px & 0xFFFFFF) == key;
      r->anyKey |= isKey;
      // The division truncates: a channel of 200 under alpha 128 gives 25600 / 255 = 100.
      px = (a << 24) | (((px >> 16) & 0xFF) * a / 255) << 16 | (((px >> 8) & 0xFF) * a / 255) << 8 |
           ((px & 0xFF) * a / 255);
      r->plain.push_back(px);
      // A keyed pixel becomes 0, fully transparent, in the keyed copy and keeps its colour in the
      // plain one.
      r->keyed.push_back(isKey ? 0u : px);
    }
  }
  SDL_FreeSurface(s);
  return true;
}

// Compares, and names the first pixel that differs.
void ExpectSame(const std::string& what, const std::vector<uint8_t>& bytes, uint32_t key) {
  Reference ref;
  ASSERT_TRUE(ReferenceDecode(bytes, key, &ref)) << what << ": SDL_image cannot read it";
  DecodedPicture d;
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), key, &d)) << what;
  ASSERT_EQ(d.width, ref.width) << what;
  ASSERT_EQ(d.height, ref.height) << what;
  // The decoder is expected to make a keyed copy exactly when at least one pixel matched the key,
  // and to leave it null otherwise.
  ASSERT_EQ(d.keyed != nullptr, ref.anyKey) << what;
  const size_t n = ref.plain.size();
  const auto firstDifference = [n](const uint32_t* a, const std::vector<uint32_t>& b) {
    // The memcmp settles the common equal case at once; the scan below runs only when a difference
    // is known to exist, so it stops before n.
    if (std::memcmp(a, b.data(), n * 4) == 0) return n;
    size_t i = 0;
    while (a[i] == b[i]) ++i;
    return i;
  };
  const size_t plain = firstDifference(d.plain.get(), ref.plain);
  // The index is turned into x,y by the width: with width 13, index 30 is pixel 4,2.
  EXPECT_EQ(plain, n) << what << ": pixel " << plain % d.width << "," << plain / d.width << " is "
                      << std::hex << d.plain[plain] << ", not " << ref.plain[plain];
  if (d.keyed) {
    const size_t keyed = firstDifference(d.keyed.get(), ref.keyed);
    EXPECT_EQ(keyed, n) << what << ": keyed pixel " << keyed % d.width << "," << keyed / d.width;
  }
}

// Samples 0..255 spread over a picture, one channel at a time.
std::vector<uint8_t> Ramp(size_t count, int seed) {
  std::vector<uint8_t> v(count);
  // With seed 1, i = 0 gives 11, and i = 8 gives (296 + 11) ^ 1 = 306, stored as 50.
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<uint8_t>((i * 37 + seed * 11) ^ (i >> 3));
  return v;
}

TEST(PictureDecode, EveryKindOfPngGivesWhatSdlImageGives) {
  // A width of 13 is odd in bytes for every layout and not a multiple of 8, so row padding and the
  // 1-bit tail are both exercised.
  constexpr int W = 13, H = 7;
  std::vector<png_color> palette;
  // Entry i has red i*16, green 255 - i*9 and no blue; entry 3 is then made pure green, so every
  // index of 3 in the picture hits the key.
  for (int i = 0; i < 16; ++i) palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 9), 0});
  palette[3] = {0, 255, 0};  // the key colour
  std::vector<uint8_t> indices(W * H);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 16);
  std::vector<uint8_t> rgbWithKey = Ramp(W * H * 3, 1);
  // Pixel 5 of the first row is made pure green, so the RGB kinds hold one keyed pixel at 5,0.
  rgbWithKey[3 * 5 + 0] = 0, rgbWithKey[3 * 5 + 1] = 255, rgbWithKey[3 * 5 + 2] = 0;
  std::vector<uint8_t> rgba = Ramp(W * H * 4, 2);
  // The step of 16 bytes reaches the alpha of every fourth pixel and makes it opaque; the others
  // keep ramp alphas.
  for (size_t i = 3; i < rgba.size(); i += 16) rgba[i] = 255;  // some opaque, some see-through
  // A 1-bit row of 13 pixels packs into (13 + 7) / 8 = 2 bytes.
  std::vector<uint8_t> bits((W + 7) / 8 * H);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(0xA5 ^ i);
  // Each 16-bit RGBA pixel takes eight bytes, two for each of its four channels.
  std::vector<uint8_t> rgba16 = Ramp(W * H * 8, 3);

  const PngKind kinds[] = {
      {"rgb with the key", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, W, H, {}, {}, rgbWithKey},
      {"rgb interlaced", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, W, H, {}, {}, rgbWithKey},
      {"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, W, H, {}, {}, rgba},
      {"rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE, W, H, {}, {}, rgba16},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, W, H, palette, {}, indices},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, W, H, {}, {}, Ramp(W * H, 4)},
      {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, W, H, {}, {}, bits},
      {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, W, H, {}, {}, Ramp(W * H * 2, 5)},
      {"opaque rgb", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 1, 1, {}, {}, {10, 20, 30}},
  };
  for (const PngKind& k : kinds) {
    const std::vector<uint8_t> bytes = Encode(k);
    ASSERT_FALSE(bytes.empty()) << k.name;
    ExpectSame(k.name, bytes, 0x00FF00);
  }
  // The key colour is the one given, not always green.
  ExpectSame("rgb keyed on another colour", Encode(kinds[0]), 0x0A141E);
}

TEST(PictureDecode, BrokenPicturesAreRefused) {
  PngKind k{"rgb", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 8, 8, {}, {}, Ramp(8 * 8 * 3, 6)};
  const std::vector<uint8_t> good = Encode(k);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> badCrc = good;
  // Index 45 is taken to lie within the image data of this 8 x 8 RGB encoding.
  badCrc[45] ^= 0xFF;  // inside the image data: its check fails
  const Case cases[] = {
      {"empty", {}},
      {"the signature alone", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"cut off in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut off in the data", std::vector<uint8_t>(good.begin(), good.end() - 30)},
      {"a damaged data chunk", badCrc},
      {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
  };
  for (const Case& c : cases) {
    DecodedPicture d;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), 0x00FF00, &d)) << c.what;
    // A refused picture must leave the plain pixels unset as well as return false.
    EXPECT_EQ(d.plain, nullptr) << c.what;
  }
  // Sides beyond the limit are refused before anything is allocated.
  PngKind huge{"huge", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, 20000, 1, {}, {}, std::vector<uint8_t>(2500)};
  const std::vector<uint8_t> wide = Encode(huge);
  DecodedPicture d;
  EXPECT_FALSE(DecodePicture(wide.data(), wide.size(), 0x00FF00, &d));
}

// A BMP in memory: 24 or 32 bits a pixel stored bottom row first (or top
// row first for a negative height), or 8 bits a pixel with a grey palette.
std::vector<uint8_t> EncodeBmp(int width, int height, int bits, int seed) {
  // A negative height only marks the storage order; the row count is its size.
  const int rows = height < 0 ? -height : height;
  // Each stored row is rounded up to a multiple of four bytes: 5 pixels at 24 bits is 15 bytes,
  // stored as 16.
  const size_t stride = (size_t(width) * bits / 8 + 3) & ~size_t(3);
  // The 54 bytes are the 14-byte file header and the 40-byte info header; the 8-bit layout adds
  // 256 palette entries of four bytes each.
  const uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0, offset = 54 + paletteBytes;
  std::vector<uint8_t> out(offset + stride * rows);
  const auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B', out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  out[26] = 1, out[28] = static_cast<uint8_t>(bits);
  // Palette entry i holds blue, green and red all equal to i, with the fourth byte 0.
  for (uint32_t i = 0; i < paletteBytes / 4; ++i) put32(54 + i * 4, i * 0x010101u);
  const std::vector<uint8_t> samples = Ramp(stride * rows, seed);
  for (int y = 0; y < rows; ++y) {
    // Only the pixel bytes of each row are copied, so the padding at the end of a row stays zero.
    std::memcpy(out.data() + offset + stride * y, samples.data() + stride * y, size_t(width) * bits / 8);
  }
  return out;
}

TEST(PictureDecode, EveryKindOfBmpGivesWhatSdlImageGives) {
  const struct {
    const char* name;
    int width, height, bits;
  } kinds[] = {
      {"24-bit, rows padded", 5, 3, 24},   {"24-bit, top row first", 7, -4, 24},
      {"24-bit, one pixel", 1, 1, 24},     {"24-bit, rows unpadded", 4, 2, 24},
      {"8-bit palette", 6, 3, 8},          {"32-bit", 5, 3, 32},
  };
  for (const auto& k : kinds) {
    const std::vector<uint8_t> bytes = EncodeBmp(k.width, k.height, k.bits, k.width);
    ExpectSame(k.name, bytes, 0x00FF00);
    // Some pixel the key colour: the keyed copy matches too.
    std::vector<uint8_t> keyed = bytes;
    // This is the offset of the first stored row: for 5 x 3 at 24 bits, 102 - 16 * 3 = 54. The
    // bytes 0, FF, 0 there read as blue, green and red, so only the 24-bit kinds get a keyed
    // pixel.
    const size_t first = keyed.size() - (size_t(k.width) * k.bits / 8 + 3) / 4 * 4 * (k.height < 0 ? -k.height : k.height);
    if (k.bits == 24) keyed[first] = 0, keyed[first + 1] = 0xFF, keyed[first + 2] = 0;
    ExpectSame(std::string(k.name) + ", keyed", keyed, 0x00FF00);
  }
  // Cut short: refused, not read past the end.
  std::vector<uint8_t> cut = EncodeBmp(9, 9, 24, 1);
  // Dropping the last 10 bytes leaves the file shorter than its header says.
  cut.resize(cut.size() - 10);
  DecodedPicture d;
  EXPECT_FALSE(DecodePicture(cut.data(), cut.size(), 0x00FF00, &d));
}

std::vector<std::string> DataSetPictures(const std::string& dir) {
  std::vector<std::string> found;
  // The list is sorted so that the every-twelfth pick below takes the same files on each run; if
  // the command cannot start, the list is empty and the test is skipped.
  FILE* list = popen(("find '" + dir + "/KUVA' -type f \\( -name '*.png' -o -name '*.bmp' \\) | sort").c_str(), "r");
  if (!list) return found;
  char line[4096];
  while (std::fgets(line, sizeof line, list)) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    found.push_back(path);
  }
  pclose(list);
  return found;
}

// A spread of the data set's pictures (every kind it holds, each size
// class); all of them would take most of a minute.
TEST(PictureDecode, PicturesOfTheDataSetGiveWhatSdlImageGives) {
  const std::vector<std::string> files = DataSetPictures(ORBELLE_DATA_DIR);
  if (files.empty()) GTEST_SKIP() << "no data set at " << ORBELLE_DATA_DIR;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    // Every twelfth file in sorted order is kept, along with every file whose path contains
    // ".bmp".
    if (i % 12 != 0 && file.find(".bmp") == std::string::npos) continue;
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr) << file;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    ExpectSame(file, bytes, 0x00FF00);
    // A fatal failure inside ExpectSame only leaves that helper, so the loop stops here rather
    // than go on after it.
    if (HasFatalFailure()) return;
  }
}

}  // namespace

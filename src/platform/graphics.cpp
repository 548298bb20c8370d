// Pictures and the compositor: the 854 x 480 frame, decoded pictures as
// premultiplied ARGB32 pixman images, drawing with pivot, scale, angle and
// mirror, and the blend modes.
//
// Loading a picture. A picture (its path, data root and colour key: the
// cache key) is in one of these states, and LoadImage does this with it:
//
//   state                               where                   LoadImage
//   ----------------------------------  ----------------------  -------------------------------
//   decoded, kept                       the cache               a new handle over its pixels
//   asked for ahead, file not read yet  pendingReads            leaves the list, as "unknown"
//   read, queued for the worker         decode_ahead.cpp queue  decodes the read bytes here
//   being decoded by the worker         the worker's current    waits for it
//   decoded ahead, not taken            the job map, done list  takes its pixels
//   failed to decode ahead              the job map, done list  as "unknown": fails here
//   unknown                             nowhere                 reads and decodes it here
//
// A picture decoded (here or ahead) goes to the cache with its handle. The
// handle is -1 when the file is missing, unreadable or not a picture the
// kit takes (reported as missing here, at the LoadImage).
#include "platform/graphics.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/trace.h"
#include "platform/data_files.h"
#include "platform/decode_ahead.h"
#include "platform/kit.h"
#include "platform/picture_check.h"
#include "platform/picture_decode.h"

namespace kit {
namespace {

struct Picture {
  pixman_image_t* keyed = nullptr;  // the colour key made see-through
  pixman_image_t* plain = nullptr;  // as stored; equals `keyed` when no pixel is the key
  // `plain` seen as a8r8g8b8 when it is stored as x8r8g8b8: resampling at
  // the edges must see transparent outside, not black.
  pixman_image_t* plainAlpha = nullptr;
  int width = 0, height = 0;
  Box keyedBox, plainBox;
};

// Decoded pictures by data path. A picture loaded again (a UFO's next
// animation frame, the same background in the next match) shares the pixels
// decoded before instead of decoding its file again. Pixels never change
// after loading, so sharing is invisible to the game; handles stay separate.
// The cache keeps its own reference to each picture and lets the least
// recently used go once it holds more than kCacheBytes; it is emptied when
// the kit ends. A file that fails to load is never cached.
struct CachedPicture {
  pixman_image_t* keyed = nullptr;
  pixman_image_t* plain = nullptr;
  pixman_image_t* plainAlpha = nullptr;
  int width = 0, height = 0;
  Box keyedBox, plainBox;
  size_t bytes = 0;
  uint64_t lastUse = 0;
};
constexpr size_t kCacheBytes = size_t(64) << 20;

Pixels BlackFrame() {
  Pixels p = NewPixels(kFrameWidth, kFrameHeight);
  std::fill(p.get(), p.get() + kFrameWidth * kFrameHeight, 0xFF000000u);
  return p;
}

struct Graphics {
  // The frame starts black; the scratch rows are written in full before
  // they are read, so they are never filled.
  Pixels frame = BlackFrame();
  pixman_image_t* target = nullptr;
  Pixels scratch = NewPixels(kFrameWidth, kFrameHeight);
  pixman_image_t* scratchImage = nullptr;
  std::vector<Picture*> pictures;  // handle h is pictures[h - 1]
  int blendMode = BLEND_PLAIN, blendParam = 255;
  // Pure green is the colour key unless the game picks another.
  uint32_t keyColour = 0x00FF00u;
  int live = 0;
  std::unordered_map<std::string, CachedPicture> cache;
  size_t cacheBytes = 0;
  uint64_t cacheClock = 0;
  int decodedHere = 0;  // pictures decoded on the game's thread
  // Pictures asked for ahead whose files are still to be read, a few a
  // frame, so that asking for a whole scene costs no frame much.
  struct PendingRead {
    std::string key, path;
    uint32_t keyColour;
  };
  std::deque<PendingRead> pendingReads;
};

Graphics& G() {
  static Graphics g;
  return g;
}

void EnsureTarget() {
  Graphics& g = G();
  if (!g.target) {
    g.target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight, g.frame.get(),
                                        kFrameWidth * 4);
    g.scratchImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameWidth, kFrameHeight,
                                              g.scratch.get(), kFrameWidth * 4);
  }
}

Picture* GetPicture(int handle) {
  Graphics& g = G();
  if (handle < 1 || handle > static_cast<int>(g.pictures.size())) return nullptr;
  return g.pictures[handle - 1];
}

// The three views of a picture may be the same pixman image; each distinct
// one is referenced once by its owner.
template <typename Fn>
void ForEachDistinct(pixman_image_t* keyed, pixman_image_t* plain, pixman_image_t* plainAlpha, Fn fn) {
  if (plainAlpha && plainAlpha != plain) fn(plainAlpha);
  if (plain && plain != keyed) fn(plain);
  if (keyed) fn(keyed);
}

void FreePicture(Picture* p) {
  ForEachDistinct(p->keyed, p->plain, p->plainAlpha, pixman_image_unref);
  delete p;
}

void DropCached(CachedPicture& c) {
  ForEachDistinct(c.keyed, c.plain, c.plainAlpha, pixman_image_unref);
}

void ClearPictureCache() {
  Graphics& g = G();
  for (auto& entry : g.cache) DropCached(entry.second);
  g.cache.clear();
  g.cacheBytes = 0;
}

std::string CacheKey(const char* path) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%06x", G().keyColour);
  return State().dataRoot + '\n' + colour + '\n' + path;
}

void RememberPicture(const std::string& key, const Picture& p) {
  Graphics& g = G();
  CachedPicture c;
  c.keyed = p.keyed;
  c.plain = p.plain;
  c.plainAlpha = p.plainAlpha;
  c.width = p.width;
  c.height = p.height;
  c.keyedBox = p.keyedBox;
  c.plainBox = p.plainBox;
  ForEachDistinct(c.keyed, c.plain, c.plainAlpha, pixman_image_ref);
  // Views over the same pixels (plainAlpha over an opaque picture) cost nothing.
  c.bytes = size_t(p.width) * p.height * 4 * (p.keyed != p.plain ? 2 : 1);
  c.lastUse = ++g.cacheClock;
  g.cacheBytes += c.bytes;
  g.cache[key] = c;
  while (g.cacheBytes > kCacheBytes && g.cache.size() > 1) {
    auto oldest = g.cache.begin();
    for (auto it = g.cache.begin(); it != g.cache.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    g.cacheBytes -= oldest->second.bytes;
    DropCached(oldest->second);
    g.cache.erase(oldest);
  }
}

int NewHandle(Picture* p);

// A new handle over cached pixels, or 0 when the path is not cached.
int LoadCachedPicture(const std::string& key) {
  Graphics& g = G();
  auto it = g.cache.find(key);
  if (it == g.cache.end()) return 0;
  CachedPicture& c = it->second;
  c.lastUse = ++g.cacheClock;
  auto* p = new Picture;
  p->keyed = c.keyed;
  p->plain = c.plain;
  p->plainAlpha = c.plainAlpha;
  p->width = c.width;
  p->height = c.height;
  p->keyedBox = c.keyedBox;
  p->plainBox = c.plainBox;
  ForEachDistinct(p->keyed, p->plain, p->plainAlpha, pixman_image_ref);
  return NewHandle(p);
}

// Clips (dx, dy, w, h) to the frame, moving the source offsets along.
bool Clip(int& dx, int& dy, int& w, int& h, int& sx, int& sy, int& mx, int& my) {
  if (dx < 0) {
    sx -= dx;
    mx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    my -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min(w, kFrameWidth - dx);
  h = std::min(h, kFrameHeight - dy);
  return w > 0 && h > 0;
}

// frame.rgb = max(0, frame.rgb - src.rgb * weight / 255), row by row. The
// frame's alpha stays 255.
void SubtractRows(const uint32_t* src, int srcStride, int dx, int dy, int w, int h, int weight) {
  Graphics& g = G();
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i w16 = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i round = _mm_set1_epi16(128);
  for (int row = 0; row < h; ++row) {
    uint32_t* d = g.frame.get() + (dy + row) * kFrameWidth + dx;
    const uint32_t* s = src + row * srcStride;
    int i = 0;
    if (weight >= 255) {
      for (; i + 4 <= w; i += 4) {
        __m128i sv = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), rgbMask);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_subs_epu8(dv, sv));
      }
    } else {
      for (; i + 4 <= w; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i lo = _mm_unpacklo_epi8(sv, zero);
        __m128i hi = _mm_unpackhi_epi8(sv, zero);
        // x * w / 255, rounded: t = x * w + 128; (t + (t >> 8)) >> 8
        lo = _mm_add_epi16(_mm_mullo_epi16(lo, w16), round);
        hi = _mm_add_epi16(_mm_mullo_epi16(hi, w16), round);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        __m128i scaled = _mm_and_si128(_mm_packus_epi16(lo, hi), rgbMask);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_subs_epu8(dv, scaled));
      }
    }
    for (; i < w; ++i) {
      uint32_t sp = s[i], dp = d[i];
      uint32_t out = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        int sc = (sp >> shift) & 0xFF;
        int t = sc * weight + 128;
        sc = (t + (t >> 8)) >> 8;
        int dc = static_cast<int>((dp >> shift) & 0xFF) - sc;
        out |= static_cast<uint32_t>(dc < 0 ? 0 : dc) << shift;
      }
      d[i] = out;
    }
  }
}

pixman_image_t* SolidAlpha(int alpha) {
  pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
  return pixman_image_create_solid_fill(&c);
}

// Composites src (through mask, if any) onto the frame rectangle under the
// blend mode; the opacity the mode gives (BlendWeight) is in src or mask already.
void Composite(pixman_image_t* src, pixman_image_t* mask, int sx, int sy, int mx, int my, int dx, int dy,
               int w, int h) {
  Graphics& g = G();
  EnsureTarget();
  if (!Clip(dx, dy, w, h, sx, sy, mx, my)) return;
  int mode = g.blendMode;
  if (mode == BLEND_SUBTRACT) {
    // Subtractive: the source, made opaque-weighted by its own alpha and the
    // mask, taken off the frame, clamped at 0.
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask, g.scratchImage, sx, sy, mx, my, 0, 0, w, h);
    SubtractRows(g.scratch.get(), kFrameWidth, dx, dy, w, h, 255);
    return;
  }
  pixman_image_composite32(mode == BLEND_ADD ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, mask, g.target, sx, sy, mx,
                           my, dx, dy, w, h);
}

int BlendWeight() {
  const Graphics& g = G();
  if (g.blendMode == BLEND_PLAIN) return 255;
  return std::clamp(g.blendParam, 0, 255);
}

// Draws the `box` part of a picture with no transform, the picture's top-left
// at (x, y). Pixels outside the box are fully see-through and would change
// nothing in any blend mode.
void DrawPlain(pixman_image_t* img, int x, int y, const Box& box) {
  Graphics& g = G();
  int weight = BlendWeight();
  if (weight == 0 || box.x1 <= box.x0) return;
  int w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (g.blendMode == BLEND_SUBTRACT) {
    // Fast path: subtract straight from the picture's rows.
    int dx = x + box.x0, dy = y + box.y0, sx = box.x0, sy = box.y0, mx = 0, my = 0;
    if (!Clip(dx, dy, w, h, sx, sy, mx, my)) return;
    const uint32_t* base = pixman_image_get_data(img);
    int stride = pixman_image_get_stride(img) / 4;
    SubtractRows(base + sy * stride + sx, stride, dx, dy, w, h, weight);
    return;
  }
  pixman_image_t* mask = weight < 255 ? SolidAlpha(weight) : nullptr;
  Composite(img, mask, box.x0, box.y0, 0, 0, x + box.x0, y + box.y0, w, h);
  if (mask) pixman_image_unref(mask);
}

void FreeBits(pixman_image_t*, void* bits) { FreePixelMemory(static_cast<uint32_t*>(bits)); }
void UnrefOwner(pixman_image_t*, void* owner) { pixman_image_unref(static_cast<pixman_image_t*>(owner)); }

// A pixman image over `pixels`, which it frees when it goes.
pixman_image_t* Wrap(pixman_format_code_t format, int w, int h, Pixels pixels) {
  uint32_t* bits = pixels.release();
  pixman_image_t* image = pixman_image_create_bits(format, w, h, bits, w * 4);
  if (!image) {
    FreePixelMemory(bits);
    return nullptr;
  }
  pixman_image_set_destroy_function(image, FreeBits, bits);
  return image;
}

// Fills `p` with decoded pixels, which the cache remembers by `key`.
void FillPicture(Picture* p, const std::string& key, DecodedPicture&& d) {
  // The decoder's warnings, where and when the picture is loaded.
  if (State().logEnabled && !d.warnings.empty()) std::fputs(d.warnings.c_str(), stderr);
  const int w = d.width, h = d.height;
  p->width = w;
  p->height = h;
  p->plainBox = d.plainBox;
  p->keyedBox = d.keyed ? d.keyedBox : d.plainBox;
  if (d.opaque) {
    // Fully opaque: pixman then copies instead of blending. Resampling sees
    // the same pixels as a8r8g8b8, which keeps its owner alive.
    p->plain = Wrap(PIXMAN_x8r8g8b8, w, h, std::move(d.plain));
    p->plainAlpha = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixman_image_get_data(p->plain), w * 4);
    pixman_image_set_destroy_function(p->plainAlpha, UnrefOwner, pixman_image_ref(p->plain));
  } else {
    p->plain = p->plainAlpha = Wrap(PIXMAN_a8r8g8b8, w, h, std::move(d.plain));
  }
  p->keyed = d.keyed ? Wrap(PIXMAN_a8r8g8b8, w, h, std::move(d.keyed)) : p->plain;
  RememberPicture(key, *p);
}

int NewHandle(Picture* p) {
  Graphics& g = G();
  g.pictures.push_back(p);
  ++g.live;
  return static_cast<int>(g.pictures.size());
}

// A new handle over decoded pixels.
int AddPicture(const std::string& key, DecodedPicture&& d) {
  auto* p = new Picture;
  FillPicture(p, key, std::move(d));
  return NewHandle(p);
}

}  // namespace

void GraphicsInit() {
  Graphics& g = G();
  EnsureTarget();
  std::fill(g.frame.get(), g.frame.get() + kFrameWidth * kFrameHeight, 0xFF000000u);
  g.blendMode = BLEND_PLAIN;
  g.blendParam = 255;
  g.decodedHere = 0;
}

void GraphicsEnd() {
  Graphics& g = G();
  for (Picture*& p : g.pictures) {
    if (p) FreePicture(p);
    p = nullptr;
  }
  g.pictures.clear();
  g.live = 0;
  ClearPictureCache();
  g.pendingReads.clear();
  DecodeAheadEnd();
}

void ReadAheadFiles(size_t most) {
  Graphics& g = G();
  for (; most > 0 && !g.pendingReads.empty(); --most) {
    Graphics::PendingRead r = std::move(g.pendingReads.front());
    g.pendingReads.pop_front();
    if (g.cache.count(r.key) != 0 || DecodingAhead(r.key)) continue;
    // Quietly: a file that cannot be read is reported by the LoadImage that
    // asks for it, at the moment it asks.
    // The same limit and look at the bytes as LoadImage's: what would fail
    // there is left for it to fail.
    std::vector<uint8_t> bytes;
    if (ReadWholeDataFileQuietly(r.path.c_str(), &bytes, kMaxPictureFileBytes) &&
        PictureBytesAcceptable(bytes.data(), bytes.size())) {
      DecodeAhead(r.key, std::move(bytes), r.keyColour);
    }
  }
}

size_t PendingAheadReads() { return G().pendingReads.size(); }

int LiveImageCount() { return G().live; }
int PicturesDecodedHere() { return G().decodedHere; }

const uint32_t* FramePixels() { return G().frame.get(); }

void DrawThroughMask(pixman_image_t* mask, int x, int y, int w, int h, uint32_t colour) {
  int a = ((colour >> 24) & 0xFF) * BlendWeight() / 255;
  if (a == 0) return;
  auto premul = [a](uint32_t c) { return static_cast<uint16_t>((c & 0xFF) * a / 255 * 257); };
  pixman_color_t c{premul(colour >> 16), premul(colour >> 8), premul(colour), static_cast<uint16_t>(a * 257)};
  pixman_image_t* src = pixman_image_create_solid_fill(&c);
  Composite(src, mask, 0, 0, 0, 0, x, y, w, h);
  pixman_image_unref(src);
}

}  // namespace kit

using namespace kit;

int SetDrawTarget(int target) {
  // Only the back buffer exists.
  return target == -2 ? 0 : -1;
}

int SetTransparentColor(int r, int g, int b) {
  G().keyColour = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
                  static_cast<uint32_t>(b & 0xFF);
  return 0;
}

int ClearScreen() {
  pixman_fill(G().frame.get(), kFrameWidth, 32, 0, 0, kFrameWidth, kFrameHeight, 0xFF000000u);
  return 0;
}

int LoadImage(const char* path, int) {
  if (!path) return -1;
  Graphics& g = G();
  const std::string key = CacheKey(path);
  if (int cached = LoadCachedPicture(key)) return cached;
  // Asked for ahead and not read yet: read here instead.
  auto& pending = g.pendingReads;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->key == key) {
      pending.erase(it);
      break;
    }
  }
  DecodedPicture decoded;
  {
    // Decoded ahead: the same pixels the decode below would give. Failed
    // ahead: loaded again below, so that it fails where it always does.
    QuietStderr quiet;
    if (TakeDecodedAhead(key, &decoded)) return AddPicture(key, std::move(decoded));
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeDataFile(path, &bytes, kMaxPictureFileBytes)) return -1;
  ++g.decodedHere;
  bool ok = false;
  if (PictureBytesAcceptable(bytes.data(), bytes.size())) {
    QuietStderr quiet;  // the decoder's warnings obey the log switch
    ok = DecodePicture(bytes.data(), bytes.size(), g.keyColour, &decoded);
  }
  if (!ok) {
    TraceMissing(path);
    return -1;
  }
  return AddPicture(key, std::move(decoded));
}

namespace {

int AskAhead(const char* path, bool now) {
  if (!path || !State().running || !DecodeAheadEnabled()) return -1;
  Graphics& g = G();
  const std::string key = CacheKey(path);
  if (g.cache.count(key) != 0 || DecodingAhead(key)) return 0;
  for (auto it = g.pendingReads.begin(); it != g.pendingReads.end(); ++it) {
    if (it->key != key) continue;
    if (!now) return 0;
    g.pendingReads.erase(it);
    break;
  }
  if (now) {
    g.pendingReads.push_front({key, path, g.keyColour});
    ReadAheadFiles(1);
  } else {
    g.pendingReads.push_back({key, path, g.keyColour});
  }
  return 0;
}

}  // namespace

int DecodeImageAhead(const char* path) { return AskAhead(path, false); }
int DecodeImageAheadNow(const char* path) { return AskAhead(path, true); }

int DeleteImage(int image) {
  Picture* p = GetPicture(image);
  if (!p) return -1;
  FreePicture(p);
  G().pictures[image - 1] = nullptr;
  --G().live;
  return 0;
}

int GetImageSize(int image, int* width, int* height) {
  Picture* p = GetPicture(image);
  if (!p) return -1;
  if (width) *width = p->width;
  if (height) *height = p->height;
  return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
  Picture* p = GetPicture(image);
  if (!p) return -1;
  DrawPlain(transparent ? p->keyed : p->plain, x, y, transparent ? p->keyedBox : p->plainBox);
  return 0;
}

int DrawImageRotated(int x, int y, int pivotX, int pivotY, double scale, double angle, int image,
                     int transparent, int mirror) {
  Picture* p = GetPicture(image);
  if (!p) return -1;
  if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
  const double c = std::cos(angle), s = std::sin(angle);
  const bool turned = std::fabs(s) > 1e-12 || c < 0;
  if (scale == 1.0 && !turned && !mirror) {
    DrawPlain(transparent ? p->keyed : p->plain, x - pivotX, y - pivotY,
              transparent ? p->keyedBox : p->plainBox);
    return 0;
  }
  pixman_image_t* img = (transparent && p->keyed != p->plain) ? p->keyed : p->plainAlpha;
  int weight = BlendWeight();
  if (weight == 0) return 0;
  const double m = mirror ? -1.0 : 1.0;
  // Screen point D of picture point P: D = (x, y) + R(angle) * scale * M * (P - pivot),
  // with M the mirror about the pivot's vertical line. pixman wants the
  // inverse, from screen to picture.
  pixman_f_transform ft;
  ft.m[0][0] = m * c / scale;
  ft.m[0][1] = m * s / scale;
  ft.m[0][2] = pivotX - ft.m[0][0] * x - ft.m[0][1] * y;
  ft.m[1][0] = -s / scale;
  ft.m[1][1] = c / scale;
  ft.m[1][2] = pivotY - ft.m[1][0] * x - ft.m[1][1] * y;
  ft.m[2][0] = 0;
  ft.m[2][1] = 0;
  ft.m[2][2] = 1;
  // Bounds on screen from the four corners.
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  const double cornersX[4] = {0.0, static_cast<double>(p->width), 0.0, static_cast<double>(p->width)};
  const double cornersY[4] = {0.0, 0.0, static_cast<double>(p->height), static_cast<double>(p->height)};
  for (int i = 0; i < 4; ++i) {
    double px = m * (cornersX[i] - pivotX) * scale, py = (cornersY[i] - pivotY) * scale;
    double dx = x + c * px - s * py, dy = y + s * px + c * py;
    minX = std::min(minX, dx);
    maxX = std::max(maxX, dx);
    minY = std::min(minY, dy);
    maxY = std::max(maxY, dy);
  }
  if (maxX < 0 || maxY < 0 || minX > kFrameWidth || minY > kFrameHeight) return 0;
  int bx = static_cast<int>(std::floor(std::max(minX, -1.0))), by = static_cast<int>(std::floor(std::max(minY, -1.0)));
  int ex = static_cast<int>(std::ceil(std::min(maxX, kFrameWidth + 1.0)));
  int ey = static_cast<int>(std::ceil(std::min(maxY, kFrameHeight + 1.0)));
  pixman_transform t;
  if (!pixman_transform_from_pixman_f_transform(&t, &ft)) return 0;
  pixman_image_set_transform(img, &t);
  // Nearest where every picture pixel lands on whole screen pixels (whole
  // scales, quarter turns, mirroring): crisp. Bilinear otherwise (the
  // balloons growing, tilted pictures), where nearest would shimmer.
  const bool quarter = std::fabs(s) < 1e-9 || std::fabs(c) < 1e-9;
  const bool exact = quarter && scale == std::floor(scale);
  pixman_image_set_filter(img, exact ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_t* mask = weight < 255 ? SolidAlpha(weight) : nullptr;
  Composite(img, mask, bx, by, 0, 0, bx, by, ex - bx, ey - by);
  if (mask) pixman_image_unref(mask);
  pixman_image_set_transform(img, nullptr);
  pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
  return 0;
}

int SetBlendMode(int mode, int param) {
  G().blendMode = (mode >= BLEND_PLAIN && mode <= BLEND_SUBTRACT) ? mode : BLEND_PLAIN;
  G().blendParam = std::clamp(param, 0, 255);
  return 0;
}

uint32_t MakeColor(int r, int g, int b) {
  return 0xFF000000u | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}

int DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return 0;
  colour |= 0xFF000000u;
  if (fill) {
    DrawThroughMask(nullptr, x1, y1, x2 - x1, y2 - y1, colour);
  } else {
    DrawThroughMask(nullptr, x1, y1, x2 - x1, 1, colour);
    if (y2 - y1 > 1) DrawThroughMask(nullptr, x1, y2 - 1, x2 - x1, 1, colour);
    if (y2 - y1 > 2) {
      DrawThroughMask(nullptr, x1, y1 + 1, 1, y2 - y1 - 2, colour);
      if (x2 - x1 > 1) DrawThroughMask(nullptr, x2 - 1, y1 + 1, 1, y2 - y1 - 2, colour);
    }
  }
  return 0;
}

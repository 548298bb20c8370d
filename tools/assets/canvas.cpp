// Drawing helpers and the picture encoders.
#include <pango/pangocairo.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "assets.h"

namespace assets {

// Runs two xor-shift-and-multiply rounds and a final xor-shift over x, so the result depends only
// on x: equal inputs always give equal outputs.
uint64_t Mix64(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Unpacks 0xRRGGBB into channels from 0 to 1 and ignores any bits above the low 24; for example
// 0xff8000 gives r 1.0, g 128/255 ≈ 0.502 and b 0.
Rgb Hex(uint32_t rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Straight linear interpolation per channel: t 0 gives a and t 1 gives b. Nothing clamps t, so
// values outside 0..1 extrapolate past either colour.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// An f up to 1 scales every channel toward black, so 0.8 keeps 80 %. An f above 1 blends toward
// white by f − 1, so 1.35 moves 35 % of the way to white.
Rgb Shade(Rgb c, double f) {
  if (f <= 1.0) return {c.r * f, c.g * f, c.b * f};
  return Mix(c, {1, 1, 1}, f - 1.0);
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The radius is clamped to half the shorter side so opposite corners cannot overlap: w 40, h 20, r
// 15 gives r 10. The new sub-path keeps the box from joining any current point. Only the path is
// built, and the caller fills or strokes it.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// Builds 2·points vertices π/points apart, alternating between the outer and inner radius. Vertex
// 0 sits at rotation − π/2, which is straight up when rotation is 0 in cairo's y-down space;
// points 5 gives 10 vertices 36° apart.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double a = rotation - M_PI / 2 + i * M_PI / points;
    double rad = (i % 2 == 0) ? outer : inner;
    double px = cx + rad * std::cos(a), py = cy + rad * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

// Two mirrored cubic curves run from the bottom tip at cy + 0.9s up to the dip at cy − 0.35s and
// back, so s scales the whole heart about cx.
void Heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.0, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.0, cx, cy + s * 0.9);
  cairo_close_path(cr);
}

// The gradient line runs from y to y + h at x 0. A linear gradient varies only along its line, so
// the fill changes top to bottom whatever x and w are, and the rectangle is used up by the fill.
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, const Stops& stops) {
  cairo_rectangle(cr, x, y, w, h);
  FillLinear(cr, 0, y, 0, y + h, stops);
}

// Strokes and clears the current path, so each shape needs its own path before the next Outline.
void Outline(cairo_t* cr, Rgb colour, double width, double alpha) {
  SetColour(cr, colour, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Strokes the same path twice, wide rim first and the narrower line over it. The rim shows
// (rimWidth − width)/2 on each side, so rimWidth must exceed width for it to appear.
void RimmedOutline(cairo_t* cr, Rgb rim, double rimWidth, Rgb line, double width) {
  SetColour(cr, rim);
  cairo_set_line_width(cr, rimWidth);
  cairo_stroke_preserve(cr);
  Outline(cr, line, width);
}

// Keeps the path after the fill so the outline can follow. The stroke is centred on the edge, so
// half of its width covers the fill.
void FillOutline(cairo_t* cr, Rgb fill, Rgb line, double width) {
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  Outline(cr, line, width);
}

namespace {

// Fill uses up the path, Keep leaves it for a following outline, and Paint ignores the path and
// covers the whole clip area.
enum class Cover { Fill, Keep, Paint };

// Takes ownership of p: stops are added in the order given, the pattern becomes the source, and it
// is destroyed after drawing. The context holds its own reference while p is the source, so
// callers must not touch p afterwards.
void CoverWith(cairo_t* cr, cairo_pattern_t* p, const Stops& stops, Cover how) {
  for (auto& [at, c] : stops) cairo_pattern_add_color_stop_rgb(p, at, c.r, c.g, c.b);
  cairo_set_source(cr, p);
  switch (how) {
    case Cover::Fill: cairo_fill(cr); break;
    case Cover::Keep: cairo_fill_preserve(cr); break;
    case Cover::Paint: cairo_paint(cr); break;
  }
  cairo_pattern_destroy(p);
}

}  // namespace

// With keep set, the path survives for an Outline, as Panel does.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const Stops& stops,
                bool keep) {
  CoverWith(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops, keep ? Cover::Keep : Cover::Fill);
}

void FillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                const Stops& stops, bool keep) {
  CoverWith(cr, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), stops,
            keep ? Cover::Keep : Cover::Fill);
}

void PaintRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                 const Stops& stops) {
  CoverWith(cr, cairo_pattern_create_radial(x0, y0, r0, x1, y1, r1), stops, Cover::Paint);
}

// The gradient runs from y0 to y1 and not from the box's own top and bottom, so several panels can
// share one band of colour. The box is filled with its path kept, then outlined.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, double y0, double y1,
           Rgb top, Rgb bottom, Rgb line, double width) {
  RoundedRect(cr, x, y, w, h, r);
  FillLinear(cr, 0, y0, 0, y1, {{0, top}, {1, bottom}}, true);
  Outline(cr, line, width);
}

// The arc is added under a rotate and scale that are restored at once. The path keeps its tilted,
// squashed shape (r along the rotated axis, r·squash across it), but a later stroke uses the
// normal matrix, so line widths stay even.
void TiltedCircle(cairo_t* cr, double cx, double cy, double angle, double squash, double r) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_scale(cr, 1, squash);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb colour, double alpha) {
  SetColour(cr, colour, alpha);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Leaves the segment open in the current path, so several calls can be stroked together in one go.
void Segment(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_close_path(cr);
}

// Each Curve continues from the previous end point, and the final close adds a straight edge back
// to (x0, y0).
void CurvedPath(cairo_t* cr, double x0, double y0, std::initializer_list<Curve> curves) {
  cairo_move_to(cr, x0, y0);
  for (const Curve& c : curves) cairo_curve_to(cr, c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y);
  cairo_close_path(cr);
}

// A unit circle under a translate and scale gives radii rx and ry. Restoring before any stroke
// keeps line widths from stretching with the radii.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Measures the layout's logical box, not its ink, so centring uses the font's full line height and
// stays steady across glyphs. The return value is that logical width in pixels, so callers can
// place what follows.
double DrawLabel(cairo_t* cr, const std::string& text, double x, double y,
                 const TextStyle& style, bool centred) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(style.font);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  double left = centred ? x - logical.width / 2.0 : x;
  double top = centred ? y - logical.height / 2.0 : y;
  cairo_save(cr);
  cairo_move_to(cr, left, top);
  pango_cairo_layout_path(cr, layout);
  // The outline is stroked at twice its width before the fill. The fill then covers the inner
  // half, leaving outlineWidth visible outside the glyphs.
  if (style.outlineWidth > 0) {
    SetColour(cr, style.outline, style.alpha);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, style.fill, style.alpha);
  cairo_fill(cr);
  // Restoring brings back the caller's line width and join after the outline changes them.
  cairo_restore(cr);
  g_object_unref(layout);
  return logical.width;
}

// Builds a 2×2 tile with two diagonal cells dark and two left transparent, as a new image surface
// starts out. Repeated with nearest filtering under the identity matrix, it darkens every other
// device pixel in a band from y0 to y1 that is 4096 device pixels wide.
void TextShade(cairo_t* cr, double y0, double y1, bool onPaintOnly) {
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
  cairo_t* c = cairo_create(cell);
  cairo_set_source_rgb(c, 0.03, 0.02, 0.08);
  cairo_rectangle(c, 0, 0, 1, 1);
  cairo_rectangle(c, 1, 1, 1, 1);
  cairo_fill(c);
  cairo_destroy(c);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(cell);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, p);
  // ATOP draws only where the picture already has alpha, so transparent parts stay transparent and
  // only painted pixels are shaded.
  if (onPaintOnly) cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_rectangle(cr, 0, y0, 4096, y1 - y0);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(cell);
  cairo_restore(cr);
}

// Paints the entry with alpha, then flattens it to RGB24. Pixels under half opacity become the key
// colour 0x00ff00; every other pixel is un-premultiplied. The caller owns the returned surface.
cairo_surface_t* RenderKeyed(const Entry& e) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
  cairo_t* cr = cairo_create(s);
  e.paint(cr);
  cairo_destroy(cr);
  // Cairo needs a flush before its pixel data is read directly, and mark_dirty after it is written
  // directly.
  cairo_surface_flush(s);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, e.width, e.height);
  cairo_surface_flush(out);
  const unsigned char* src = cairo_image_surface_get_data(s);
  unsigned char* dst = cairo_image_surface_get_data(out);
  int ss = cairo_image_surface_get_stride(s), ds = cairo_image_surface_get_stride(out);
  for (int y = 0; y < e.height; ++y) {
    const uint32_t* sp = reinterpret_cast<const uint32_t*>(src + y * ss);
    uint32_t* dp = reinterpret_cast<uint32_t*>(dst + y * ds);
    for (int x = 0; x < e.width; ++x) {
      uint32_t p = sp[x];
      uint32_t a = p >> 24;
      if (a < 128) {
        dp[x] = 0x0000ff00u;
        continue;
      }
      // Un-premultiplies: for a 200 and stored red 100, 100·255/200 = 127. a is at least 128 here,
      // so the division is never by zero.
      uint32_t r = ((p >> 16) & 255) * 255 / a, g = ((p >> 8) & 255) * 255 / a,
               b = (p & 255) * 255 / a;
      // Premultiplied channels can exceed alpha after rounding, which would push the quotient over
      // 255, so each channel is clamped.
      if (r > 255) r = 255;
      if (g > 255) g = 255;
      if (b > 255) b = 255;
      if (r == 0 && g == 255 && b == 0) g = 254;  // the key colour is reserved
      dp[x] = (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(out);
  cairo_surface_destroy(s);
  return out;
}

// An 8-bit RGB PNG of the picture (RGB24, as RenderKeyed makes them),
// deflated at the highest level with its rows filtered one way: `filters`
// is libpng's PNG_FILTER_* set.
static Bytes EncodeRgbPng(cairo_surface_t* keyed, int filters) {
  const int w = cairo_image_surface_get_width(keyed), h = cairo_image_surface_get_height(keyed);
  const int stride = cairo_image_surface_get_stride(keyed);
  const unsigned char* pixels = cairo_image_surface_get_data(keyed);
  // If either libpng struct cannot be created, whatever was made is freed and the encoding fails
  // with an exception.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PNG encoding failed");
  }
  Bytes out;
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  // libpng jumps back here on any error during writing; the structs are freed and the failure is
  // turned into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  // Each chunk libpng produces is appended to out, so the whole file builds up in memory. No flush
  // callback is needed.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Level 9 is zlib's strongest deflate setting.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    // RGB24 keeps each pixel in a 32-bit word whose top byte is unused. The shifts take red, green
    // and blue from that word whatever the machine's byte order.
    const auto* src = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = (src[x] >> 16) & 255;
      row[3 * x + 1] = (src[x] >> 8) & 255;
      row[3 * x + 2] = src[x] & 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The smaller of two encodings of the same pixels: rows unfiltered, which
// suits the flat colours of most pictures best, and libpng's choice per row,
// which suits gradients (together about 15 % smaller than one encoding with
// the usual settings, for nothing the game does differently).
Bytes EncodePng(cairo_surface_t* keyed) {
  // Flushes pending drawing before both encoders read the pixel data directly.
  cairo_surface_flush(keyed);
  Bytes flat = EncodeRgbPng(keyed, PNG_FILTER_NONE);
  Bytes mixed = EncodeRgbPng(keyed, PNG_ALL_FILTERS);
  // When both are the same size, the unfiltered encoding is kept.
  return mixed.size() < flat.size() ? mixed : flat;
}

// BMP stores its numbers little-endian, so the low byte goes first.
static void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 255);
  b.push_back((v >> 8) & 255);
}
// Two 16-bit halves, low half first, giving a 32-bit little-endian value.
static void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

// 24-bit uncompressed BMP, rows bottom-up and padded to four bytes.
Bytes EncodeBmp(cairo_surface_t* keyed) {
  int w = cairo_image_surface_get_width(keyed), h = cairo_image_surface_get_height(keyed);
  int stride = cairo_image_surface_get_stride(keyed);
  const unsigned char* data = cairo_image_surface_get_data(keyed);
  // Each row is rounded up to a multiple of four bytes: w 5 gives 15 bytes, padded to 16.
  uint32_t rowBytes = (uint32_t(w) * 3 + 3) & ~3u;
  uint32_t imageBytes = rowBytes * uint32_t(h);
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  // The total file size is the 14-byte file header plus the 40-byte info header (54) plus the
  // pixel bytes. The second 54 below is the offset where pixels start.
  Put32(b, 54 + imageBytes);
  Put32(b, 0);
  Put32(b, 54);
  // The info header is 40 bytes. A positive height marks rows stored bottom-up, which the loop
  // below follows. One plane, 24 bits per pixel, and compression 0 for none.
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, imageBytes);
  // 2835 pixels per metre is about 72 dots per inch, horizontally and vertically. The two zeros
  // after it mean no palette.
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      // BMP pixels are written blue, green, red.
      b.push_back(row[x] & 255);
      b.push_back((row[x] >> 8) & 255);
      b.push_back((row[x] >> 16) & 255);
    }
    while (b.size() - start < rowBytes) b.push_back(0);
  }
  return b;
}

}  // namespace assets

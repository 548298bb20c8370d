// The default data set generator: shared declarations.
//
// Every file of the set is one entry of the manifest (manifest.cpp). An entry
// knows its path below the output folder (UTF-8, '/' separators, spelled as
// the game spells it), its kind, its size for pictures, and how to make its
// bytes. The manifest is the one list: writing, listing, the contact sheet and
// the tests all read it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace assets {

using Bytes = std::vector<uint8_t>;

enum class Kind { Png, Bmp, Wav, Mp3, Text };

struct Entry {
  std::string path;  // e.g. "KUVA/BG/black_back.png"
  Kind kind = Kind::Png;
  int width = 0;  // pictures only
  int height = 0;
  int music = 0;  // number of the piece, for music
  // Pictures: draws on a transparent ARGB32 surface of width x height.
  std::function<void(cairo_t*)> paint;
  // Everything else: the file's bytes.
  std::function<Bytes()> make;
};

// The whole data set. textDir holds the hand-written texts (data/ in the
// source tree); a text that cannot be converted throws std::runtime_error
// naming the file and the line.
std::vector<Entry> BuildManifest(const std::string& textDir);

// ---- pictures (canvas.cpp) --------------------------------------------------
struct Rgb {
  double r, g, b;
};
Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Shade(Rgb c, double f);  // f < 1 darker, f > 1 lighter (towards white)

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotation = 0.0);
void Heart(cairo_t* cr, double cx, double cy, double size);
// Colour stops of a gradient: offset 0..1 and colour.
using Stops = std::vector<std::pair<double, Rgb>>;
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h, const Stops& stops);

// The painting vocabulary. Each works on the current path: `Outline` strokes
// it, the fills fill it; `keep` leaves the path for a following outline.
void Outline(cairo_t* cr, Rgb colour, double width, double alpha = 1.0);
// Strokes the path wide in `rim`, then narrower in `line` over it.
void RimmedOutline(cairo_t* cr, Rgb rim, double rimWidth, Rgb line, double width);
void FillOutline(cairo_t* cr, Rgb fill, Rgb line, double width);
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const Stops& stops,
                bool keep = false);
void FillRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                const Stops& stops, bool keep = false);
// The whole picture painted with a radial gradient.
void PaintRadial(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1,
                 const Stops& stops);
// A rounded panel filled with a vertical gradient, `top` at y0 to `bottom` at
// y1, with an outline.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, double y0, double y1,
           Rgb top, Rgb bottom, Rgb line, double width);
// An ellipse as a path of its own: centre and the two radii.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A circle of radius r squashed to `squash` of its height and turned by
// `angle`, as a path of its own: an orbit seen at a slant.
void TiltedCircle(cairo_t* cr, double cx, double cy, double angle, double squash, double r);
// A filled rectangle.
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb colour, double alpha = 1.0);
// A straight segment as a path of its own.
void Segment(cairo_t* cr, double x0, double y0, double x1, double y1);
// A closed triangle path.
void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2);
// A closed path from (x0, y0) through Bezier curves, each given as its two
// control points and its end point.
struct Curve {
  double c1x, c1y, c2x, c2y, x, y;
};
void CurvedPath(cairo_t* cr, double x0, double y0, std::initializer_list<Curve> curves);

struct TextStyle {
  const char* font = "IPAPGothic Bold 28px";
  Rgb fill{1, 1, 1};
  Rgb outline{0, 0, 0};
  double outlineWidth = 0;  // 0: no outline
  double alpha = 1.0;
};
// Draws UTF-8 text; (x, y) is the centre of the text's logical box when
// centred, else its top-left corner. Returns the text's width.
double DrawLabel(cairo_t* cr, const std::string& text, double x, double y,
                 const TextStyle& style, bool centred);

// The shade that keeps typed text readable over a picture: every other pixel
// of the rows y0..y1 in a dark ink, a screen of half strength once keyed.
// With `onPaintOnly` it lands only on what is already painted (a figure over
// a see-through layer), else on the whole width.
void TextShade(cairo_t* cr, double y0, double y1, bool onPaintOnly);

// Runs the painter on a transparent surface and turns the result into the
// game's colour-keyed form: pixels less than half covered become pure green
// (0, 255, 0), all others opaque; no opaque pixel is ever pure green.
cairo_surface_t* RenderKeyed(const Entry& e);
Bytes EncodePng(cairo_surface_t* keyed);
Bytes EncodeBmp(cairo_surface_t* keyed);

// ---- sound (sound.cpp, music.cpp) --------------------------------------------
Bytes MakeEffect(int number);  // 1..24, a 16-bit PCM WAV file
Bytes MakeMusic(int number);   // 1..13, an MP3 file that loops without a gap
double MusicSeconds(int number);
long MusicLoopSamples(int number, int* rate);  // the loop's exact length

// ---- texts (texts.cpp) --------------------------------------------------------
// UTF-8 with any line ends in, CP932 with CR LF out.
Bytes ConvertText(const std::string& utf8, const std::string& nameForErrors);

// ---- small helpers ------------------------------------------------------------
uint64_t Mix64(uint64_t x);
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(Mix64(seed + 0x9e3779b97f4a7c15ULL)) {}
  uint64_t Next() { return state = Mix64(state + 0x9e3779b97f4a7c15ULL); }
  double Unit() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  int Int(int n) { return int(Next() % uint64_t(n)); }  // 0..n-1
};

}  // namespace assets

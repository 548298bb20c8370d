// The cast. Every member is drawn in a head frame: origin at the centre of the
// head, y downwards, the head about 100 units in radius; the framing maps that
// frame onto the picture, so expressions and overlays line up on every size.
#include "characters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets.h"
#include "cut_in_moods.h"

namespace assets {

// The seven cast codes, in the same order as kLooks below.
const char* const kCastCodes[7] = {"wena", "ganth", "dova", "ribo", "pirm", "fel", "lumbe"};

namespace {

enum class Hair { LongStraight, Spiky, Bob, TwinTails, Wavy, Ponytail, Flowing };

// One member's fixed palette and hair style. browTilt is added to every face's brow tilt when the
// brows are drawn.
struct Look {
  const char* code;
  Hair hair;
  Rgb hairColour;
  Rgb eyeColour;
  Rgb skin;
  Rgb outfit;
  Rgb outfitTrim;
  Rgb accent;
  double browTilt;  // resting brow angle: > 0 stern, < 0 soft
};

// The first entry also serves as the fallback for unknown codes in LookOf.
const Look kLooks[] = {
    // the companion: young lady of the mansion, silver-lavender hair, black ribbon
    {"wena", Hair::LongStraight, Hex(0xd9d0f0), Hex(0xb0204a), Hex(0xfff0ea), Hex(0x3a2456),
     Hex(0xf4eefc), Hex(0x141018), -0.05},
    // stage 1: a loud gardener boy with a bandana
    {"ganth", Hair::Spiky, Hex(0xf08a24), Hex(0x3a8a3a), Hex(0xf2c8a0), Hex(0x4c7a34),
     Hex(0xe8d8a8), Hex(0x2f6e2f), 0.15},
    // stage 2: a shy librarian girl with round glasses
    {"dova", Hair::Bob, Hex(0x2fa6a0), Hex(0x2c5c8c), Hex(0xfde8dc), Hex(0x6a8fb8),
     Hex(0xffffff), Hex(0xc04040), -0.1},
    // stage 3: a lively twin-tailed girl
    {"ribo", Hair::TwinTails, Hex(0xf27eb4), Hex(0xe07020), Hex(0xffeade), Hex(0xffd23c),
     Hex(0xffffff), Hex(0x50c0f0), 0.0},
    // stage 4: a sly witch of the clock tower
    {"pirm", Hair::Wavy, Hex(0x2e3f8c), Hex(0x8a3cc8), Hex(0xf8e4e4), Hex(0x22203a),
     Hex(0xc8b060), Hex(0x5a3a9a), 0.1},
    // stage 5: a fiery knight with a high ponytail
    {"fel", Hair::Ponytail, Hex(0xd8322a), Hex(0xe0a020), Hex(0xf8dccc), Hex(0x8a8fa0),
     Hex(0xf0d060), Hex(0x9a1a1a), 0.2},
    // EX: the starlit stranger
    {"lumbe", Hair::Flowing, Hex(0xf4f6ff), Hex(0xe8b020), Hex(0xfff4ee), Hex(0x1c2a5a),
     Hex(0xe8c860), Hex(0xffe070), -0.05},
};

// Linear search by code. An unknown code silently draws the first member instead of failing.
const Look& LookOf(const std::string& code) {
  for (const Look& l : kLooks)
    if (code == l.code) return l;
  return kLooks[0];
}

// Expression parts.
enum class Eyes { Open, Wide, Half, Happy, Squeeze, Wink, Aside, Up };
enum class Mouth { Smile, OpenSmile, Oh, Frown, Grit, Smirk, Wavy, Flat, Pout, Grin, Talk, Shout };

// browLift raises both brows, since it is subtracted from their y. brow adds to the look's
// browTilt. The four flags and blush only choose the marks MarksFor draws.
struct Face {
  Eyes eyes;
  double brow;  // tilt: > 0 angry (inner ends down), < 0 worried
  double browLift;
  Mouth mouth;
  double blush;  // 0..1
  bool sweat, tears, anger, hearts;
};

// Expressions are numbered 1 to 20. default shares case 1, so 0, negatives and numbers over 20 all
// get the resting face.
Face FaceOf(int n) {
  switch (n) {
    default:
    case 1: return {Eyes::Open, 0, 0, Mouth::Smile, 0, false, false, false, false};
    case 2: return {Eyes::Happy, -0.1, 4, Mouth::OpenSmile, 0.5, false, false, false, false};
    case 3: return {Eyes::Wide, -0.15, 14, Mouth::Oh, 0, false, false, false, false};
    case 4: return {Eyes::Open, -0.45, 4, Mouth::Frown, 0, true, false, false, false};
    case 5: return {Eyes::Open, 0.5, -4, Mouth::Grit, 0, false, false, true, false};
    case 6: return {Eyes::Half, 0.15, 0, Mouth::Smirk, 0.2, false, false, false, false};
    case 7: return {Eyes::Squeeze, -0.5, 6, Mouth::Wavy, 0.4, false, true, false, false};
    case 8: return {Eyes::Aside, -0.3, 2, Mouth::Flat, 1.0, false, false, false, false};
    case 9: return {Eyes::Half, 0.35, -2, Mouth::Flat, 0, false, false, false, false};
    case 10: return {Eyes::Wink, 0, 4, Mouth::OpenSmile, 0.3, false, false, false, false};
    case 11: return {Eyes::Open, 0.3, 0, Mouth::Pout, 0.8, false, false, false, false};
    case 12: return {Eyes::Happy, -0.2, 2, Mouth::Smile, 0.5, false, false, false, false};
    case 13: return {Eyes::Aside, -0.4, 6, Mouth::Wavy, 0, true, false, false, false};
    case 14: return {Eyes::Wide, -0.3, 16, Mouth::Oh, 0, true, false, false, false};
    case 15: return {Eyes::Happy, -0.1, 4, Mouth::OpenSmile, 1.0, false, false, false, true};
    case 16: return {Eyes::Half, -0.2, 0, Mouth::Smile, 0.2, false, false, false, false};
    case 17: return {Eyes::Up, -0.25, 8, Mouth::Flat, 0, false, false, false, false};
    case 18: return {Eyes::Open, 0.1, 2, Mouth::Grin, 0.2, false, false, false, false};
    case 19: return {Eyes::Happy, -0.35, 4, Mouth::Smile, 0.5, false, true, false, false};
    case 20: return {Eyes::Half, 0.3, -2, Mouth::Frown, 0.6, false, false, false, false};
  }
}

// Most moods reuse a numbered expression; Determined and Hurt have faces of their own. The return
// after the switch covers values outside the listed enumerators.
Face FaceOf(Mood m) {
  switch (m) {
    case Mood::Rest: return FaceOf(1);
    case Mood::Cheerful: return FaceOf(2);
    case Mood::Smug: return FaceOf(6);
    case Mood::Mischievous: return FaceOf(10);
    case Mood::Determined: return {Eyes::Open, 0.3, -2, Mouth::Grin, 0.2, false, false, false, false};
    case Mood::Startled: return FaceOf(3);
    case Mood::Hurt: return {Eyes::Squeeze, -0.4, 6, Mouth::Wavy, 0, true, false, false, false};
    case Mood::Worried: return FaceOf(4);
    case Mood::Teary: return FaceOf(7);
    case Mood::Fierce: return FaceOf(5);
  }
  return FaceOf(1);
}

// The cut-in portraits: one face for all the answers a portrait serves.
Face FaceOf(CutFace f) {
  switch (f) {
    case CutFace::Composed: return {Eyes::Open, -0.1, 2, Mouth::Smile, 0.15, false, false, false, false};
    case CutFace::Chiding: return {Eyes::Open, 0.2, 2, Mouth::Talk, 0, false, false, false, false};
    case CutFace::Haughty: return {Eyes::Half, -0.15, 8, Mouth::Smirk, 0.35, false, false, false, false};
    case CutFace::Exasperated: return {Eyes::Happy, 0.45, -4, Mouth::Smile, 0, true, false, true, false};
    case CutFace::Defiant: return {Eyes::Open, 0.5, -4, Mouth::Shout, 0.2, false, false, false, false};
    case CutFace::Elated: return {Eyes::Open, -0.15, 8, Mouth::OpenSmile, 0.45, false, false, false, false};
    case CutFace::Fangs: return {Eyes::Open, 0.4, -2, Mouth::Grin, 0.15, false, false, false, false};
    case CutFace::Huffy: return {Eyes::Open, 0.45, -2, Mouth::Wavy, 0.85, false, false, false, false};
    case CutFace::Bellowing: return {Eyes::Wide, 0.5, -2, Mouth::Shout, 0.2, false, false, false, false};
    case CutFace::Tantrum: return {Eyes::Squeeze, 0.45, -2, Mouth::Shout, 0.5, false, true, false, false};
    case CutFace::Cheerful: return {Eyes::Open, -0.1, 6, Mouth::OpenSmile, 0.3, false, false, false, false};
    case CutFace::Winking: return {Eyes::Wink, -0.05, 4, Mouth::OpenSmile, 0.3, false, false, false, false};
    case CutFace::Delighted: return {Eyes::Happy, -0.15, 6, Mouth::OpenSmile, 0.6, false, false, false, false};
    case CutFace::Protesting: return {Eyes::Wide, 0.4, 6, Mouth::Shout, 0.2, false, false, false, false};
    case CutFace::Pleading: return {Eyes::Wide, -0.5, 12, Mouth::Talk, 0.3, false, false, false, false};
    case CutFace::Ooh: return {Eyes::Wide, -0.15, 14, Mouth::Oh, 0.1, false, false, false, false};
    case CutFace::Cool: return {Eyes::Half, 0.12, 0, Mouth::Flat, 0, false, false, false, false};
    case CutFace::Wistful: return {Eyes::Aside, -0.35, 4, Mouth::Smile, 0, false, false, false, false};
    case CutFace::WrySmile: return {Eyes::Half, 0.05, 2, Mouth::Smirk, 0.1, false, false, false, false};
    case CutFace::Affectionate: return {Eyes::Happy, -0.2, 2, Mouth::Smile, 0.6, false, false, false, false};
    case CutFace::Amused: return {Eyes::Half, -0.15, 2, Mouth::Smile, 0.25, false, false, false, false};
    case CutFace::Reproving: return {Eyes::Half, 0.3, -2, Mouth::Pout, 0.3, false, false, false, false};
    case CutFace::Demure: return {Eyes::Aside, -0.2, 2, Mouth::Smile, 0.6, false, false, false, false};
    case CutFace::Sweet: return {Eyes::Happy, -0.2, 4, Mouth::Smile, 0.5, false, false, false, false};
    case CutFace::Pouting: return {Eyes::Open, 0.25, 0, Mouth::Pout, 0.7, false, false, false, false};
    case CutFace::Smirking: return {Eyes::Wink, 0, 2, Mouth::Smirk, 0.4, false, false, false, false};
    case CutFace::Smug: return {Eyes::Half, 0.1, 0, Mouth::Grin, 0.25, false, false, false, false};
    case CutFace::Fluster: return {Eyes::Squeeze, -0.4, 6, Mouth::Wavy, 1.0, true, false, false, false};
  }
  return FaceOf(1);
}

// Where the head frame's origin lands in picture pixels, and the uniform scale applied there.
struct Frame {
  double cx, cy, scale;
};

// Wide and Battle share one frame and drop the skirt, hands and trousers in Body.
bool IsWide(Framing f) { return f == Framing::Wide || f == Framing::Battle; }

// For Side, the head centre sits at (80, 178) with scale 0.55, so the head's 100-unit radius spans
// about 55 pixels.
Frame FrameOf(Framing f) {
  switch (f) {
    case Framing::Wide:
    case Framing::Battle: return {622, 190, 1.08};
    case Framing::Side: return {80, 178, 0.55};
    case Framing::Hub: return {162, 112, 0.7};
  }
  return {0, 0, 1};
}

// Changes the current matrix for good, so callers wrap it in save and restore. The order
// translate, scale, rotate makes the battle lean turn about the head centre.
void Enter(cairo_t* cr, Framing f, const Look& l) {
  Frame fr = FrameOf(f);
  // Only the wavy-haired look wears the tall hat from HeadAccessory, so her head drops 44 pixels
  // in the wide framings to fit it.
  if (IsWide(f) && l.hair == Hair::Wavy) fr.cy += 44;  // room for the hat
  if (f == Framing::Battle && std::strcmp(l.code, "fel") == 0) {
    // The stage-5 knight stands low and a little smaller in her battle
    // pictures: her match's cut-in replies and her story event's text use the
    // top of the screen, which stays clear of her down to y 170.
    fr.cy += 115;
    fr.scale = 0.97;
  }
  cairo_translate(cr, fr.cx, fr.cy);
  cairo_scale(cr, fr.scale, fr.scale);
  if (f == Framing::Battle) cairo_rotate(cr, -0.07);  // leaning into the fight
}

// The outline colour: hair colour moved 70 % toward a dark purple-grey, then scaled to 80 %.
Rgb LineOf(const Look& l) { return Shade(Mix(l.hairColour, Hex(0x201828), 0.7), 0.8); }

// Round joins keep the sharp corners of hair tips and stars from spiking out under the 3–4 unit
// outlines.
void FillStroke(cairo_t* cr, Rgb fill, Rgb line, double width) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  FillOutline(cr, fill, line, width);
}

// ---- hair -------------------------------------------------------------------

// The back of the hair over the crown, down to y `bottom` at half width r.
void HairCap(cairo_t* cr, double r, double bottom, Rgb c, Rgb line) {
  // A half circle over the top, centred at y −20 from left to right, then straight down to bottom
  // and back across to close.
  cairo_arc(cr, 0, -20, r, M_PI, 2 * M_PI);
  cairo_line_to(cr, r, bottom);
  cairo_line_to(cr, -r, bottom);
  cairo_close_path(cr);
  FillStroke(cr, c, line, 4);
}

// Drawn before the body and face so they cover it. longBody is true outside the wide framings;
// otherwise hair lengths scale by 0.8, so straight hair ends at 320 instead of 400.
void HairBack(cairo_t* cr, const Look& l, bool longBody) {
  Rgb c = Shade(l.hairColour, 0.82), line = LineOf(l);
  double len = longBody ? 1.0 : 0.8;
  switch (l.hair) {
    case Hair::LongStraight:
    case Hair::Flowing: {
      double w = l.hair == Hair::Flowing ? 150 : 128;
      double bottom = (l.hair == Hair::Flowing ? 470 : 400) * len;
      cairo_move_to(cr, -w + 20, -40);
      cairo_curve_to(cr, -w + 10, -150, w - 10, -150, w - 20, -40);
      cairo_curve_to(cr, w + 10, 100, w + 20, 250, w - 10, bottom);
      // Six notched tips run right to left: each goes up 40 to a notch and down to a tip, with
      // every even tip 10 lower. For w 128 the span is 236, so the first notch is at x ≈ 98.3.
      for (int i = 0; i < 6; ++i) {  // ragged tips
        double x0 = w - 10 - (2 * w - 20) * (i + 0.5) / 6;
        double x1 = w - 10 - (2 * w - 20) * (i + 1.0) / 6;
        cairo_line_to(cr, x0, bottom - 40);
        cairo_line_to(cr, x1, bottom + (i % 2 ? 0 : 10));
      }
      cairo_curve_to(cr, -w - 20, 250, -w - 10, 100, -w + 20, -40);
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      break;
    }
    case Hair::Wavy: {
      cairo_move_to(cr, -110, -40);
      cairo_curve_to(cr, -110, -150, 110, -150, 110, -40);
      // Five bulges of 70 units each run down the right side from y −40 to 310. The hair then
      // crosses straight to the left at 310 and climbs back with mirrored bulges, ending at the
      // start point.
      for (int i = 0; i < 5; ++i) {
        double y = -40 + i * 70;
        cairo_curve_to(cr, 150, y + 20, 110, y + 50, 140, y + 70);
      }
      cairo_line_to(cr, -140, 310);
      for (int i = 4; i >= 0; --i) {
        double y = -40 + i * 70;
        cairo_curve_to(cr, -110, y + 50, -150, y + 20, -110, y);
      }
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      break;
    }
    case Hair::Bob:
      cairo_move_to(cr, -112, -30);
      cairo_curve_to(cr, -115, -150, 115, -150, 112, -30);
      cairo_curve_to(cr, 118, 40, 115, 90, 100, 108);
      cairo_line_to(cr, -100, 108);
      cairo_curve_to(cr, -115, 90, -118, 40, -112, -30);
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      break;
    case Hair::TwinTails:
      // s takes −1 then 1, mirroring the left tail into the right one.
      for (double s = -1; s <= 1; s += 2) {
        CurvedPath(cr, s * 95, -70, {{s * 230, -60, s * 250, 140, s * 190, 330 * len},
                   {s * 200, 200, s * 170, 60, s * 90, -20}});
        FillStroke(cr, c, line, 4);
      }
      // The cap is drawn after the tails so it covers their roots.
      HairCap(cr, 105, 40, c, line);
      break;
    case Hair::Ponytail:
      CurvedPath(cr, 40, -95, {{200, -160, 230, 40, 170, 220 * len},
                 {170, 100, 130, 0, 60, -60}});
      FillStroke(cr, c, line, 4);
      HairCap(cr, 104, 30, c, line);
      break;
    case Hair::Spiky:
      cairo_move_to(cr, -100, 20);
      // Eleven vertices from 1.05π to 1.95π in 0.09π steps around (0, −15). Even steps sit at
      // radius 108 and odd ones stick out to 150, which makes the spikes.
      for (int i = 0; i <= 10; ++i) {
        double a = M_PI * (1.05 + i * 0.09);
        double r = (i % 2) ? 150 : 108;
        cairo_line_to(cr, r * std::cos(a), -15 + r * std::sin(a));
      }
      cairo_line_to(cr, 100, 20);
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      break;
  }
}

// Drawn after the face so the fringe overlaps the forehead. Spiky hair gets a zigzag fringe; every
// other style gets the crown with seven bangs.
void HairFront(cairo_t* cr, const Look& l) {
  Rgb c = l.hairColour, line = LineOf(l);
  Rgb shine = Shade(c, 1.35);
  switch (l.hair) {
    case Hair::Spiky: {
      cairo_move_to(cr, -100, -20);
      double xs[] = {-100, -75, -55, -30, -5, 20, 45, 70, 100};
      // Nine x positions bound eight gaps. Each gap dips to its middle (35 or 10 below y −20,
      // alternating) and climbs back to y −40.
      for (int i = 0; i < 8; ++i) {
        double mx = (xs[i] + xs[i + 1]) / 2;
        cairo_line_to(cr, mx, -20 + ((i % 2) ? 10 : 35));
        cairo_line_to(cr, xs[i + 1], -40);
      }
      cairo_curve_to(cr, 110, -130, -110, -130, -100, -20);
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      break;
    }
    default: {
      // the crown of the head, down to the temples
      cairo_move_to(cr, -108, 24);
      cairo_curve_to(cr, -122, -96, -62, -136, 0, -134);
      cairo_curve_to(cr, 62, -136, 122, -96, 108, 24);
      // bangs: curved locks from the temples inwards, tips leaning to the parting
      const double xs[] = {108, 80, 50, 18, -12, -44, -76, -108};
      const int n = 7;
      auto cuspY = [](double x) { return -70 + std::fabs(x) * 0.35; };
      cairo_line_to(cr, xs[0], cuspY(xs[0]));
      for (int i = 0; i < n; ++i) {
        double x0 = xs[i], x1 = xs[i + 1], mid = (x0 + x1) / 2;
        // Every tip leans 7 units toward the middle, the centre parting.
        double lean = mid > 0 ? -7 : 7;
        // Bob tips start 8 higher. For Bob's first lock, mid 94 gives tipY −30 + 11.28 = −18.72;
        // odd locks hang 8 lower.
        double tipX = mid + lean, tipY = (l.hair == Hair::Bob ? -30 : -22) + std::fabs(mid) * 0.12 + (i % 2) * 8;
        double y0 = cuspY(x0), y1 = cuspY(x1);
        cairo_curve_to(cr, x0 - (x0 - mid) * 0.1, y0 + 22, tipX + (x0 - mid) * 0.35, tipY - 14, tipX, tipY);
        cairo_curve_to(cr, tipX - (mid - x1) * 0.25, tipY - 18, x1 + (mid - x1) * 0.2, y1 + 16, x1, y1);
      }
      cairo_close_path(cr);
      FillStroke(cr, c, line, 4);
      // strands
      SetColour(cr, Shade(c, 0.75));
      cairo_set_line_width(cr, 2.5);
      // Five strand curves are collected and stroked in one go at the end.
      for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * 22, -118 + std::abs(i) * 4);
        cairo_curve_to(cr, i * 30, -95, i * 34, -80, i * 36, -58);
      }
      cairo_stroke(cr);
      // side locks framing the face
      if (l.hair != Hair::Bob) {
        for (double s = -1; s <= 1; s += 2) {
          CurvedPath(cr, s * 96, -50, {{s * 116, 10, s * 110, 90, s * 96, 160},
                     {s * 90, 110, s * 82, 40, s * 74, -10}});
          FillStroke(cr, c, line, 3);
        }
      }
      break;
    }
  }
  // a shine band
  cairo_save(cr);
  SetColour(cr, shine, 0.8);
  cairo_set_line_width(cr, 7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, 0, -20, 78, M_PI * 1.2, M_PI * 1.33);
  cairo_stroke(cr);
  cairo_arc(cr, 0, -20, 78, M_PI * 1.45, M_PI * 1.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- accessories ------------------------------------------------------------

void Ribbon(cairo_t* cr, double x, double y, double s, Rgb c, Rgb line) {
  // Two mirrored loops, each with a tail triangle below, and then the knot circle on top. s scales
  // every offset, so 0.55 gives the small chest bow.
  for (int side = -1; side <= 1; side += 2) {
    CurvedPath(cr, x, y,
               {{x + side * 40 * s, y - 40 * s, x + side * 70 * s, y - 20 * s, x + side * 60 * s, y + 20 * s},
               {x + side * 40 * s, y + 30 * s, x + side * 20 * s, y + 10 * s, x, y}});
    FillStroke(cr, c, line, 3);
    Triangle(cr, x, y, x + side * 25 * s, y + 55 * s, x + side * 10 * s, y + 50 * s);
    FillStroke(cr, c, line, 3);
  }
  cairo_arc(cr, x, y, 11 * s, 0, 2 * M_PI);
  FillStroke(cr, Shade(c, 1.3), line, 3);
}

// Chosen by code, not hair style. A code with no branch here, such as the EX member, gets no head
// accessory; she gets the Halo instead.
void HeadAccessory(cairo_t* cr, const Look& l) {
  Rgb line = LineOf(l);
  if (std::strcmp(l.code, "wena") == 0) {
    Ribbon(cr, 62, -92, 1.1, l.accent, Hex(0x000000));
  } else if (std::strcmp(l.code, "ganth") == 0) {
    // bandana across the forehead, knot on the side
    cairo_move_to(cr, -106, -48);
    cairo_curve_to(cr, -60, -78, 60, -78, 106, -48);
    cairo_line_to(cr, 104, -26);
    cairo_curve_to(cr, 60, -54, -60, -54, -104, -26);
    cairo_close_path(cr);
    FillStroke(cr, l.accent, line, 3);
    Triangle(cr, 100, -40, 150, -10, 132, 8);
    FillStroke(cr, l.accent, line, 3);
    SetColour(cr, Hex(0xffffff));
    // Five white dots along the band, each sinking 3 units per step from the centre to follow its
    // curve.
    for (int i = -2; i <= 2; ++i) {
      cairo_arc(cr, i * 36, -50 + std::abs(i) * 3, 4, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (std::strcmp(l.code, "ribo") == 0) {
    for (int s = -1; s <= 1; s += 2) {
      Star(cr, s * 96, -62, 22, 10, 5, s * 0.3);
      FillStroke(cr, Hex(0xffe040), line, 3);
    }
  } else if (std::strcmp(l.code, "pirm") == 0) {
    // a tall crooked hat
    CurvedPath(cr, -170, -70, {{-80, -110, 80, -110, 170, -70},
               {100, -60, -100, -60, -170, -70}});
    FillStroke(cr, l.outfit, Hex(0x000000), 4);
    CurvedPath(cr, -85, -88, {{-60, -190, 10, -260, 110, -250},
               {40, -220, 50, -150, 85, -88}});
    FillStroke(cr, l.outfit, Hex(0x000000), 4);
    cairo_move_to(cr, -80, -100);
    cairo_curve_to(cr, -30, -115, 30, -115, 82, -100);
    cairo_line_to(cr, 78, -124);
    cairo_curve_to(cr, 30, -138, -30, -138, -76, -124);
    cairo_close_path(cr);
    FillStroke(cr, l.outfitTrim, Hex(0x000000), 3);
    Star(cr, 30, -170, 16, 7, 5);
    FillStroke(cr, l.outfitTrim, Hex(0x000000), 2);
  } else if (std::strcmp(l.code, "fel") == 0) {
    cairo_move_to(cr, -90, -70);
    cairo_curve_to(cr, -40, -112, 40, -112, 90, -70);
    Outline(cr, l.outfitTrim, 12);
    Star(cr, 0, -100, 16, 8, 4);
    FillStroke(cr, Hex(0x40a0ff), line, 2);
  } else if (std::strcmp(l.code, "dova") == 0) {
    Segment(cr, 40, -96, 88, -70);
    Outline(cr, l.accent, 10);
  }
}

// A ring of radius 132 about (0, −60), with eight 4-point stars at 22.5° plus 45° steps, each
// turned by its own angle. It is drawn before the back hair, so it sits behind the head.
void Halo(cairo_t* cr, const Look& l) {
  cairo_save(cr);
  cairo_set_line_width(cr, 10);
  SetColour(cr, l.accent, 0.95);
  cairo_arc(cr, 0, -60, 132, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4 + M_PI / 8;
    Star(cr, 132 * std::cos(a), -60 + 132 * std::sin(a), 20, 7, 4, a);
    FillStroke(cr, Hex(0xfff6c0), Hex(0xb08020), 2);
  }
  cairo_restore(cr);
}

// A burst behind a battle portrait, in the member's colours.
void Aura(cairo_t* cr, const Look& l) {
  // 36 vertices about (0, 20). Odd ones sit at 196. Even ones alternate between 250 and 274, since
  // i % 4 is then 0 or 2, so the points come in two lengths.
  const int points = 18;
  cairo_new_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double a = i * M_PI / points;
    double r = (i % 2 == 0) ? 250 + (i % 4) * 12 : 196;
    double x = r * std::cos(a), y = 20 + r * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  // the companion's accent is her black ribbon: her burst takes the rose of her eyes
  Rgb c = std::strcmp(l.code, "wena") == 0 ? Hex(0xd0408a) : l.accent;
  // The fill is the colour 60 % of the way to white and the outline 15 %.
  FillStroke(cr, Mix(c, Hex(0xffffff), 0.6), Mix(c, Hex(0xffffff), 0.15), 4);
}

// ---- body ---------------------------------------------------------------------

void Body(cairo_t* cr, const Look& l, Framing framing) {
  // The neck goes first so the torso and collar cover its lower end.
  Rgb line = Hex(0x201828);
  // neck
  cairo_rectangle(cr, -24, 70, 48, 70);
  FillStroke(cr, Shade(l.skin, 0.92), line, 3);
  // torso and skirt (the skirt only shows on the taller framings)
  bool knight = std::strcmp(l.code, "fel") == 0;
  bool boy = std::strcmp(l.code, "ganth") == 0;
  // The trousers and boots come before the torso so its hem overlaps their tops. Boot boxes span x
  // 12..104 on the right and −104..−12 on the left.
  if (boy && !IsWide(framing)) {  // trousers and boots
    for (int s = -1; s <= 1; s += 2) {
      cairo_move_to(cr, s * 8, 330);
      cairo_line_to(cr, s * 92, 330);
      cairo_line_to(cr, s * 100, 600);
      cairo_line_to(cr, s * 14, 600);
      cairo_close_path(cr);
      FillStroke(cr, Hex(0x5a4030), line, 4);
      cairo_rectangle(cr, s > 0 ? 12 : -104, 520, 92, 80);
      FillStroke(cr, Hex(0x3a2418), line, 4);
    }
  }
  // One outline for torso and lower body, with three hems: a skirt to y 600 for non-wide framings
  // except the boy, a short jacket to 360 for him, and a hem at 420 in the wide framings.
  cairo_move_to(cr, -30, 128);
  cairo_curve_to(cr, -90, 134, -140, 150, -150, 210);
  cairo_line_to(cr, -95, 330);
  if (!IsWide(framing) && !boy) {
    cairo_curve_to(cr, -150, 420, -200, 520, -215, 600);
    cairo_line_to(cr, 215, 600);
    cairo_curve_to(cr, 200, 520, 150, 420, 95, 330);
  } else if (boy && !IsWide(framing)) {
    cairo_line_to(cr, -100, 360);
    cairo_line_to(cr, 100, 360);
    cairo_line_to(cr, 95, 330);
  } else {
    cairo_line_to(cr, -110, 420);
    cairo_line_to(cr, 110, 420);
    cairo_line_to(cr, 95, 330);
  }
  cairo_line_to(cr, 150, 210);
  cairo_curve_to(cr, 140, 150, 90, 134, 30, 128);
  cairo_close_path(cr);
  Rgb o = l.outfit;
  // A horizontal gradient across the torso: 80 % of the outfit colour at the left edge, full at 45
  // %, 70 % at the right, so it looks lit from slightly left of centre.
  FillLinear(cr, -150, 0, 150, 0,
             {{0, Rgb{o.r * 0.8, o.g * 0.8, o.b * 0.8}}, {0.45, o}, {1, Rgb{o.r * 0.7, o.g * 0.7, o.b * 0.7}}},
             true);
  Outline(cr, line, 4);
  // sleeves / arms at the sides
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, s * 140, 180);
    cairo_curve_to(cr, s * 175, 230, s * 180, 300, s * 165, 360);
    cairo_line_to(cr, s * 120, 350);
    cairo_curve_to(cr, s * 125, 300, s * 120, 250, s * 110, 220);
    cairo_close_path(cr);
    FillStroke(cr, Shade(o, 0.85), line, 3);
    // Hands and cuffs only in the taller framings; the wide ones cut off above them.
    if (!IsWide(framing)) {  // a hand below the cuff
      Ellipse(cr, s * 142, 378, 20, 26);
      FillStroke(cr, l.skin, Shade(l.skin, 0.55), 3);
      Segment(cr, s * 118, 352, s * 168, 360);
      Outline(cr, l.outfitTrim, 8);
    }
    if (knight) {  // pauldrons
      cairo_arc(cr, s * 135, 175, 42, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      FillStroke(cr, Hex(0xc8ccd8), line, 3);
    }
  }
  // collar and trim
  CurvedPath(cr, -60, 132, {{-40, 190, 40, 190, 60, 132},
             {30, 150, -30, 150, -60, 132}});
  FillStroke(cr, l.outfitTrim, line, 3);
  Segment(cr, 0, 180, 0, 330);
  Outline(cr, l.outfitTrim, 8);
  // waist band
  cairo_rectangle(cr, -96, 318, 192, 22);
  FillStroke(cr, l.outfitTrim, line, 3);
  if (!IsWide(framing) && !boy) {
    // frills along the hem
    for (int i = 0; i < 9; ++i) {
      double x = -200 + i * 50;
      cairo_arc(cr, x + 25, 590, 25, 0, M_PI);
      FillStroke(cr, l.outfitTrim, line, 3);
    }
  }
  // chest ornament
  if (std::strcmp(l.code, "wena") == 0 || std::strcmp(l.code, "ribo") == 0 ||
      std::strcmp(l.code, "dova") == 0)
    Ribbon(cr, 0, 170, 0.55, l.accent, line);
  else {
    cairo_arc(cr, 0, 175, 14, 0, 2 * M_PI);
    FillStroke(cr, l.accent, line, 3);
  }
}

// ---- face ---------------------------------------------------------------------

void FaceShape(cairo_t* cr, const Look& l) {
  // One closed outline from the temples over the top and down to the chin at y 102, filled with
  // skin and outlined in a darker skin tone.
  CurvedPath(cr, -92, -10, {{-94, -130, 94, -130, 92, -10},
             {90, 50, 45, 92, 0, 102},
             {-45, 92, -90, 50, -92, -10}});
  FillStroke(cr, l.skin, Shade(l.skin, 0.55), 3.5);
  // ears
}

// Draws one eye centred at (x, y). side is −1 or 1 and mirrors the uneven parts: the squeeze
// chevron, the outer lash flick and the wink.
void Eye(cairo_t* cr, const Look& l, double x, double y, Eyes kind, int side) {
  Rgb lash = Hex(0x2a1a24);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  auto lashArc = [&](double w, double curve) {
    cairo_move_to(cr, -w, 0);
    cairo_curve_to(cr, -w / 2, -curve, w / 2, -curve, w, 0);
    SetColour(cr, lash);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  };
  switch (kind) {
    case Eyes::Happy:
      cairo_move_to(cr, -22, 6);
      cairo_curve_to(cr, -12, -16, 12, -16, 22, 6);
      SetColour(cr, lash);
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
      break;
    case Eyes::Squeeze:
      cairo_move_to(cr, side * -20, -12);
      cairo_line_to(cr, side * 12, 0);
      cairo_line_to(cr, side * -20, 12);
      SetColour(cr, lash);
      cairo_set_line_width(cr, 6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      break;
    case Eyes::Wink:
      // Only the eye at side 1 closes for a wink; the other falls through and is drawn open.
      if (side > 0) {
        cairo_move_to(cr, -20, 0);
        cairo_curve_to(cr, -10, 12, 10, 12, 20, 0);
        SetColour(cr, lash);
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        break;
      }
      [[fallthrough]];
    default: {
      double w = 22, h = 30;
      double irisR = 17, px = 0, py = 3;
      // Wide eyes get a larger white and a smaller iris (11 instead of 17), which reads as a
      // stare. Up shifts the iris 9 units higher.
      if (kind == Eyes::Wide) {
        w = 25;
        h = 34;
        irisR = 11;
      }
      if (kind == Eyes::Aside) px = -side * 0 - 7;
      if (kind == Eyes::Up) py = -6;
      // white
      cairo_save(cr);
      cairo_scale(cr, w, h);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      SetColour(cr, Hex(0xffffff));
      cairo_fill_preserve(cr);
      // Clipping to the white keeps the iris, highlights and heavy lid inside the eye's outline.
      cairo_save(cr);
      cairo_clip(cr);
      // iris
      cairo_pattern_t* p = cairo_pattern_create_linear(0, py - irisR, 0, py + irisR);
      Rgb e = l.eyeColour;
      // The iris runs from 45 % of the eye colour at the top to 1.3× plus 0.1, capped at 1, at the
      // bottom.
      cairo_pattern_add_color_stop_rgb(p, 0, e.r * 0.45, e.g * 0.45, e.b * 0.45);
      cairo_pattern_add_color_stop_rgb(p, 1, std::min(1.0, e.r * 1.3 + 0.1),
                                       std::min(1.0, e.g * 1.3 + 0.1),
                                       std::min(1.0, e.b * 1.3 + 0.1));
      Ellipse(cr, px, py, irisR, irisR * 1.25);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      cairo_arc(cr, px, py, irisR * 0.45, 0, 2 * M_PI);
      SetColour(cr, Shade(e, 0.25));
      cairo_fill(cr);
      SetColour(cr, Hex(0xffffff));
      cairo_arc(cr, px - irisR * 0.4, py - irisR * 0.55, irisR * 0.32, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_arc(cr, px + irisR * 0.35, py + irisR * 0.5, irisR * 0.15, 0, 2 * M_PI);
      cairo_fill(cr);
      if (kind == Eyes::Half) {  // heavy lid
        // A skin-coloured box covering the top 95 % of the white makes the lid; the clip trims it
        // to the eye.
        FillRect(cr, -w - 2, -h - 2, 2 * w + 4, h * 0.95, l.skin);
      }
      cairo_restore(cr);
      // The lid line comes after the clip is restored, so its stroke is not cut off at the white's
      // edge.
      if (kind == Eyes::Half) {
        cairo_move_to(cr, -w - 2, -h * 0.05);
        cairo_curve_to(cr, -w / 2, -h * 0.2, w / 2, -h * 0.2, w + 2, -h * 0.05);
        Outline(cr, lash, 6);
      } else {
        cairo_save(cr);
        cairo_translate(cr, 0, -h * 0.55);
        lashArc(w + 4, h * 0.65);
        cairo_restore(cr);
        // outer lash flick
        Segment(cr, side * (w + 2), -h * 0.55, side * (w + 10), -h * 0.75);
        Outline(cr, lash, 5);
      }
      break;
    }
  }
  cairo_restore(cr);
}

// Rotates by side·tilt, so a positive tilt lowers the inner end of both brows. The caller passes
// −s, so the left brow (x −40) turns clockwise. fel resting 0.2 plus Fierce's 0.5 gives 0.7 rad.
void Brow(cairo_t* cr, const Look& l, double x, double y, double tilt, int side, bool bold = false) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, side * tilt);
  cairo_move_to(cr, -18, 2);
  cairo_curve_to(cr, -8, -5, 8, -5, 18, 2);
  // The white rim is stroked wider first so the darker brow sits inside it.
  if (bold) {  // an outline keeps the brows readable over the fringe
    SetColour(cr, Hex(0xffffff), 0.9);
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, Shade(l.hairColour, bold ? 0.35 : 0.5));
  cairo_set_line_width(cr, bold ? 6.5 : 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// One curved stroke in the current line width.
void StrokedCurve(cairo_t* cr, double x0, double y0, Curve c, Rgb colour) {
  // Uses whatever line width the caller set, which MouthShape sets to 4.
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y);
  SetColour(cr, colour);
  cairo_stroke(cr);
}

// Every mouth is centred near y 62 in the head frame. The caps, joins and width set here stay in
// force until the caller's enclosing restore.
void MouthShape(cairo_t* cr, Mouth m) {
  Rgb line = Hex(0x6a2830), inside = Hex(0xb8404a), tongue = Hex(0xf08890);
  double y = 62;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  switch (m) {
    case Mouth::Smile:
      StrokedCurve(cr, -14, y - 2, {-6, y + 6, 6, y + 6, 14, y - 2}, line);
      break;
    case Mouth::OpenSmile:
    case Mouth::Grin:
      cairo_move_to(cr, -20, y - 4);
      cairo_curve_to(cr, -14, y + 22, 14, y + 22, 20, y - 4);
      cairo_close_path(cr);
      FillStroke(cr, inside, line, 4);
      // Grin shares the open outline and adds a bar of upper teeth; OpenSmile shows a tongue
      // instead.
      if (m == Mouth::Grin) {
        FillRect(cr, -16, y - 3, 32, 7, Hex(0xffffff));
      } else {
        cairo_arc(cr, 0, y + 11, 8, 0, M_PI);
        SetColour(cr, tongue);
        cairo_fill(cr);
      }
      break;
    case Mouth::Oh:
      Ellipse(cr, 0, y + 4, 9, 12);
      FillStroke(cr, inside, line, 4);
      break;
    case Mouth::Talk:  // mid-word: a flat top and a shallow curve below
      cairo_move_to(cr, -15, y);
      cairo_line_to(cr, 15, y);
      cairo_curve_to(cr, 10, y + 11, -10, y + 11, -15, y);
      cairo_close_path(cr);
      FillStroke(cr, inside, line, 3.5);
      break;
    case Mouth::Shout:  // wide open, upper teeth and a fang
      cairo_move_to(cr, -22, y - 6);
      cairo_curve_to(cr, -8, y - 10, 8, y - 10, 22, y - 6);
      cairo_curve_to(cr, 18, y + 26, -18, y + 26, -22, y - 6);
      cairo_close_path(cr);
      FillStroke(cr, inside, line, 4);
      FillRect(cr, -17, y - 6, 34, 5, Hex(0xffffff));
      Triangle(cr, 8, y - 2, 14, y - 2, 11, y + 6);
      SetColour(cr, Hex(0xffffff));
      cairo_fill(cr);
      cairo_arc(cr, 0, y + 14, 7, M_PI, 2 * M_PI);
      SetColour(cr, tongue);
      cairo_fill(cr);
      break;
    case Mouth::Frown:
      StrokedCurve(cr, -13, y + 6, {-6, y - 3, 6, y - 3, 13, y + 6}, line);
      break;
    case Mouth::Grit:
      // The tooth box is filled and outlined first, then three divider segments are stroked
      // together at width 2.
      cairo_rectangle(cr, -18, y - 4, 36, 14);
      FillStroke(cr, Hex(0xffffff), line, 3.5);
      Segment(cr, -18, y + 3, 18, y + 3);
      Segment(cr, -6, y - 4, -6, y + 10);
      Segment(cr, 6, y - 4, 6, y + 10);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    case Mouth::Smirk:
      StrokedCurve(cr, -14, y + 2, {-2, y + 6, 8, y + 2, 16, y - 6}, line);
      break;
    case Mouth::Wavy:
      cairo_move_to(cr, -18, y + 2);
      cairo_curve_to(cr, -12, y - 6, -6, y - 6, 0, y + 2);
      cairo_curve_to(cr, 6, y + 10, 12, y + 10, 18, y + 2);
      SetColour(cr, line);
      cairo_stroke(cr);
      break;
    case Mouth::Flat:
      Segment(cr, -10, y + 2, 10, y + 2);
      SetColour(cr, line);
      cairo_stroke(cr);
      break;
    case Mouth::Pout:
      StrokedCurve(cr, -10, y + 4, {-4, y - 4, 4, y - 4, 10, y + 4}, line);
      // The puffed cheek sits on the right side of the face only.
      cairo_arc(cr, 52, y - 10, 14, 0, 2 * M_PI);  // puffed cheek
      SetColour(cr, Hex(0xff9090), 0.35);
      cairo_fill(cr);
      break;
  }
}

// Marks drawn on or around the face; shared by the expressions and the overlays.
void Blush(cairo_t* cr, double amount) {
  for (int s = -1; s <= 1; s += 2) {
    Ellipse(cr, s * 52, 42, 22, 10);
    // Opacity is 0.14 plus half the amount: 0 gives the faint 0.14 tint DrawFace uses, 1 gives
    // 0.64.
    SetColour(cr, Hex(0xff6a7a), 0.14 + 0.5 * amount);
    cairo_fill(cr);
    if (amount < 0.5) continue;  // hatching only when she really blushes
    SetColour(cr, Hex(0xe04060), 0.8);
    cairo_set_line_width(cr, 2.5);
    for (int i = -1; i <= 1; ++i) {
      Segment(cr, s * 52 + i * 10 + 4, 36, s * 52 + i * 10 - 4, 48);
    }
    cairo_stroke(cr);
  }
}

void SweatDrop(cairo_t* cr, double x, double y, double s) {
  // A drop pointing up, from y − 22s to y + 14s, with a white highlight on its lower left.
  CurvedPath(cr, x, y - 22 * s, {{x + 14 * s, y, x + 14 * s, y + 14 * s, x, y + 14 * s},
             {x - 14 * s, y + 14 * s, x - 14 * s, y, x, y - 22 * s}});
  FillStroke(cr, Hex(0xb8e4ff), Hex(0x3878b8), 3);
  cairo_arc(cr, x - 4 * s, y + 4 * s, 3 * s, 0, 2 * M_PI);
  SetColour(cr, Hex(0xffffff));
  cairo_fill(cr);
}

void Tears(cairo_t* cr) {
  // Two streaks from the lower eyelids at y 30 down to y 96.
  for (double s = -1; s <= 1; s += 2) {
    CurvedPath(cr, s * 30, 30, {{s * 36, 60, s * 30, 80, s * 38, 96},
               {s * 48, 84, s * 46, 60, s * 44, 30}});
    FillStroke(cr, Hex(0xc8eeff), Hex(0x4090d0), 2.5);
  }
}

void AngerMark(cairo_t* cr, double x, double y, double s) {
  // Four corner strokes turned 90° apart. They are stroked inside the scale, so the line width
  // grows with s too: 7 becomes 10.5 at s 1.5.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, s, s);
  SetColour(cr, Hex(0xe02030));
  cairo_set_line_width(cr, 7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * M_PI / 2);
    cairo_move_to(cr, 6, -20);
    cairo_curve_to(cr, 6, -8, 8, -6, 20, -6);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

void HeartMarks(cairo_t* cr) {
  // Fixed spots (x, y, size) around the head, drawn in this order.
  double pos[][3] = {{-130, -90, 20}, {135, -60, 26}, {120, 40, 16}};
  for (auto& p : pos) {
    Heart(cr, p[0], p[1], p[2]);
    FillStroke(cr, Hex(0xff5a8a), Hex(0xa01840), 3);
  }
}

void Sparkles(cairo_t* cr, Rgb c) {
  double pos[][3] = {{-140, -110, 26}, {150, -100, 20}, {-160, 40, 16}, {160, 60, 24}, {100, -150, 12}};
  for (auto& p : pos) {
    // Four-point stars with an inner radius of 30 % of the outer, which keeps them thin.
    Star(cr, p[0], p[1], p[2], p[2] * 0.3, 4);
    FillStroke(cr, c, Hex(0xffffff), 2);
  }
}

void GloomLines(cairo_t* cr) {
  SetColour(cr, Hex(0x30285a));
  cairo_set_line_width(cr, 5);
  for (int i = 0; i < 7; ++i) {
    double x = -75 + i * 25;
    Segment(cr, x, -95 + (i % 2) * 10, x, -20 - (i % 3) * 12);
  }
  cairo_stroke(cr);
}

void SurpriseMarks(cairo_t* cr) {
  TextStyle st;
  st.font = "IPAGothic Bold 80px";
  st.fill = Hex(0xffe040);
  st.outline = Hex(0x402010);
  st.outlineWidth = 5;
  // The marks are drawn as text centred at (165, −120) with a dark outline.
  DrawLabel(cr, "!?", 165, -120, st, true);
}

void ShockLines(cairo_t* cr) {
  SetColour(cr, Hex(0x202040));
  cairo_set_line_width(cr, 4);
  // Fourteen radial dashes from radius 150 to 205 about (0, −10), offset 0.1 rad so none sits
  // exactly level.
  for (int i = 0; i < 14; ++i) {
    double a = i * 2 * M_PI / 14 + 0.1;
    Segment(cr, 150 * std::cos(a), -10 + 150 * std::sin(a), 205 * std::cos(a), -10 + 205 * std::sin(a));
  }
  cairo_stroke(cr);
}

// Drawn in this order, so later marks cover earlier ones where they meet.
void MarksFor(cairo_t* cr, const Face& f) {
  if (f.blush > 0) Blush(cr, f.blush);
  if (f.tears) Tears(cr);
  if (f.sweat) SweatDrop(cr, 96, -40, 1.0);
  if (f.anger) AngerMark(cr, 70, -80, 1.2);
  if (f.hearts) HeartMarks(cr);
}

void DrawFace(cairo_t* cr, const Look& l, const Face& f) {
  FaceShape(cr, l);
  Blush(cr, 0.0);  // a faint resting tint
  // Both eyes sit 40 units either side of centre at y 12.
  for (int s = -1; s <= 1; s += 2) Eye(cr, l, s * 40, 12, f.eyes, s);
  // nose
  Segment(cr, 2, 34, -2, 40);
  Outline(cr, Shade(l.skin, 0.6), 3);
  MouthShape(cr, f.mouth);
  // The lenses are drawn after the eyes with a translucent white fill, so the eyes show through.
  if (std::strcmp(l.code, "dova") == 0) {  // round glasses
    for (int s = -1; s <= 1; s += 2) {
      cairo_arc(cr, s * 40, 12, 32, 0, 2 * M_PI);
      SetColour(cr, Hex(0xffffff), 0.15);
      cairo_fill_preserve(cr);
      Outline(cr, Hex(0x5a3a2a), 5);
    }
    Segment(cr, -8, 8, 8, 8);
    // The bridge takes the colour and width left by the lens Outline just before it.
    cairo_stroke(cr);
  }
}

// Paints back to front: battle aura, halo, back hair, body, face, front hair, brows, head
// accessory, marks. Brows come after the front hair so they show over the fringe; boldBrows gives
// them a white rim.
void PaintFigureWithFace(cairo_t* cr, const std::string& code, const Face& f, Framing framing,
                         bool boldBrows = false) {
  const Look& l = LookOf(code);
  cairo_save(cr);
  Enter(cr, framing, l);
  if (framing == Framing::Battle) {
    cairo_save(cr);
    // The clip box is built under the identity matrix, so it is in device pixels from y 185 down
    // to 480, and the matrix is restored before clipping. The enclosing restore removes the clip
    // again after the aura.
    if (std::strcmp(l.code, "fel") == 0) {  // her burst starts under the band's smoked tier (rim at y 182)
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_rectangle(cr, 0, 185, 854, 480 - 185);
      cairo_restore(cr);
      cairo_clip(cr);
    }
    Aura(cr, l);
    cairo_restore(cr);
  }
  if (l.hair == Hair::Flowing) Halo(cr, l);
  HairBack(cr, l, !IsWide(framing));
  Body(cr, l, framing);
  DrawFace(cr, l, f);
  HairFront(cr, l);
  // Left and right brows 40 units from centre, raised by browLift, with the look's tilt added to
  // the face's.
  for (int s = -1; s <= 1; s += 2) Brow(cr, l, s * 40, -30 - f.browLift, l.browTilt + f.brow, -s, boldBrows);
  HeadAccessory(cr, l);
  MarksFor(cr, f);
  cairo_restore(cr);
}


// A note head, stem and flag, each with a white outline so the note stays visible on dark parts.
void MusicNote(cairo_t* cr, double x, double y, double s, Rgb c) {
  Ellipse(cr, x, y, 9 * s, 7 * s);
  FillStroke(cr, c, Hex(0xffffff), 2);
  cairo_rectangle(cr, x + 6 * s, y - 34 * s, 4 * s, 34 * s);
  FillStroke(cr, c, Hex(0xffffff), 1.5);
  CurvedPath(cr, x + 10 * s, y - 34 * s, {{x + 24 * s, y - 30 * s, x + 26 * s, y - 20 * s, x + 20 * s, y - 12 * s},
             {x + 22 * s, y - 22 * s, x + 16 * s, y - 26 * s, x + 10 * s, y - 26 * s}});
  FillStroke(cr, c, Hex(0xffffff), 1.5);
}

// A layer over a cut-in portrait, drawn with one mark.
void PaintMark(cairo_t* cr, const Look& l, CutMark mark, Framing framing) {
  cairo_save(cr);
  Enter(cr, framing, l);
  switch (mark) {
    case CutMark::Blush: Blush(cr, 1.0); break;
    case CutMark::FaintBlush:
      // Solid pink mixed with the skin colour, with no alpha, so the cheeks look the same over any
      // background.
      for (int s = -1; s <= 1; s += 2) {
        Ellipse(cr, s * 52, 42, 20, 8);
        SetColour(cr, Mix(l.skin, Hex(0xff7a8a), 0.45));
        cairo_fill(cr);
      }
      break;
    case CutMark::FlusterMarks:
      Blush(cr, 1.0);
      SweatDrop(cr, 104, -52, 1.2);
      SweatDrop(cr, -116, -10, 0.8);
      SweatDrop(cr, 126, 10, 0.6);
      break;
    case CutMark::Sweat: SweatDrop(cr, 100, -50, 1.4); break;
    case CutMark::Anger: AngerMark(cr, 75, -85, 1.5); break;
    case CutMark::Tears: Tears(cr); break;
    case CutMark::Sparkles: Sparkles(cr, Mix(l.accent, Hex(0xfff080), 0.6)); break;
    case CutMark::Gloom: GloomLines(cr); break;
    case CutMark::Hearts: HeartMarks(cr); break;
    case CutMark::Surprise: SurpriseMarks(cr); break;
    case CutMark::Shock: ShockLines(cr); break;
    case CutMark::RoarLines:
      // jagged shout lines bursting out on both sides of the mouth
      for (int s = -1; s <= 1; s += 2) {
        for (int i = 0; i < 3; ++i) {
          double a = (i - 1) * 0.38;
          double x0 = s * 120 * std::cos(a), y0 = 64 + 120 * std::sin(a);
          double x1 = s * 190 * std::cos(a), y1 = 64 + 190 * std::sin(a);
          double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
          cairo_move_to(cr, x0, y0);
          cairo_line_to(cr, mx - 8, my - 10);
          cairo_line_to(cr, mx + 8, my + 10);
          cairo_line_to(cr, x1, y1);
        }
      }
      RimmedOutline(cr, Hex(0x402010), 11, Hex(0xffe040), 6);
      break;
    case CutMark::Emphasis:
      // short bright strokes flying off the head
      for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 3; ++i) {
          double a = -M_PI / 2 + s * (0.55 + i * 0.3);
          Segment(cr, 150 * std::cos(a), -30 + 150 * std::sin(a), 195 * std::cos(a), -30 + 195 * std::sin(a));
          // Each stroke is rimmed on its own, which clears the path for the next one.
          RimmedOutline(cr, Hex(0x402010), 10, Hex(0xfff070), 5);
        }
      break;
    case CutMark::Quiver:
      // wobble lines by the cheeks and a small drop
      for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 2; ++i) {
          double x = s * (122 + i * 14);
          cairo_move_to(cr, x, 0);
          cairo_curve_to(cr, x + 8, 10, x - 8, 20, x, 30);
          cairo_curve_to(cr, x + 8, 40, x - 8, 50, x, 60);
          Outline(cr, Hex(0x4a3a8a), 4);
        }
      SweatDrop(cr, 104, -44, 0.8);
      break;
    case CutMark::SighPuff:
      Ellipse(cr, 86, 74, 18, 13);
      FillStroke(cr, Hex(0xf8f8ff), Hex(0x8890a8), 3);
      Ellipse(cr, 112, 62, 12, 9);
      FillStroke(cr, Hex(0xf8f8ff), Hex(0x8890a8), 3);
      for (int s = -1; s <= 1; s += 2) {
        Ellipse(cr, s * 52, 42, 20, 8);
        SetColour(cr, Mix(l.skin, Hex(0xff7a8a), 0.45));
        cairo_fill(cr);
      }
      break;
    case CutMark::Twinkle:
      Heart(cr, -138, -84, 18);
      FillStroke(cr, Hex(0xff7ab0), Hex(0xffffff), 3);
      Heart(cr, 142, 30, 14);
      FillStroke(cr, Hex(0xff7ab0), Hex(0xffffff), 3);
      MusicNote(cr, 140, -90, 1.1, Hex(0x6a5ad8));
      MusicNote(cr, -150, 30, 0.9, Hex(0x6a5ad8));
      break;
    case CutMark::Heartbeat:
      HeartMarks(cr);
      Sparkles(cr, Hex(0xfff0a0));
      break;
  }
  cairo_restore(cr);
}

}  // namespace

// Only battle pictures look up a portrait face. When one is found, it replaces the numbered
// expression and gets bold brows.
void PaintFigure(cairo_t* cr, const std::string& code, int expression, Framing framing) {
  const PortraitFace* cut = framing == Framing::Battle ? FindPortraitFace(code.c_str(), expression) : nullptr;
  PaintFigureWithFace(cr, code, cut ? FaceOf(cut->face) : FaceOf(expression), framing, cut != nullptr);
}

void PaintSideFigure(cairo_t* cr, const std::string& code, Mood mood) {
  PaintFigureWithFace(cr, code, FaceOf(mood), Framing::Side);
}

// Builds the layer name "d" plus the overlay number. A battle mark mapped to that name takes
// priority; otherwise numbers 1 to 8 choose the overlay, and any other number gives shock lines.
void PaintOverlay(cairo_t* cr, const std::string& code, int overlay, Framing framing) {
  const Look& l = LookOf(code);
  char layer[8];
  std::snprintf(layer, sizeof layer, "d%d", overlay);
  CutMark mark;
  if (framing == Framing::Battle && MarkOfLayer(code.c_str(), layer, &mark)) {
    PaintMark(cr, l, mark, framing);
    return;
  }
  cairo_save(cr);
  Enter(cr, framing, l);
  switch (overlay) {
    case 1: Blush(cr, 1.0); break;
    case 2: SweatDrop(cr, 100, -50, 1.3); SweatDrop(cr, -112, 0, 0.8); break;
    case 3: AngerMark(cr, 75, -85, 1.5); break;
    case 4: Tears(cr); break;
    case 5: Sparkles(cr, Mix(l.accent, Hex(0xfff080), 0.6)); break;
    case 6: GloomLines(cr); break;
    case 7: HeartMarks(cr); break;
    case 8: SurpriseMarks(cr); break;
    default: ShockLines(cr); break;
  }
  cairo_restore(cr);
}

// The member and overlay pairs drawn by PaintBattleOverlay; only the stage-4 member has two.
bool IsBattleOverlay(const std::string& code, int n) {
  return (code == "wena" && n == 5) || (code == "ribo" && n == 6) ||
         (code == "pirm" && (n == 5 || n == 6)) || (code == "fel" && n == 9) ||
         (code == "lumbe" && n == 8);
}

// The layer name is two digits, zero-padded, so 6 becomes "06". A mapped battle mark comes first,
// then the two special shades for pirm's overlay 6, then one fixed layer per member.
void PaintBattleOverlay(cairo_t* cr, const std::string& code, int n, Framing framing) {
  const Look& l = LookOf(code);
  char layer[8];
  std::snprintf(layer, sizeof layer, "%02d", n);
  CutMark mark;
  if (framing == Framing::Battle && MarkOfLayer(code.c_str(), layer, &mark)) {
    PaintMark(cr, l, mark, framing);
    return;
  }
  if (code == "pirm" && n == 6 && framing == Framing::Battle) {
    // Drawn subtractively over every answer of hers and over her figure in
    // her story event: a dusk shadow on the hat's crown and a little under
    // the brim, so her face keeps its colour whatever she says.
    cairo_save(cr);
    Enter(cr, framing, l);
    // The same cone path HeadAccessory uses for her hat, so the shadow covers the crown exactly.
    CurvedPath(cr, -85, -88, {{-60, -190, 10, -260, 110, -250}, {40, -220, 50, -150, 85, -88}});
    SetColour(cr, Hex(0x2a2418));
    cairo_fill(cr);
    cairo_move_to(cr, -100, -62);
    cairo_curve_to(cr, -40, -80, 40, -80, 100, -62);
    cairo_line_to(cr, 96, -48);
    cairo_curve_to(cr, 40, -64, -40, -64, -96, -48);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x383020));
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  if (code == "pirm" && n == 6) {
    // Darkening layer, drawn subtractively: the brighter, the darker the result.
    cairo_save(cr);
    Enter(cr, framing, l);
    cairo_move_to(cr, -96, -20);
    cairo_curve_to(cr, -96, -130, 96, -130, 96, -20);
    cairo_line_to(cr, 96, 40);
    cairo_curve_to(cr, 40, 20, -40, 20, -96, 40);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x706850));
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  // Any code not named below, such as the EX member, gets sparkles and a star over the head.
  cairo_save(cr);
  Enter(cr, framing, l);
  if (code == "wena") {
    Tears(cr);
    Sparkles(cr, Hex(0xd0f0ff));
  } else if (code == "ribo") {
    Tears(cr);
    SweatDrop(cr, 105, -45, 1.2);
  } else if (code == "pirm") {
    GloomLines(cr);
    SweatDrop(cr, 100, -30, 1.0);
  } else if (code == "fel") {
    // steam of rage
    for (int s = -1; s <= 1; s += 2) {
      for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, s * (120 + i * 18), -110 - i * 30, 16 + i * 4, 0, 2 * M_PI);
        FillStroke(cr, Hex(0xf4f4f4), Hex(0x909090), 3);
      }
    }
    AngerMark(cr, 70, -80, 1.3);
  } else {
    Sparkles(cr, l.accent);
    Star(cr, 0, -170, 30, 12, 5);
    FillStroke(cr, Hex(0xfff0a0), Hex(0xb08020), 3);
  }
  cairo_restore(cr);
}

// The code "xq" gives a yellow mascot with a sprout; any other code gives a blue one with horns.
// Only Cheerful and Hurt change the face; every other mood shows the resting one.
void PaintMascot(cairo_t* cr, const std::string& code, Mood mood) {
  bool a = code == "xq";
  Rgb body = a ? Hex(0xffd84a) : Hex(0x6ab4ff);
  Rgb line = a ? Hex(0x8a5a10) : Hex(0x1a4a8a);
  const bool glad = mood == Mood::Cheerful, hurt = mood == Mood::Hurt;
  double cx = 80, cy = 250 - (glad ? 14 : 0);  // a little hop when glad
  cairo_save(cr);
  // shadow
  Ellipse(cr, cx, 330, 50, 10);
  SetColour(cr, Hex(0x000000), 0.6);
  cairo_fill(cr);
  // body: a soft round head with a flat bottom
  CurvedPath(cr, cx - 62, cy + 50, {{cx - 80, cy - 40, cx - 30, cy - 72, cx, cy - 72},
             {cx + 30, cy - 72, cx + 80, cy - 40, cx + 62, cy + 50},
             {cx + 30, cy + 66, cx - 30, cy + 66, cx - 62, cy + 50}});
  // A radial highlight, white at a small spot up and to the left, then the body colour, then 75 %
  // of it at the edge. The path is kept for the outline.
  FillRadial(cr, cx - 20, cy - 30, 5, cx, cy, 90, {{0, Rgb{1, 1, 1}}, {0.25, body}, {1, Shade(body, 0.75)}},
             true);
  Outline(cr, line, 4);
  if (a) {  // a sprout
    cairo_move_to(cr, cx, cy - 72);
    cairo_curve_to(cr, cx - 2, cy - 90, cx + 4, cy - 100, cx, cy - 108);
    Outline(cr, Hex(0x3a8a2a), 5);
    for (int s = -1; s <= 1; s += 2) {
      CurvedPath(cr, cx, cy - 104, {{cx + s * 10, cy - 126, cx + s * 30, cy - 120, cx + s * 34, cy - 112},
                 {cx + s * 26, cy - 100, cx + s * 10, cy - 98, cx, cy - 104}});
      FillStroke(cr, Hex(0x6ad24a), Hex(0x2a6a1a), 3);
    }
  } else {  // two little horns
    for (int s = -1; s <= 1; s += 2) {
      Triangle(cr, cx + s * 22, cy - 68, cx + s * 40, cy - 100, cx + s * 46, cy - 60);
      FillStroke(cr, Hex(0xfff4e0), line, 3);
    }
  }
  // face
  Rgb ink = Hex(0x2a1a1a);
  SetColour(cr, ink);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int s = -1; s <= 1; s += 2) {
    double ex = cx + s * 24, ey = cy - 6;
    if (hurt) {  // > < squeezed shut
      cairo_move_to(cr, ex - s * 8, ey - 8);
      cairo_line_to(cr, ex + s * 6, ey);
      cairo_line_to(cr, ex - s * 8, ey + 8);
      cairo_stroke(cr);
    } else if (glad) {  // ^ ^
      cairo_move_to(cr, ex - 9, ey + 4);
      cairo_line_to(cr, ex, ey - 6);
      cairo_line_to(cr, ex + 9, ey + 4);
      cairo_stroke(cr);
    } else {  // round eyes with a glint
      Ellipse(cr, ex, ey, 7, 10);
      cairo_fill(cr);
      cairo_arc(cr, ex - 2, ey - 4, 2.5, 0, 2 * M_PI);
      SetColour(cr, Hex(0xffffff));
      cairo_fill(cr);
      // The glint changes the source to white, so ink is set again for the next eye's strokes.
      SetColour(cr, ink);
    }
  }
  // cheeks
  for (int s = -1; s <= 1; s += 2) {
    Ellipse(cr, cx + s * 42, cy + 14, 10, 6);
    SetColour(cr, Hex(0xff6a6a), 0.6);
    cairo_fill(cr);
  }
  SetColour(cr, ink);
  if (hurt) {  // a wobbly mouth, a sweat drop and a tear
    cairo_move_to(cr, cx - 14, cy + 20);
    cairo_curve_to(cr, cx - 8, cy + 12, cx - 4, cy + 26, cx, cy + 18);
    cairo_curve_to(cr, cx + 4, cy + 12, cx + 8, cy + 26, cx + 14, cy + 18);
    cairo_stroke(cr);
    SweatDrop(cr, cx + 52, cy - 40, 0.7);
    cairo_move_to(cr, cx - 30, cy + 4);
    cairo_curve_to(cr, cx - 36, cy + 16, cx - 32, cy + 24, cx - 28, cy + 24);
    cairo_curve_to(cr, cx - 22, cy + 22, cx - 24, cy + 12, cx - 30, cy + 4);
    FillStroke(cr, Hex(0x9ad8ff), Hex(0x3a7ab0), 2);
  } else if (glad) {  // a wide open smile and sparkles
    cairo_move_to(cr, cx - 12, cy + 12);
    cairo_curve_to(cr, cx - 8, cy + 30, cx + 8, cy + 30, cx + 12, cy + 12);
    cairo_close_path(cr);
    FillStroke(cr, Hex(0xc04050), ink, 3);
    Star(cr, cx - 56, cy - 56, 14, 5, 4);
    FillStroke(cr, Hex(0xfff080), Hex(0xb08020), 2);
    Star(cr, cx + 58, cy - 40, 10, 4, 4);
    FillStroke(cr, Hex(0xfff080), Hex(0xb08020), 2);
  } else {
    cairo_move_to(cr, cx - 8, cy + 14);
    cairo_curve_to(cr, cx - 4, cy + 20, cx + 4, cy + 20, cx + 8, cy + 14);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace assets

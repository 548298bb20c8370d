// Backgrounds, the stage map, the battle field's pieces and the widgets.
#include "scenery.h"

#include <cmath>
#include <vector>

#include "assets.h"
#include "characters.h"

namespace assets {
namespace {

constexpr double W = 854, H = 480;

// The house palette: night blues and violets, lamp gold, rose accents.
const Rgb kNight = Hex(0x141032), kDusk = Hex(0x3a2a6a), kLamp = Hex(0xffd27a),
          kRose = Hex(0xf06a9a), kInk = Hex(0x1a1228), kCream = Hex(0xfff6e8);

void Stars(cairo_t* cr, uint64_t seed, int count, double maxY, double alpha = 1.0) {
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    double x = rnd.Range(0, W), y = rnd.Range(0, maxY), s = rnd.Range(0.6, 2.2);
    SetColour(cr, Mix(Hex(0xffffff), kLamp, rnd.Unit() * 0.5), alpha * rnd.Range(0.5, 1.0));
    if (s > 1.9) {
      Star(cr, x, y, s * 3, s * 0.8, 4);
      cairo_fill(cr);
    } else {
      cairo_arc(cr, x, y, s, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

void Moon(cairo_t* cr, double x, double y, double r, Rgb c) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r, x, y, r * 3.5);
  cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.35);
  cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0.0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, x, y, r * 3.5, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  SetColour(cr, c);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColour(cr, Shade(c, 0.9), 0.5);
  cairo_arc(cr, x - r * 0.3, y + r * 0.2, r * 0.18, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, x + r * 0.35, y - r * 0.25, r * 0.12, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A silhouette of rolling hills.
void Hills(cairo_t* cr, double base, double amp, double waves, double phase, Rgb c) {
  cairo_move_to(cr, 0, H);
  for (int x = 0; x <= W; x += 6) {
    double y = base - amp * (0.6 * std::sin(x / W * waves * M_PI + phase) +
                             0.4 * std::sin(x / W * waves * 2.3 * M_PI + phase * 1.7));
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, W, H);
  cairo_close_path(cr);
  SetColour(cr, c);
  cairo_fill(cr);
}

void Cloud(cairo_t* cr, double x, double y, double s, Rgb c, double alpha) {
  // one path, so the puffs do not stack their translucency
  cairo_new_path(cr);
  cairo_arc(cr, x, y, 26 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + 30 * s, y - 12 * s, 32 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + 64 * s, y, 24 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  Ellipse(cr, x + 32 * s, y + 8 * s, 58 * s, 18 * s);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  SetColour(cr, c, alpha);
  cairo_fill(cr);
}

// The mansion: a silhouette with lit windows.
void Mansion(cairo_t* cr, double x, double base, double s, Rgb body, Rgb window) {
  auto rect = [&](double rx, double ry, double rw, double rh) {
    cairo_rectangle(cr, x + rx * s, base - (ry + rh) * s, rw * s, rh * s);
  };
  SetColour(cr, body);
  rect(-150, 0, 300, 110);
  rect(-60, 110, 120, 60);
  rect(-150, 110, 50, 40);
  rect(100, 110, 50, 40);
  cairo_fill(cr);
  // roofs and towers
  auto roof = [&](double cx, double by, double hw, double h) {
    Triangle(cr, x + (cx - hw) * s, base - by * s, x + cx * s, base - (by + h) * s, x + (cx + hw) * s, base - by * s);
  };
  roof(0, 170, 75, 70);
  roof(-125, 150, 35, 70);
  roof(125, 150, 35, 70);
  roof(-100, 110, 60, 30);
  roof(100, 110, 60, 30);
  cairo_fill(cr);
  rect(-4, 240, 8, 25);
  cairo_fill(cr);
  SetColour(cr, window);
  for (int row = 0; row < 2; ++row)
    for (int i = -5; i <= 5; ++i) {
      if (i == 0 && row == 0) continue;
      if ((i * 7 + row * 3) % 4 == 1) continue;  // a few dark windows
      double wx = i * 25 - 6, wy = 20 + row * 45;
      rect(wx, wy, 12, 22);
    }
  rect(-14, 125, 28, 34);
  cairo_fill(cr);
  // door
  SetColour(cr, Shade(window, 0.8));
  rect(-14, 0, 28, 36);
  cairo_fill(cr);
}

void Tree(cairo_t* cr, double x, double base, double s, Rgb trunk, Rgb leaves) {
  FillRect(cr, x - 5 * s, base - 40 * s, 10 * s, 40 * s, trunk);
  SetColour(cr, leaves);
  cairo_arc(cr, x, base - 60 * s, 30 * s, 0, 2 * M_PI);
  cairo_arc(cr, x - 20 * s, base - 45 * s, 22 * s, 0, 2 * M_PI);
  cairo_arc(cr, x + 20 * s, base - 45 * s, 22 * s, 0, 2 * M_PI);
  cairo_fill(cr);
}

void Bokeh(cairo_t* cr, uint64_t seed, int count, Rgb c, double maxR) {
  Random rnd(seed);
  for (int i = 0; i < count; ++i) {
    double x = rnd.Range(0, W), y = rnd.Range(0, H), r = rnd.Range(maxR * 0.3, maxR);
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

void Vignette(cairo_t* cr, double strength) {
  cairo_pattern_t* p = cairo_pattern_create_radial(W / 2, H / 2, 200, W / 2, H / 2, 560);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void PaintSolid(cairo_t* cr, double r, double g, double b) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
}

void PaintTitleBackground(cairo_t* cr) {
  VerticalGradient(cr, 0, 0, W, H,
                   {{0, Hex(0x0a0a26)}, {0.55, Hex(0x32246a)}, {0.8, Hex(0x8a4a8a)}, {1, Hex(0xe08a7a)}});
  Stars(cr, 11, 160, 300);
  Moon(cr, 120, 96, 44, Hex(0xfff2c8));
  Cloud(cr, 40, 190, 1.4, Hex(0xb8a0e0), 0.25);
  Cloud(cr, 640, 130, 1.1, Hex(0xd8a0c0), 0.22);
  Hills(cr, 400, 30, 1.5, 0.3, Hex(0x2a1a4a));
  Mansion(cr, 700, 400, 0.8, Hex(0x1a1030), kLamp);
  Hills(cr, 440, 18, 2.5, 1.3, Hex(0x120a24));
  for (int i = 0; i < 7; ++i) Tree(cr, 40 + i * 130 + (i % 2) * 30, 470, 1.2, Hex(0x0c0618), Hex(0x0c0618));
  Vignette(cr, 0.45);
}

void PaintCreditCard(cairo_t* cr) {
  PaintSolid(cr, 0, 0, 0);
  cairo_pattern_t* p = cairo_pattern_create_radial(W / 2, H / 2, 10, W / 2, H / 2, 300);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.12, 0.3);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  // an orb in a ring: the studio mark
  cairo_set_line_width(cr, 4);
  SetColour(cr, kLamp);
  cairo_arc(cr, W / 2, 190, 62, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, W / 2, 190, 44, 0, 2 * M_PI);
  FillRadial(cr, W / 2 - 14, 176, 4, W / 2, 190, 44,
             {{0, Rgb{1, 1, 1}}, {0.4, Rgb{0.94, 0.42, 0.6}}, {1, Rgb{0.36, 0.16, 0.5}}});
  for (int i = 0; i < 4; ++i) {
    double a = i * M_PI / 2 + M_PI / 4;
    Star(cr, W / 2 + 62 * std::cos(a), 190 + 62 * std::sin(a), 10, 3, 4);
    SetColour(cr, kLamp);
    cairo_fill(cr);
  }
  TextStyle st;
  st.font = "URW Gothic, IPAPGothic Bold 34px";
  st.fill = kCream;
  DrawLabel(cr, "ORBELLE  PROJECT", W / 2, 300, st, true);
  st.font = "IPAPGothic 16px";
  st.fill = Hex(0xb8a8d8);
  DrawLabel(cr, "presents", W / 2, 336, st, true);
}

void PaintBattleBackground(cairo_t* cr) {
  // Also the staff roll's picture, under a dim layer of 200: its sky is bright
  // enough and its planet, moon and clouds big and light enough to be seen
  // through that.
  VerticalGradient(cr, 0, 0, W, H,
                   {{0, Hex(0x3a50b0)}, {0.45, Hex(0x6a5ac8)}, {0.8, Hex(0xb87ec8)}, {1, Hex(0xf4b4cc)}});
  cairo_pattern_t* glow = cairo_pattern_create_radial(560, 120, 20, 560, 120, 420);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.98, 0.9, 1.0, 0.7);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.95, 0.85, 1.0, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  Stars(cr, 21, 260, H);
  Moon(cr, 110, 90, 36, Hex(0xfff6d8));
  // a ringed planet far away
  TiltedCircle(cr, 560, 120, -0.3, 0.28, 96);
  Outline(cr, Hex(0xf0d8ff), 8, 0.6);
  cairo_arc(cr, 560, 120, 48, 0, 2 * M_PI);
  FillRadial(cr, 544, 106, 6, 560, 120, 48, {{0, Rgb{1, 0.95, 0.98}}, {1, Rgb{0.72, 0.5, 0.86}}});
  Cloud(cr, 200, 360, 1.6, Hex(0xe8d0f8), 0.45);
  Cloud(cr, 470, 400, 1.3, Hex(0xe8d0f8), 0.4);
  Cloud(cr, 720, 300, 1.1, Hex(0xe8d0f8), 0.35);
  // the field: a faint grid on the play area
  SetColour(cr, Hex(0x8ab0ff), 0.08);
  cairo_set_line_width(cr, 1);
  for (int x = 160; x <= 694; x += 30) {
    Segment(cr, x + 0.5, 40, x + 0.5, 440);
  }
  for (int y = 40; y <= 440; y += 30) {
    Segment(cr, 160, y + 0.5, 694, y + 0.5);
  }
  cairo_stroke(cr);
  // the sides where the characters stand
  for (int s = 0; s < 2; ++s) {
    double x = s ? 694 : 0;
    cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + 160, 0);
    cairo_pattern_add_color_stop_rgba(g, s ? 1 : 0, 0.05, 0.03, 0.12, 0.7);
    cairo_pattern_add_color_stop_rgba(g, s ? 0 : 1, 0.05, 0.03, 0.12, 0.25);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, x, 0, 160, H);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void PaintHubRoom(cairo_t* cr) {
  // wallpaper with a damask-like repeat
  VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x4a2a5a)}, {1, Hex(0x2a1838)}});
  SetColour(cr, Hex(0x6a3a7a), 0.5);
  for (int y = 20; y < 380; y += 60)
    for (int x = (y / 60) % 2 * 30; x < W; x += 60) {
      Star(cr, x, y, 10, 4, 4);
      cairo_fill(cr);
    }
  // a tall window with the night sky
  cairo_rectangle(cr, 300, 40, 200, 260);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  VerticalGradient(cr, 300, 40, 200, 260, {{0, Hex(0x0a0a30)}, {1, Hex(0x3a3a8a)}});
  Moon(cr, 440, 100, 26, Hex(0xfff2c8));
  Random rnd(5);
  for (int i = 0; i < 30; ++i) {
    SetColour(cr, Hex(0xffffff), rnd.Range(0.4, 1));
    cairo_arc(cr, rnd.Range(300, 500), rnd.Range(40, 300), rnd.Range(0.6, 1.6), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  SetColour(cr, Hex(0xc89a5a));
  cairo_set_line_width(cr, 10);
  cairo_rectangle(cr, 300, 40, 200, 260);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 5);
  Segment(cr, 400, 40, 400, 300);
  Segment(cr, 300, 150, 500, 150);
  cairo_stroke(cr);
  // curtains
  for (int s = 0; s < 2; ++s) {
    double x = s ? 500 : 300;
    double dir = s ? 1 : -1;
    cairo_move_to(cr, x - dir * 20, 20);
    cairo_curve_to(cr, x + dir * 40, 120, x + dir * 10, 240, x + dir * 50, 330);
    cairo_line_to(cr, x + dir * 110, 330);
    cairo_line_to(cr, x + dir * 90, 20);
    cairo_close_path(cr);
    FillOutline(cr, Hex(0x9a1a3a), Hex(0x4a0a1a), 3);
  }
  // wainscot and floor
  FillRect(cr, 0, 330, W, 60, Hex(0x5a3420));
  SetColour(cr, Hex(0x3a2010));
  for (int x = 0; x < W; x += 70) {
    cairo_rectangle(cr, x + 8, 340, 54, 40);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  VerticalGradient(cr, 0, 390, W, 90, {{0, Hex(0x6a3a24)}, {1, Hex(0x3a1c10)}});
  // a lamp on a stand, left of the window
  double lx = 250, ly = 170;
  cairo_pattern_t* glow = cairo_pattern_create_radial(lx, ly, 5, lx, ly, 140);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.5, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.5, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  FillRect(cr, lx - 4, ly + 20, 8, 190, Hex(0x2a1a10));
  cairo_move_to(cr, lx - 30, ly + 20);
  cairo_line_to(cr, lx - 18, ly - 20);
  cairo_line_to(cr, lx + 18, ly - 20);
  cairo_line_to(cr, lx + 30, ly + 20);
  cairo_close_path(cr);
  SetColour(cr, kLamp);
  cairo_fill(cr);
  Vignette(cr, 0.4);
}

void PaintStageScene(cairo_t* cr, int stage, int variant) {
  bool late = variant == 2;
  switch (stage) {
    case 1: {  // meadow and orchard
      if (late)
        VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x1a2a5a)}, {0.6, Hex(0xc86a5a)}, {1, Hex(0xffc878)}});
      else
        VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x5aa0e8)}, {0.7, Hex(0xbfe4ff)}, {1, Hex(0xf8f4d8)}});
      if (late) Stars(cr, 31, 60, 160, 0.7);
      Cloud(cr, 100, 90, 1.5, Hex(0xffffff), late ? 0.3 : 0.8);
      Cloud(cr, 560, 60, 1.2, Hex(0xffffff), late ? 0.3 : 0.75);
      Hills(cr, 330, 40, 1.2, 0.5, late ? Hex(0x4a5a3a) : Hex(0x7ac05a));
      Hills(cr, 390, 30, 2.0, 2.0, late ? Hex(0x3a4a2a) : Hex(0x5aa040));
      for (int i = 0; i < 8; ++i)
        Tree(cr, 50 + i * 110, 360 + (i % 3) * 12, 1.3, Hex(0x6a4020),
             late ? Hex(0x2a4a2a) : Hex(0x3a8a3a));
      Random rnd(late ? 42 : 41);
      for (int i = 0; i < 120; ++i) {
        double x = rnd.Range(0, W), y = rnd.Range(400, H);
        Rgb c = i % 3 == 0 ? Hex(0xffe060) : (i % 3 == 1 ? Hex(0xff8ab0) : Hex(0xffffff));
        SetColour(cr, c, 0.9);
        Star(cr, x, y, 4, 2, 5);
        cairo_fill(cr);
      }
      break;
    }
    case 2: {  // the lake by the library
      if (late)
        VerticalGradient(cr, 0, 0, W, 300, {{0, Hex(0x0a1440)}, {1, Hex(0x3a5a9a)}});
      else
        VerticalGradient(cr, 0, 0, W, 300, {{0, Hex(0x3a7ac8)}, {1, Hex(0xa8d8f0)}});
      if (late) {
        Stars(cr, 51, 90, 250);
        Moon(cr, 180, 90, 30, Hex(0xf0f4ff));
      }
      Hills(cr, 280, 26, 1.0, 1.0, late ? Hex(0x1a2a4a) : Hex(0x5a7a9a));
      // library building on the far shore
      FillRect(cr, 520, 190, 200, 100, late ? Hex(0x2a2a3a) : Hex(0xd8c8a8));
      Triangle(cr, 505, 195, 620, 140, 735, 195);
      SetColour(cr, late ? Hex(0x3a2a4a) : Hex(0x8a5a4a));
      cairo_fill(cr);
      SetColour(cr, late ? kLamp : Hex(0x4a6a8a));
      for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, 534 + i * 30, 215, 14, 40);
        cairo_fill(cr);
      }
      VerticalGradient(cr, 0, 290, W, 190,
                       {{0, late ? Hex(0x1a2a5a) : Hex(0x5a9ad0)}, {1, late ? Hex(0x0a1030) : Hex(0x2a5a9a)}});
      SetColour(cr, Hex(0xffffff), 0.35);
      cairo_set_line_width(cr, 2);
      Random rnd(late ? 53 : 52);
      for (int i = 0; i < 40; ++i) {
        double x = rnd.Range(0, W), y = rnd.Range(300, H), w = rnd.Range(20, 70);
        Segment(cr, x, y, x + w, y);
      }
      cairo_stroke(cr);
      break;
    }
    case 3: {  // festival streets with lanterns
      VerticalGradient(cr, 0, 0, W, H,
                       {{0, late ? Hex(0x1a0a2a) : Hex(0x3a1a4a)}, {0.7, late ? Hex(0x4a1a4a) : Hex(0xc05a7a)},
                        {1, late ? Hex(0x2a1020) : Hex(0xffb070)}});
      Stars(cr, 61, 80, 200, 0.8);
      for (int i = 0; i < 9; ++i) {  // rooftops
        double x = i * 100 - 20, h = 140 + (i * 37) % 70;
        FillRect(cr, x, H - h, 96, h, Hex(0x1a0c20));
        Triangle(cr, x - 8, H - h, x + 48, H - h - 36, x + 104, H - h);
        cairo_fill(cr);
        SetColour(cr, kLamp, 0.9);
        cairo_rectangle(cr, x + 20, H - h + 30, 16, 20);
        cairo_rectangle(cr, x + 60, H - h + 30, 16, 20);
        cairo_fill(cr);
      }
      // strings of lanterns
      for (int row = 0; row < 2; ++row) {
        double y0 = 120 + row * 90;
        SetColour(cr, Hex(0x2a1a1a));
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 0, y0);
        cairo_curve_to(cr, W / 3, y0 + 60, 2 * W / 3, y0 + 60, W, y0);
        cairo_stroke(cr);
        for (int i = 1; i < 12; ++i) {
          double t = i / 12.0, x = W * t;
          double y = y0 + 60 * 3 * t * (1 - t) * 1.33;
          Ellipse(cr, x, y + 14, 10, 14);
          SetColour(cr, (i + row) % 2 ? Hex(0xff5a6a) : Hex(0xffb040));
          cairo_fill(cr);
        }
      }
      Bokeh(cr, late ? 63 : 62, 24, Hex(0xffc070), 30);
      break;
    }
    case 4: {  // the clock tower in the snow
      VerticalGradient(cr, 0, 0, W, H,
                       {{0, late ? Hex(0x0a0a24) : Hex(0x3a4a7a)}, {1, late ? Hex(0x3a3a6a) : Hex(0xc8d4f0)}});
      Stars(cr, 71, late ? 120 : 30, 300, late ? 1.0 : 0.4);
      Hills(cr, 400, 20, 1.5, 0.8, late ? Hex(0x8a90b8) : Hex(0xf0f4ff));
      // tower
      FillRect(cr, 360, 120, 134, 300, late ? Hex(0x1a1a30) : Hex(0x4a4a6a));
      Triangle(cr, 340, 124, 427, 30, 514, 124);
      cairo_fill(cr);
      cairo_arc(cr, 427, 190, 46, 0, 2 * M_PI);
      SetColour(cr, late ? Hex(0xfff0b0) : Hex(0xf8f4e0));
      cairo_fill(cr);
      SetColour(cr, Hex(0x2a2a3a));
      cairo_set_line_width(cr, 5);
      Segment(cr, 427, 190, 427, 156);
      Segment(cr, 427, 190, 452, 200);
      cairo_stroke(cr);
      for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_arc(cr, 427 + 38 * std::cos(a), 190 + 38 * std::sin(a), 3, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      Random rnd(late ? 73 : 72);
      SetColour(cr, Hex(0xffffff), 0.85);
      for (int i = 0; i < 160; ++i) {
        cairo_arc(cr, rnd.Range(0, W), rnd.Range(0, H), rnd.Range(1, 3.5), 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    }
    case 5: {  // the crimson keep
      VerticalGradient(cr, 0, 0, W, H,
                       {{0, late ? Hex(0x1a0a14) : Hex(0x4a0a1a)}, {0.6, late ? Hex(0x5a1a24) : Hex(0xc8402a)},
                        {1, late ? Hex(0x8a3a2a) : Hex(0xffa040)}});
      Moon(cr, 650, 110, 40, late ? Hex(0xffe0c0) : Hex(0xff8a6a));
      Hills(cr, 380, 50, 1.0, 2.5, Hex(0x2a0a10));
      SetColour(cr, Hex(0x1a0608));
      for (int i = 0; i < 5; ++i) {  // broken battlements
        double x = 80 + i * 150, h = 120 + (i * 53) % 90;
        cairo_rectangle(cr, x, 380 - h, 60, h + 100);
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
          cairo_rectangle(cr, x + k * 24, 380 - h - 14, 14, 14);
          cairo_fill(cr);
        }
      }
      Random rnd(late ? 83 : 82);
      for (int i = 0; i < 60; ++i) {  // embers
        SetColour(cr, Hex(0xffc060), rnd.Range(0.4, 1));
        cairo_arc(cr, rnd.Range(0, W), rnd.Range(150, H), rnd.Range(1, 3), 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    }
    default: {  // EX: the sea of stars
      VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x05051a)}, {0.5, Hex(0x1a1050)}, {1, Hex(0x3a1a6a)}});
      // aurora ribbons
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 0, 120 + k * 40);
        for (int x = 0; x <= W; x += 10)
          cairo_line_to(cr, x, 120 + k * 40 + 40 * std::sin(x / 120.0 + k));
        cairo_line_to(cr, W, 0);
        cairo_line_to(cr, 0, 0);
        cairo_close_path(cr);
        Rgb c = k == 0 ? Hex(0x40f0c0) : (k == 1 ? Hex(0x8060ff) : Hex(0xff70d0));
        SetColour(cr, c, 0.12);
        cairo_fill(cr);
      }
      Stars(cr, 91, 320, H);
      SetColour(cr, Hex(0xffe070), 0.25);
      cairo_arc(cr, W / 2, H + 300, 420, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    }
  }
  Vignette(cr, 0.35);
}

void PaintCompanionScene(cairo_t* cr, int n) {
  if (n == 1) {
    VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0xf8c8e8)}, {1, Hex(0xb8a0f0)}});
    Bokeh(cr, 101, 40, Hex(0xffffff), 50);
    Random rnd(102);
    for (int i = 0; i < 30; ++i) {
      SetColour(cr, Hex(0xffffff), 0.8);
      Star(cr, rnd.Range(0, W), rnd.Range(0, H), rnd.Range(4, 12), 2, 4);
      cairo_fill(cr);
    }
  } else if (n == 2) {
    VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x0a0a2a)}, {1, Hex(0x3a2a6a)}});
    Stars(cr, 111, 200, 330);
    Moon(cr, 250, 110, 50, Hex(0xfff6d8));
    // balustrade
    SetColour(cr, Hex(0xd8d0e8));
    cairo_rectangle(cr, 0, 360, W, 18);
    cairo_rectangle(cr, 0, 450, W, 30);
    cairo_fill(cr);
    for (int x = 10; x < W; x += 34) {
      cairo_move_to(cr, x + 6, 378);
      cairo_curve_to(cr, x - 4, 410, x + 20, 420, x + 10, 450);
      cairo_line_to(cr, x + 18, 450);
      cairo_curve_to(cr, x + 28, 420, x + 4, 410, x + 16, 378);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  } else {
    VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x9ad0ff)}, {0.6, Hex(0xffe8d0)}, {1, Hex(0xffd0e0)}});
    cairo_pattern_t* sun = cairo_pattern_create_radial(700, 80, 10, 700, 80, 380);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 1, 0.9, 0.9);
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, sun);
    cairo_paint(cr);
    cairo_pattern_destroy(sun);
    Hills(cr, 380, 24, 1.2, 0.2, Hex(0x8ad07a));
    Random rnd(121);
    for (int i = 0; i < 200; ++i) {  // a field of roses
      double x = rnd.Range(0, W), y = rnd.Range(380, H + 10), r = rnd.Range(5, 11);
      SetColour(cr, i % 4 == 0 ? Hex(0xffffff) : (i % 4 == 1 ? Hex(0xff9ac0) : Hex(0xe84a7a)));
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    for (int i = 0; i < 30; ++i) {  // petals in the air
      SetColour(cr, Hex(0xffa0c8), 0.8);
      cairo_save(cr);
      cairo_translate(cr, rnd.Range(0, W), rnd.Range(0, 360));
      cairo_rotate(cr, rnd.Range(0, M_PI));
      cairo_scale(cr, 7, 4);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_fill(cr);
    }
  }
  Vignette(cr, 0.25);
}

void PaintGameOver(cairo_t* cr) {
  VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0x101018)}, {1, Hex(0x2a2a38)}});
  Mansion(cr, 427, 420, 0.8, Hex(0x0a0a10), Hex(0x3a3a48));
  Random rnd(131);
  SetColour(cr, Hex(0x9aa0c0), 0.45);
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 260; ++i) {  // rain
    double x = rnd.Range(0, W + 60), y = rnd.Range(-20, H);
    Segment(cr, x, y, x - 8, y + 26);
  }
  cairo_stroke(cr);
  Vignette(cr, 0.6);
}

void PaintCutInBurst(cairo_t* cr, int who) {
  static const uint32_t kColours[7] = {0xb070e0, 0x6ac040, 0x30b0a8, 0xf070b0,
                                       0x5a4ac8, 0xe04030, 0xe8c040};
  Rgb c = Hex(kColours[who % 7]);
  PaintRadial(cr, 610, 200, 20, 610, 200, 700, {{0, Rgb{1, 1, 1}}, {0.3, Shade(c, 1.5)}, {1, Shade(c, 0.55)}});
  SetColour(cr, Hex(0xffffff), 0.22);
  for (int i = 0; i < 36; ++i) {  // speed rays
    double a0 = i * 2 * M_PI / 36, a1 = a0 + M_PI / 60;
    Triangle(cr, 610, 200, 610 + 900 * std::cos(a0), 200 + 900 * std::sin(a0),
             610 + 900 * std::cos(a1), 200 + 900 * std::sin(a1));
    cairo_fill(cr);
  }
  // a halftone corner
  for (int y = 0; y < H; y += 16)
    for (int x = 0; x < 300; x += 16) {
      double r = 5.5 * (1 - x / 300.0) * (0.6 + 0.4 * y / H);
      if (r < 0.6) continue;
      SetColour(cr, Shade(c, 0.4), 0.35);
      cairo_arc(cr, x + (y / 16 % 2) * 8, y, r, 0, 2 * M_PI);
      cairo_fill(cr);
    }
}

void PaintCutInBands(cairo_t* cr) {
  // the label band along the top and the reply band along the bottom
  SetColour(cr, Hex(0x060410));
  cairo_rectangle(cr, 0, 28, W, 60);
  cairo_rectangle(cr, 0, 368, W, 100);
  cairo_fill(cr);
  // under the label band a smoked second tier, rimmed like the bands: the
  // stage-5 knight's match puts the replies there (y 100 to 170), over the
  // busy burst; elsewhere the figures stand in front of it
  TextShade(cr, 88, 182, false);
  SetColour(cr, kLamp);
  cairo_rectangle(cr, 0, 28, W, 3);
  cairo_rectangle(cr, 0, 85, W, 3);
  cairo_rectangle(cr, 0, 182, W, 2);
  cairo_rectangle(cr, 0, 368, W, 3);
  cairo_rectangle(cr, 0, 465, W, 3);
  cairo_fill(cr);
}

// The revealing eye of the charge counter, centred on (x, y), `size` times
// the counter's own 40 by 28.
static void RevealEye(cairo_t* cr, double x, double y, double size) {
  cairo_save(cr);
  cairo_translate(cr, x - 20 * size, y - 14 * size);
  cairo_scale(cr, size, size);
  PaintSpCounter(cr);
  cairo_restore(cr);
}

void PaintCutInEffect(cairo_t* cr) {
  // The layer of Wena's reveal cut-in, which has no label and no reply: the
  // bands carry its ornament instead, a caption on the label band and, on the
  // reply band, three saucers showing the words they hid. Everything here
  // stands behind her portrait (wena_bt_02), as the bands do, and keeps off
  // her face; only a few sparkles lie on the tips of her aura.
  const Rgb violet = Hex(0x3a1a5a);
  // the band's ornament: gold rules and a chain of little stars
  for (double y : {36.0, 80.0, 376.0, 460.0}) FillRect(cr, 0, y - 1, W, 2, kLamp);
  for (double x = 14; x < W; x += 26) {
    for (double y : {36.0, 80.0, 376.0, 460.0}) {
      Star(cr, x, y, 5, 1.6, 4);
      SetColour(cr, kLamp);
      cairo_fill(cr);
    }
  }
  // the label band: the caption between two eyes
  DrawLabel(cr, "ことば、まる見え！", 196, 58,
            {.font = "IPAPGothic Bold 30px", .fill = kLamp, .outline = Hex(0x8a2a5a), .outlineWidth = 2}, true);
  RevealEye(cr, 34, 58, 1.1);
  RevealEye(cr, 358, 58, 1.1);
  // the reply band: three saucers, their words shown as the field shows them
  static const char* kKana[3] = {"こ", "と", "ば"};
  const TextStyle word{.font = "IPAPGothic Bold 24px", .fill = Hex(0x000000), .outline = Hex(0xffffff), .outlineWidth = 2};
  for (int i = 0; i < 3; ++i) {
    double x = 56 + i * 100, y = 392;
    cairo_save(cr);
    cairo_translate(cr, x - 30, y - 18);
    PaintUfo(cr, i, i);
    cairo_restore(cr);
    DrawLabel(cr, kKana[i], x, y + 42, word, true);
  }
  RevealEye(cr, 362, 418, 1.7);
  cairo_set_line_width(cr, 2.5);
  SetColour(cr, kLamp);
  for (int i = 0; i < 10; ++i) {  // the eye's rays
    double a = i * 2 * M_PI / 10 + 0.3;
    Segment(cr, 362 + 42 * std::cos(a), 418 + 32 * std::sin(a), 362 + 52 * std::cos(a), 418 + 40 * std::sin(a));
    cairo_stroke(cr);
  }
  // between the bands, sparkles drift in from the left
  Random rnd(141);
  for (int i = 0; i < 18; ++i) {
    double t = i / 17.0;
    double x = 30 + 380 * t + rnd.Range(-18, 18), y = 330 - 120 * std::sin(t * M_PI) + rnd.Range(-22, 22);
    double s = rnd.Range(6, 14);
    Star(cr, x, y, s, s * 0.3, 4, rnd.Range(0, 0.5));
    FillOutline(cr, i % 3 == 0 ? Hex(0xffc0e0) : (i % 3 == 1 ? Hex(0xfff4a0) : Hex(0xffffff)), violet, 1.5);
  }
  // Cut away whatever would lie on the portrait.
  cairo_surface_t* portrait = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(W), int(H));
  cairo_t* pc = cairo_create(portrait);
  PaintFigure(pc, "wena", 2, Framing::Battle);
  cairo_destroy(pc);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_mask_surface(cr, portrait, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(portrait);
  // sparkles on the tips of the aura, well away from hair and face
  const double tips[4][2] = {{404, 120}, {432, 334}, {822, 100}, {836, 318}};
  for (int i = 0; i < 4; ++i) {
    Star(cr, tips[i][0], tips[i][1], 13, 3.5, 4, 0.2 * i);
    FillOutline(cr, i % 2 ? Hex(0xfff4a0) : Hex(0xffffff), violet, 1.5);
  }
}

// Where the marker's position is set for each point of the map. The marker is
// a 60 by 60 picture drawn with its pivot at (50, 50), so it lands 20 pixels up
// and to the left of that position: the map draws each point where it lands.
static const double kMarkerPositions[7][2] = {{730, 100}, {660, 235}, {740, 420}, {460, 355},
                                              {195, 410}, {335, 190}, {115, 145}};
constexpr double kMarkerShift = 20;

struct MapPoint {
  double x, y;
};
static MapPoint MapPointAt(int i) {
  return {kMarkerPositions[i][0] - kMarkerShift, kMarkerPositions[i][1] - kMarkerShift};
}

void PaintMap(cairo_t* cr, int reached) {
  // parchment
  VerticalGradient(cr, 0, 0, W, H, {{0, Hex(0xf2e2b8)}, {1, Hex(0xdcc494)}});
  Random rnd(151);
  for (int i = 0; i < 300; ++i) {
    SetColour(cr, Hex(0x8a6a3a), rnd.Range(0.03, 0.08));
    cairo_arc(cr, rnd.Range(0, W), rnd.Range(0, H), rnd.Range(2, 14), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // sea, forest and mountains as in an old map
  SetColour(cr, Hex(0x8ab8c8), 0.7);
  CurvedPath(cr, 0, 250, {{60, 240, 80, 300, 40, 340},
             {20, 380, 60, 430, 0, 470}});
  cairo_fill(cr);
  for (int i = 0; i < 14; ++i) {  // trees
    double x = 520 + (i % 5) * 28 + (i / 5) * 14, y = 300 + (i / 5) * 22;
    Triangle(cr, x, y - 16, x - 9, y + 4, x + 9, y + 4);
    SetColour(cr, Hex(0x5a7a3a), 0.8);
    cairo_fill(cr);
  }
  for (int i = 0; i < 5; ++i) {  // mountains
    double x = 230 + i * 46, y = 110 + (i % 2) * 10;
    cairo_move_to(cr, x - 30, y + 30);
    cairo_line_to(cr, x, y - 20);
    cairo_line_to(cr, x + 30, y + 30);
    Outline(cr, Hex(0x7a5a3a), 3, 0.8);
  }
  // compass rose
  Star(cr, 80, 60, 34, 8, 4);
  SetColour(cr, Hex(0x8a3a2a), 0.8);
  cairo_fill(cr);
  Star(cr, 80, 60, 20, 5, 4, M_PI / 4);
  SetColour(cr, Hex(0x3a2a1a), 0.6);
  cairo_fill(cr);
  // the road: travelled parts solid, the rest dashed
  for (int i = 0; i < 6; ++i) {
    bool done = i < reached;
    const auto [x0, y0] = MapPointAt(i);
    const auto [x1, y1] = MapPointAt(i + 1);
    double mx = (x0 + x1) / 2 + (y1 - y0) * 0.15, my = (y0 + y1) / 2 - (x1 - x0) * 0.15;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    if (done) {
      SetColour(cr, Hex(0xb02a3a));
      cairo_set_line_width(cr, 7);
      cairo_set_dash(cr, nullptr, 0, 0);
    } else {
      SetColour(cr, Hex(0x6a4a2a), 0.8);
      cairo_set_line_width(cr, 4);
      double dash[] = {10, 8};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  static const char* kNames[7] = {"冥灯館", "Stage 1", "Stage 2", "Stage 3", "Stage 4", "Stage 5", "Last"};
  // Each label stands on a side of its point away from the roads, clear of the
  // marker (30 pixels round the point) and of the highlight (about 50).
  static const double kLabelOffsets[7][2] = {{-85, 0}, {85, 0}, {82, 0}, {0, 58},
                                             {0, 58},  {85, 0}, {0, 58}};
  for (int i = 0; i < 7; ++i) {
    const auto [x, y] = MapPointAt(i);
    bool done = i <= reached;
    cairo_arc(cr, x, y, 20, 0, 2 * M_PI);
    FillOutline(cr, done ? Hex(0xffe8a0) : Hex(0xd8c8a0), done ? Hex(0xb02a3a) : Hex(0x6a4a2a), 4);
    if (done && i > 0) {
      Star(cr, x, y, 11, 5, 5);
      SetColour(cr, Hex(0xb02a3a));
      cairo_fill(cr);
    }
    TextStyle st;
    st.font = "IPAPGothic Bold 17px";
    st.fill = Hex(0x3a2410);
    st.outline = Hex(0xfff4d8);
    st.outlineWidth = 3;
    DrawLabel(cr, kNames[i], x + kLabelOffsets[i][0], y + kLabelOffsets[i][1], st, true);
  }
  // frame
  SetColour(cr, Hex(0x6a4424));
  cairo_set_line_width(cr, 10);
  cairo_rectangle(cr, 5, 5, W - 10, H - 10);
  cairo_stroke(cr);
  SetColour(cr, Hex(0xc8a060));
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 14, 14, W - 28, H - 28);
  cairo_stroke(cr);
}

void PaintMapPoint(cairo_t* cr, int point) {
  const auto [x, y] = MapPointAt(point);
  // rings just round the marker, small stars on the diagonals: the labels
  // beside and below the point stay readable
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, x, y, 32 + i * 4, 0, 2 * M_PI);
    Outline(cr, i == 1 ? Hex(0xffffff) : Hex(0xffb020), i == 1 ? 2 : 5);
  }
  for (int i = 0; i < 4; ++i) {
    double a = M_PI / 4 + i * M_PI / 2;
    Star(cr, x + 46 * std::cos(a), y + 46 * std::sin(a), 7, 2.5, 4);
    SetColour(cr, Hex(0xffd040));
    cairo_fill(cr);
  }
}

void PaintLogo(cairo_t* cr) {
  // an orb with a ring behind the word
  cairo_arc(cr, 216, 118, 92, 0, 2 * M_PI);
  FillRadial(cr, 200, 100, 6, 216, 118, 92,
             {{0, Rgb{1, 0.95, 0.98}}, {0.5, Rgb{0.74, 0.46, 0.9}}, {1, Rgb{0.25, 0.12, 0.45}}});
  TiltedCircle(cr, 216, 118, -0.25, 0.26, 190);
  Outline(cr, kLamp, 7);
  TextStyle st;
  st.font = "URW Gothic, IPAPGothic Bold 96px";
  st.fill = kCream;
  st.outline = Hex(0x3a1a5a);
  st.outlineWidth = 6;
  DrawLabel(cr, "Orbelle", 216, 112, st, true);
  st.font = "IPAPGothic Bold 22px";
  st.fill = kRose;
  st.outline = Hex(0xffffff);
  st.outlineWidth = 3;
  // The subtitle sits between the first two save slots' text bands (screen y
  // 153 to 179): the slot panels are see-through, and no date or rank of a
  // slot may have it behind.
  DrawLabel(cr, "～ことばＵＦＯとお嬢さま～", 216, 166, st, true);
  Star(cr, 60, 50, 16, 4, 4);
  Star(cr, 380, 170, 12, 3, 4);
  SetColour(cr, Hex(0xffffff));
  cairo_fill(cr);
}

void PaintBoard(cairo_t* cr) {
  // top bar: three word cells of 178 pixels from x 160
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 38);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.20, 0.14, 0.40);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.05, 0.18);
  for (int i = 0; i < 3; ++i) {
    RoundedRect(cr, 160 + 178 * i + 3, 2, 172, 36, 8);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    Outline(cr, kLamp, 2.5);
  }
  cairo_pattern_destroy(p);
  // field frame: player side 160..390, neutral zone, opponent side 464..694
  SetColour(cr, Hex(0x8ab0ff));
  cairo_set_line_width(cr, 3);
  cairo_rectangle(cr, 158.5, 38.5, 537, 403);
  cairo_stroke(cr);
  SetColour(cr, Hex(0x8ab0ff), 0.9);
  cairo_set_line_width(cr, 2);
  double dash[] = {8, 6};
  cairo_set_dash(cr, dash, 2, 0);
  Segment(cr, 391, 40, 391, 440);
  Segment(cr, 463, 40, 463, 440);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // corner studs
  for (double x : {160.0, 694.0})
    for (double y : {40.0, 440.0}) {
      Star(cr, x, y, 9, 3, 4);
      SetColour(cr, kLamp);
      cairo_fill(cr);
    }
  // timer plate in the centre
  cairo_arc(cr, 427, 240, 34, 0, 2 * M_PI);
  FillOutline(cr, Hex(0x100a24), kLamp, 3);
  cairo_arc(cr, 427, 240, 40, 0, 2 * M_PI);
  Outline(cr, Hex(0x8ab0ff), 2);
  // gauge plates under the two numbers
  for (double x : {32.0, 722.0}) {
    RoundedRect(cr, x, 380, 74, 40, 8);
    FillOutline(cr, Hex(0x100a24), kLamp, 2.5);
  }
}

void PaintUfo(cairo_t* cr, int colour, int frame) {
  static const uint32_t kBody[3] = {0xf04a4a, 0x4ad06a, 0x4a8af0};
  Rgb c = Hex(kBody[colour]);
  // dome
  cairo_arc(cr, 30, 26, 13, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  FillRadial(cr, 26, 18, 1, 30, 24, 15, {{0, Rgb{1, 1, 1}}, {1, Rgb{0.6, 0.85, 1}}}, true);
  Outline(cr, Hex(0x202040), 2);
  // saucer
  Ellipse(cr, 30, 32, 27, 10);
  FillLinear(cr, 0, 22, 0, 42, {{0, Shade(c, 1.45)}, {1, Shade(c, 0.55)}}, true);
  Outline(cr, Hex(0x202040), 2);
  // running lights: one lit in turn
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 16 + i * 14, 34, 3.2, 0, 2 * M_PI);
    SetColour(cr, i == frame ? Hex(0xfff8a0) : Shade(c, 0.4));
    cairo_fill(cr);
  }
  // beam sparkle below
  Star(cr, 30, 49, 5 + frame, 1.5, 4);
  SetColour(cr, Hex(0xfff8c0));
  cairo_fill(cr);
}

void PaintRacket(cairo_t* cr, bool player, int frame) {
  Rgb rim = player ? Hex(0x5a8aff) : Hex(0xff5a6a);
  Rgb core = player ? Hex(0xc8e0ff) : Hex(0xffd0d8);
  double pulse = player ? (frame == 0 ? 0 : frame * 0.12) : 0.5 + 0.5 * std::sin(frame * M_PI / 4);
  cairo_arc(cr, 30, 30, 27, 0, 2 * M_PI);
  FillRadial(cr, 24, 22, 2, 30, 30, 27, {{0, Rgb{1, 1, 1}}, {0.5, core}, {1, Shade(rim, 0.6)}});
  cairo_arc(cr, 30, 30, 27, 0, 2 * M_PI);
  Outline(cr, rim, 4);
  // emblem: a star for the player, a crescent for the opponent, turning with the frame
  cairo_save(cr);
  cairo_translate(cr, 30, 30);
  cairo_rotate(cr, player ? frame * M_PI / 10 : frame * M_PI / 4);
  if (player) {
    Star(cr, 0, 0, 13 + pulse * 8, 5.5, 5);
    SetColour(cr, Mix(rim, Hex(0xffffff), pulse));
    cairo_fill(cr);
  } else {
    cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
    cairo_arc_negative(cr, 5, -3, 11, 2 * M_PI, 0);
    SetColour(cr, Mix(rim, Hex(0x400010), 0.3 + 0.4 * pulse));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void PaintRing(cairo_t* cr, bool player, int frame) {
  Rgb c = player ? Hex(0x8ac8ff) : Hex(0xff7a8a);
  cairo_set_line_width(cr, 3);
  cairo_arc(cr, 40, 40, 37, 0, 2 * M_PI);
  SetColour(cr, c);
  cairo_stroke(cr);
  int ticks = player ? 6 : 8;
  for (int i = 0; i < ticks; ++i) {
    double a = i * 2 * M_PI / ticks + (player ? 0 : frame * M_PI / 16);
    Star(cr, 40 + 37 * std::cos(a), 40 + 37 * std::sin(a), 5, 2, 4, a);
    SetColour(cr, Shade(c, 1.4));
    cairo_fill(cr);
  }
  if (!player) {  // a second, dashed ring that spins with the frame
    double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, frame * 1.5);
    cairo_arc(cr, 40, 40, 33, 0, 2 * M_PI);
    Outline(cr, c, 2);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void PaintAtField(cairo_t* cr, int frame) {
  double r = 34 + frame * 5;
  for (int k = 0; k < 3; ++k) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, frame * 0.3 + k * M_PI / 3);
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
      double a = i * M_PI / 3;
      double rr = r - k * 7;
      if (i == 0)
        cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
      else
        cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    Outline(cr, k == 0 ? Hex(0xffb040) : (k == 1 ? Hex(0xffe080) : Hex(0xffffff)), 4 - k);
  }
}

void PaintWall(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 10, 50);
  FillLinear(cr, 0, 0, 10, 0, {{0, Rgb{0.55, 0.4, 0.8}}, {0.5, Rgb{0.95, 0.9, 1}}, {1, Rgb{0.4, 0.25, 0.6}}});
  SetColour(cr, Hex(0x2a1a4a));
  for (int y = 8; y < 50; y += 12) {
    cairo_rectangle(cr, 0, y, 10, 1.5);
    cairo_fill(cr);
  }
}

void PaintSpCounter(cairo_t* cr) {
  // the third eye: an eye in a gem
  CurvedPath(cr, 2, 14, {{12, 0, 28, 0, 38, 14},
             {28, 28, 12, 28, 2, 14}});
  FillOutline(cr, Hex(0xffffff), Hex(0x6a1a8a), 2.5);
  cairo_arc(cr, 20, 14, 7.5, 0, 2 * M_PI);
  SetColour(cr, kRose);
  cairo_fill(cr);
  cairo_arc(cr, 20, 14, 3.5, 0, 2 * M_PI);
  SetColour(cr, Hex(0x200818));
  cairo_fill(cr);
  cairo_arc(cr, 17.5, 11.5, 1.8, 0, 2 * M_PI);
  SetColour(cr, Hex(0xffffff));
  cairo_fill(cr);
}

void PaintMarker(cairo_t* cr, bool spawn) {
  Rgb c = spawn ? Hex(0x7ae0ff) : Hex(0xff8ad0);
  cairo_set_line_width(cr, 2.5);
  double dash[] = {7, 5};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_arc(cr, 25, 25, 22, 0, 2 * M_PI);
  SetColour(cr, c);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int i = 0; i < 4; ++i) {
    double a = i * M_PI / 2;
    Triangle(cr, 25 + 10 * std::cos(a), 25 + 10 * std::sin(a), 25 + 18 * std::cos(a + 0.25),
             25 + 18 * std::sin(a + 0.25), 25 + 18 * std::cos(a - 0.25), 25 + 18 * std::sin(a - 0.25));
    if (!spawn) {  // pointing inwards for the vanish point
      cairo_new_path(cr);
      Triangle(cr, 25 + 18 * std::cos(a), 25 + 18 * std::sin(a), 25 + 10 * std::cos(a + 0.4),
               25 + 10 * std::sin(a + 0.4), 25 + 10 * std::cos(a - 0.4), 25 + 10 * std::sin(a - 0.4));
    }
    cairo_fill(cr);
  }
  cairo_arc(cr, 25, 25, 4, 0, 2 * M_PI);
  SetColour(cr, Hex(0xffffff));
  cairo_fill(cr);
}

void PaintPointer(cairo_t* cr) {
  // a gloved hand pointing up; the fingertip is at (16, 5)
  Rgb glove = Hex(0xffffff), line = Hex(0x2a1a3a);
  cairo_move_to(cr, 13, 6);
  cairo_curve_to(cr, 13, 2, 19, 2, 19, 6);
  cairo_line_to(cr, 19, 15);
  cairo_curve_to(cr, 22, 13, 25, 14, 25, 17);
  cairo_curve_to(cr, 28, 16, 30, 18, 29, 21);
  cairo_line_to(cr, 28, 27);
  cairo_curve_to(cr, 27, 30, 24, 31, 20, 31);
  cairo_line_to(cr, 13, 31);
  cairo_curve_to(cr, 9, 31, 6, 27, 5, 23);
  cairo_line_to(cr, 4, 18);
  cairo_curve_to(cr, 4, 15, 8, 15, 9, 18);
  cairo_line_to(cr, 13, 20);
  cairo_close_path(cr);
  FillOutline(cr, glove, line, 1.6);
  Segment(cr, 19.5, 20, 19.5, 24);
  Segment(cr, 24.5, 19, 24.5, 24);
  cairo_stroke(cr);
  FillRect(cr, 12, 27, 12, 4, kRose);
}

void PaintBalloon(cairo_t* cr, bool battle) {
  Rgb fill = Hex(0xffffff), line = Hex(0x3a2a5a);
  if (!battle) {
    // 280 x 140, tail to the right towards the portrait
    RoundedRect(cr, 3, 3, 258, 134, 22);
    cairo_move_to(cr, 255, 40);
    cairo_line_to(cr, 278, 30);
    cairo_line_to(cr, 258, 64);
  } else {
    // 440 x 280, the body sits where the rows 3 and 4 of text fall (local y
    // 75..110) with a tail down towards the character; the right part of the
    // picture is left clear so that the same picture fits the right-hand side.
    RoundedRect(cr, 16, 58, 224, 70, 20);
    cairo_move_to(cr, 112, 124);
    cairo_line_to(cr, 124, 152);
    cairo_line_to(cr, 142, 124);
  }
  FillOutline(cr, fill, line, 3);
  // cover the seam between the tail and the body
  if (!battle) {
    cairo_rectangle(cr, 252, 42, 10, 20);
  } else {
    cairo_rectangle(cr, 114, 120, 26, 7);
  }
  SetColour(cr, fill);
  cairo_fill(cr);
}

void PaintArrow(cairo_t* cr) {
  // The read-on marker: a bold wedge pointing right, so the hub's balloon shows
  // "go on" as it stands and the event scene, which turns it a quarter turn
  // clockwise onto its white tile, shows it pointing down.
  Triangle(cr, 0.5, 1, 8.5, 10.5, 0.5, 20);
  FillOutline(cr, Hex(0x3a2256), Hex(0x140a24), 1);
}

void PaintDialogWindow(cairo_t* cr) {
  // 640 x 480 placed at x 107: the window spans screen x 290..565, y 195..305
  double x = 183, y = 192, w = 275, h = 116;
  Panel(cr, x, y, w, h, 14, y, y + h, Rgb{1, 0.98, 0.94}, Rgb{0.92, 0.86, 0.96}, Hex(0x4a2a6a), 4);
  RoundedRect(cr, x + 6, y + 6, w - 12, h - 12, 10);
  Outline(cr, Hex(0xc8a060), 1.5);
  // answer wells at y 260..290 (picture rows 260..290)
  for (int i = 0; i < 2; ++i) {
    RoundedRect(cr, 208 + 114 * i, 260, 110, 30, 8);
    SetColour(cr, Hex(0xe8dcf4));
    cairo_fill(cr);
  }
}

void PaintAnswerHighlight(cairo_t* cr) {
  Panel(cr, 1, 1, 108, 28, 8, 0, 30, Rgb{1, 0.9, 0.6}, Rgb{1, 0.7, 0.45}, Hex(0xb05a2a), 2);
}

void PaintTitleButton(cairo_t* cr, const std::string& label) {
  Panel(cr, 20, 12, 240, 66, 33, 12, 78, Rgb{0.32, 0.2, 0.56}, Rgb{0.12, 0.06, 0.26}, kLamp, 3);
  TextStyle st;
  st.font = "URW Gothic, IPAPGothic Bold 36px";
  st.fill = kCream;
  st.outline = Hex(0x2a1040);
  st.outlineWidth = 3;
  DrawLabel(cr, label, 140, 45, st, true);
}

void PaintTitleButtonFrame(cairo_t* cr) {
  RoundedRect(cr, 10, 4, 260, 82, 41);
  Outline(cr, kLamp, 5);
  for (double x : {10.0, 270.0}) {
    Star(cr, x, 45, 14, 4, 4);
    SetColour(cr, Hex(0xffffff));
    cairo_fill(cr);
  }
}

void PaintSlotPanel(cairo_t* cr) {
  Panel(cr, 8, 8, 838, 144, 16, 8, 152, Rgb{0.93, 0.88, 1.0}, Rgb{0.72, 0.64, 0.9}, Hex(0x3a2256), 4);
  // the Delete area, right of x 720
  RoundedRect(cr, 720, 20, 116, 120, 12);
  FillOutline(cr, Hex(0xf4c8d4), Hex(0x9a3a5a), 2);
  // Two thin rules frame the band the slot's texts take (y 28 to 132: the
  // date and the rank of a used slot, "最初からはじめる" of an empty one at
  // y 66), so no rule runs through a text.
  SetColour(cr, Hex(0xc8a060));
  for (double y : {20.0, 140.0}) {
    Segment(cr, 24, y, 700, y);
  }
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void PaintDatePanel(cairo_t* cr) {
  RoundedRect(cr, 1, 1, 196, 38, 10);
  FillOutline(cr, kCream, Hex(0x6a4a2a), 2);
  RoundedRect(cr, 4, 4, 190, 32, 8);
  Outline(cr, Hex(0xc8a060), 1);
}

// The hub's item column stands at x 30 and its items at x 31. The settings
// screens put their marker at x 202 to 262 beside the column, so the column
// and its items are drawn only up to x 200 on screen, clear of the marker;
// the longest item label ends near x 195.
void PaintCommandItem(cairo_t* cr) {
  Panel(cr, 1, 1, 168, 38, 19, 0, 40, Rgb{1, 1, 1}, Rgb{0.88, 0.82, 0.96}, Hex(0x5a3a8a), 2);
  Star(cr, 14, 20, 6, 2, 4);
  SetColour(cr, kRose);
  cairo_fill(cr);
}

void PaintCommandColumn(cairo_t* cr) {
  Panel(cr, 2, 2, 168, 356, 14, 0, 360, Rgb{0.24, 0.14, 0.36}, Rgb{0.12, 0.06, 0.2}, kLamp, 3);
}

}  // namespace assets

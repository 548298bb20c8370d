// The icon: Wena's face from the hub picture on a night-blue tile, with a
// red UFO passing in the upper right corner. Both pictures are drawn by
// their own painters at the icon's size, so every size is sharp.
#include "icons.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace assets {
namespace {

const Entry& Find(const std::vector<Entry>& all, const std::string& path) {
  for (const Entry& e : all)
    if (e.path == path && e.paint) return e;
  throw std::runtime_error("the icon needs " + path + ", which the data set does not draw");
}

// Draws `e` so that its square (x, y, side) fills the square (tx, ty, size).
void PaintPart(cairo_t* cr, const Entry& e, double x, double y, double side, double tx, double ty, double size) {
  cairo_save(cr);
  cairo_translate(cr, tx, ty);
  cairo_scale(cr, size / side, size / side);
  cairo_translate(cr, -x, -y);
  cairo_push_group(cr);
  e.paint(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

int WriteIcons(const std::vector<Entry>& all, const std::string& dir) {
  const Entry& face = Find(all, "KUVA/MENU/wena_01.png");
  const Entry& ufo = Find(all, "KUVA/PINPON/UFO_r01.png");
  for (int size : {48, 64, 128, 256}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    const double n = size;
    RoundedRect(cr, n * 0.03, n * 0.03, n * 0.94, n * 0.94, n * 0.18);
    cairo_clip(cr);
    VerticalGradient(cr, 0, 0, n, n, {{0.0, Hex(0x2a2456)}, {1.0, Hex(0x6a4c9c)}});
    // the head and shoulders of the hub picture (394 x 480)
    PaintPart(cr, face, 72, 8, 250, n * 0.02, n * 0.10, n * 0.96);
    PaintPart(cr, ufo, 0, 0, 60, n * 0.62, n * 0.02, n * 0.36);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    RoundedRect(cr, n * 0.03, n * 0.03, n * 0.94, n * 0.94, n * 0.18);
    SetColour(cr, Hex(0x1a1430));
    cairo_set_line_width(cr, std::max(1.0, n / 64));
    cairo_stroke(cr);
    cairo_destroy(cr);
    const std::filesystem::path folder = std::filesystem::path(dir) / (std::to_string(size) + "x" + std::to_string(size));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "orbelle.png").string();
    const cairo_status_t status = cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file);
  }
  return 0;
}

}  // namespace assets

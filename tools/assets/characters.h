// The cast, drawn with vector shapes: the companion, the six opponents and the
// two mascot heads, in every expression and overlay the game asks for.
#pragma once

#include <cairo.h>

#include <string>

#include "words/mood.h"

namespace assets {

// How a character is framed on its picture.
enum class Framing {
  Wide,    // 854 x 480 layer: story figures, bust on the right
  Battle,  // 854 x 480 layer: battle portraits (cut-ins), leaning in, with an aura
  Side,  // 160 x 480: beside the battle field
  Hub,   // 394 x 480: the hub portrait, knee-up
};

// The seven file codes with figures, in cast order, and the two mascots.
extern const char* const kCastCodes[7];  // wena ganth dova ribo pirm fel lumbe

// Expression n (1..20) of a cast member.
void PaintFigure(cairo_t* cr, const std::string& code, int expression, Framing framing);
// A picture beside the battle field, with the face of a mood.
void PaintSideFigure(cairo_t* cr, const std::string& code, Mood mood);
// Generic overlay "dN" (1..9): blush, sweat, anger mark, tears, sparkles,
// gloom, hearts, surprise marks, shock lines; placed on that member's face.
void PaintOverlay(cairo_t* cr, const std::string& code, int overlay, Framing framing);
// Numbered battle pictures that are overlays rather than figures (the
// reaction and response tables lay them over a figure). Returns false when
// number n of that code is a figure.
bool IsBattleOverlay(const std::string& code, int n);
void PaintBattleOverlay(cairo_t* cr, const std::string& code, int n, Framing framing);
// The mascot heads "xq" and "xv", 160 x 480, at rest, cheerful or hurt.
void PaintMascot(cairo_t* cr, const std::string& code, Mood mood);

}  // namespace assets

// Backgrounds, the stage map, the battle field's pieces and the widgets.
#pragma once

#include <cairo.h>

#include <string>

namespace assets {

// Full-screen pictures (854 x 480).
void PaintSolid(cairo_t* cr, double r, double g, double b);
void PaintTitleBackground(cairo_t* cr);
void PaintCreditCard(cairo_t* cr);
void PaintBattleBackground(cairo_t* cr);
void PaintHubRoom(cairo_t* cr);
// Stage scenes: stage 1..5, 6 for the EX stage; variant 1 on arrival, 2 after.
void PaintStageScene(cairo_t* cr, int stage, int variant);
// The companion's scenes: 1 cut-in sparkle, 2 balcony at night, 3 morning garden.
void PaintCompanionScene(cairo_t* cr, int n);
void PaintGameOver(cairo_t* cr);
// Cut-in backgrounds: burst in the colour of the responder (0 companion, 1..6).
void PaintCutInBurst(cairo_t* cr, int who);
void PaintCutInBands(cairo_t* cr);
void PaintCutInEffect(cairo_t* cr);
void PaintMap(cairo_t* cr, int reached);
void PaintMapPoint(cairo_t* cr, int point);

// Pictures with their own sizes.
void PaintLogo(cairo_t* cr);  // 432 x 240
void PaintBoard(cairo_t* cr);  // 854 x 480, see-through field
void PaintUfo(cairo_t* cr, int colour, int frame);  // 60 x 60
void PaintRacket(cairo_t* cr, bool player, int frame);  // 60 x 60
void PaintRing(cairo_t* cr, bool player, int frame);  // 80 x 80
void PaintAtField(cairo_t* cr, int frame);  // 100 x 100
void PaintWall(cairo_t* cr);  // 10 x 50
void PaintSpCounter(cairo_t* cr);  // 40 x 28
void PaintMarker(cairo_t* cr, bool spawn);  // 50 x 50

void PaintPointer(cairo_t* cr);  // 32 x 32, tip at (16, 5)
void PaintBalloon(cairo_t* cr, bool battle);  // 280 x 140 or 440 x 280
void PaintArrow(cairo_t* cr);  // 9 x 21
void PaintDialogWindow(cairo_t* cr);  // 640 x 480
void PaintAnswerHighlight(cairo_t* cr);  // 110 x 30
void PaintTitleButton(cairo_t* cr, const std::string& label);  // 280 x 90
void PaintTitleButtonFrame(cairo_t* cr);  // 280 x 90
void PaintSlotPanel(cairo_t* cr);  // 854 x 160
void PaintDatePanel(cairo_t* cr);  // 198 x 40
void PaintCommandItem(cairo_t* cr);  // 198 x 40
void PaintCommandColumn(cairo_t* cr);  // 200 x 360

}  // namespace assets

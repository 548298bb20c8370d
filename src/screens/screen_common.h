// Drawing shared by the front-end screens.
#pragma once

#include <cstdint>

// The large screen texts of the splash, the prologue and the staff roll:
// colour (30, 60, 255) with a white outline, in shared font `fontIndex`,
// centred across the 854-pixel screen and then shifted by `shiftX`; `y` is
// the top of the text.
void DrawCreditText(const char* text, int32_t shiftX, int32_t y, int32_t fontIndex);
// Left edge that centres `text` in shared font `fontIndex` on the screen.
int32_t CentredTextX(const char* text, int32_t fontIndex);

#include "ui/sprite.h"

// The backdrop of the prologue and the staff roll: the road picture under
// black at alpha 200.
struct DimmedBackdrop {
  BgSprite picture;  // "道中画面・背景B.png"
  BgSprite dim;      // "black_back.png", alpha 200
};
// The backdrop's pictures decoded in the background, for a set-up a while later.
void DecodeDimmedBackdropAhead();
void SetUpDimmedBackdrop(DimmedBackdrop& backdrop);
void DrawDimmedBackdrop(const DimmedBackdrop& backdrop);
void ReleaseDimmedBackdrop(DimmedBackdrop& backdrop);

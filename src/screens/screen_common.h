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

#include <memory>

#include "ui/sprite.h"

// The backdrop of the prologue and the staff roll: the road picture under
// black at alpha 200.
struct DimmedBackdrop {
  BgSprite picture;  // "道中画面・背景B.png"
  BgSprite dim;      // "black_back.png", alpha 200
};
void SetUpDimmedBackdrop(DimmedBackdrop& backdrop);
void DrawDimmedBackdrop(const DimmedBackdrop& backdrop);
void ReleaseDimmedBackdrop(DimmedBackdrop& backdrop);

// A scene function: builds the record, runs its frames until one returns
// nonzero (1 handed over, -1 the player quit) and returns 0 or -1. Each
// step frees the scene's pictures before it returns nonzero.
template <typename Scene>
int32_t RunScene(void (*setUp)(Scene&), int32_t (*step)(Scene&)) {
  auto scene = std::make_unique<Scene>();
  setUp(*scene);
  int32_t result;
  while ((result = step(*scene)) == 0) {
  }
  return result == -1 ? -1 : 0;
}

// The compositor's inside, shared by pictures and text.
#pragma once

#include <pixman.h>

#include <cstdint>

namespace kit {

// Draws `colour` (0xAARRGGBB, straight alpha) through the a8 `mask` with its
// top-left at (x, y), under the current blend mode.
void DrawThroughMask(pixman_image_t* mask, int x, int y, int w, int h, uint32_t colour);

}  // namespace kit

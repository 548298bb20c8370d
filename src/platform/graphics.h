// The kit's pictures and compositor (graphics.cpp): their life cycle, the
// frame, and the compositor's inside, shared by pictures and text.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <cstdint>

namespace kit {

void GraphicsInit();
void GraphicsEnd();
int LiveImageCount();
const uint32_t* FramePixels();
// Reads the files of up to `most` pictures asked for ahead and hands them to
// the worker (a few every frame).
void ReadAheadFiles(size_t most);
size_t PendingAheadReads();
// Pictures LoadImage found neither cached nor decoded ahead, since the kit
// started: decoded there.
int PicturesDecodedHere();

// Draws `colour` (0xAARRGGBB, straight alpha) through the a8 `mask` with its
// top-left at (x, y), under the current blend mode.
void DrawThroughMask(pixman_image_t* mask, int x, int y, int w, int h, uint32_t colour);

}  // namespace kit

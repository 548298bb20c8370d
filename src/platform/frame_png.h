// The frame as a PNG file (frame_png.cpp).
#pragma once

namespace kit {

bool SaveFramePng(const char* fileName);  // native path

}  // namespace kit

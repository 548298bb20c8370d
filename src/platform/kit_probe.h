// What the tests, the headless runner and the benchmarks look at in the kit
// beyond the headless device's own script and trace (included here): the
// frame, the leak counts, decoding ahead, the faces texts are drawn with,
// and the whole kit back to its first state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/headless.h"
#include "platform/kit_control.h"

namespace headless {

// The back buffer, 854 x 480 ARGB32 (alpha always 255), row by row.
const uint32_t* FramePixels();
uint32_t Pixel(int x, int y);  // 0 outside the frame
std::vector<uint32_t> GrabFrame();
bool SaveFramePng(const char* fileName);  // native path

// Leak checks.
int LiveImages();
int LiveFonts();
int LiveSounds();
int OpenDataFiles();

// Decoding ahead: reads every file still to be read and waits until the
// worker has decoded every picture asked for (true when some are waiting to
// be taken); the pictures decoded on the game's thread since the kit
// started, and those LoadImage took decoded.
bool WaitDecodeAhead();
bool DecodingAheadNow();  // files to read or pictures to decode ahead
int PicturesDecoded();
int PicturesHandedOver();

// The font face is looked for again after the next KitInit, as at the
// program's start.
void ForgetFontFace();
// The face, and the whole face behind a cut one ("" for none), that the
// next KitInit draws texts with instead of the system's; face "" gives the
// system's back, as Reset does.
void UseFaces(const std::string& face, const std::string& whole);

// The volume last given to effect `sound` (a kit handle), -1 for no such handle.
int SoundVolume(int sound);

// Everything back to the state before the first KitInit: ends the kit if
// running, forgets the schedule, the trace, the hooks, the start time, the
// data root, the faces given; keeps the device choice.
void Reset();

}  // namespace headless

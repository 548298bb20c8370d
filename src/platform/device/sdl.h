// The SDL device: the game's window, events, clock and audio.
#pragma once

#include "platform/base/kit_types.h"

namespace kit {

class Device;
// The SDL device: the window's natively (device/sdl.cpp), the page's canvas
// in the browser (device/web.cpp).
Device* NewSdlDevice();
// Makes what the game wrote into its files last: nothing to do natively,
// the page's persistent storage kept in the browser. False when that failed.
bool PersistSavedFiles();
void SystemLocalTime(KitDateTime* out);  // the machine's clock

}  // namespace kit

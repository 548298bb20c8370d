// The SDL device: the game's window, events, clock and audio.
#pragma once

#include "platform/base/kit_types.h"

namespace kit {

class Device;
Device* NewSdlDevice();
void SystemLocalTime(KitDateTime* out);  // the machine's clock

}  // namespace kit

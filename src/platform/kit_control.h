// How the game binary, the web page, the headless runner and the tests set
// the kit up before KitInit: the device, the data root, the player's own
// files and the headless clock's start. The game itself (platform/kit.h)
// never calls these.
#pragma once

#include <string>

#include "platform/base/kit_types.h"

namespace kit {

// Device for the next KitInit: true the headless one (platform/device/headless.h),
// false the SDL window (the default).
void UseHeadlessDevice(bool on);

// Directory the data paths are relative to (native path, UTF-8; "" = the
// working directory). Also the directory in which archives are looked for.
void SetDataRoot(const char* directory);

// Keeps the player's own files (settings.ini, read-lines.txt: see
// KitKeptFile) in `directory`, as the game does outside portable mode; ""
// (the default) keeps none.
void KeepPlayerFiles(const std::string& directory);

// The headless device's clock at KitInit; it advances exactly 1/60 s per
// FlipScreen. (The SDL device reads the machine's clock.)
void SetStartTime(const KitDateTime& start);

}  // namespace kit

// How the game binary, the headless runner, the web page and the tests set
// the kit up before KitInit: the device, the data root, the player's own
// files and the headless clock's start.
#pragma once

#include <string>

#include "platform/base/kit_types.h"

namespace headless {

// Device for the next KitInit: true headless, false the SDL window (default).
void Select(bool headless);

// Directory the data paths are relative to (native path, UTF-8; "" = the
// working directory). Also the directory in which archives are looked for.
void SetDataRoot(const char* directory);

// Keeps the player's own files (settings.ini, read-lines.txt: see
// KitKeptFile) in `directory`, as the game does outside portable mode; ""
// (the default) keeps none.
void KeepPlayerFiles(const std::string& directory);

// The clock at KitInit; it advances exactly 1/60 s per FlipScreen.
void SetStartTime(const KitDateTime& start);

}  // namespace headless

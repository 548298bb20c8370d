// The player's window settings file (window.ini, platform/base/window_settings.h),
// read before the window opens and written after it closes.
#pragma once

#include <string>

#include "platform/base/window_settings.h"

namespace kit {

// Reads `path` when it is a plain file (a link, a pipe or a device is not
// opened, nor waited for) of at most kMaxWindowSettingsBytes. A missing file
// gives the defaults; a damaged one gives the defaults, a line on stderr
// naming the file and the fault, and `damaged`.
WindowSettings LoadWindowSettings(const std::string& path, bool* damaged = nullptr);
// Writes `path` (its folder created when missing) as save files are written:
// a temporary file of this copy's own, flushed and renamed over it, a link
// under the name replaced and never written through. False, with a line on
// stderr, when it cannot.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace kit

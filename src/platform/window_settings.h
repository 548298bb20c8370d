// The player's window settings, kept between runs in window.ini:
//
//   [window]
//   fullscreen=0
//   width=854
//   height=480
//
// width and height are the window's size when it is not full screen.
#pragma once

#include <string>

namespace kit {

struct WindowSettings {
  bool fullscreen = false;
  int width = 854, height = 480;
  bool operator==(const WindowSettings&) const = default;
};

// Parses a settings file. Keys may come in any order and may be missing
// (their defaults stay); blank lines and lines starting with '#' or ';' are
// skipped. False with the reason for anything else: an unknown section or
// key, a line without '=', a value that is not a number or out of range
// (fullscreen 0 or 1, sizes 100..16384).
bool ParseWindowSettings(const std::string& text, WindowSettings* out, std::string* why);
std::string FormatWindowSettings(const WindowSettings& settings);

// Reads `path`. A missing file gives the defaults; a damaged one gives the
// defaults, a line on stderr naming the file and the fault, and `damaged`.
WindowSettings LoadWindowSettings(const std::string& path, bool* damaged = nullptr);
// Writes `path` (its folder created when missing) through a temporary file
// renamed over it. False, with a line on stderr, when it cannot.
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace kit

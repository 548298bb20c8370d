// The player's window settings, kept between runs in window.ini:
//
//   [window]
//   fullscreen=0
//   width=854
//   height=480
//
// width and height are the window's size when it is not full screen.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

constexpr int kMinWindowSide = 100, kMaxWindowSide = 16384;
// A settings file longer than this is damaged (it holds three short lines).
constexpr size_t kMaxWindowSettingsBytes = 4096;

struct WindowSettings {
  bool fullscreen = false;
  int width = 854, height = 480;
  bool operator==(const WindowSettings&) const = default;
};

// Parses a settings file. Keys may come in any order and may be missing
// (their defaults stay); blank lines and lines starting with '#' or ';' are
// skipped. False with the reason for anything else: an unknown section or
// key, a line without '=', a value that is not a number or out of range
// (fullscreen 0 or 1, sizes 100..16384). A text from the file in the reason
// is quoted, cut after 40 bytes.
bool ParseWindowSettings(const std::string& text, WindowSettings* out, std::string* why);
std::string FormatWindowSettings(const WindowSettings& settings);

// `text` in double quotes, cut after 40 bytes with its length named.
std::string Quoted(const std::string& text);

// The window size brought inside a display of that size (at least 100 by
// 100 where the display allows); a size of 0 or less leaves that side alone.
WindowSettings FitToDisplay(const WindowSettings& settings, int displayWidth, int displayHeight);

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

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

}  // namespace kit

/*
 * Reads and writes the text of window.ini and fits its sizes to a display. ParseWindowSettings
 * fills a fresh WindowSettings that starts from the defaults, line by line, and copies it to `out`
 * only when every line passed, so a file that fails leaves the caller's settings as they were.
 * FormatWindowSettings writes the same form back, so its output parses again. FitToDisplay works
 * on the sizes after parsing, once the display's size is known.
 */
#include "platform/base/window_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kit {
namespace {

// Carriage returns are stripped with the blanks, so a file saved with CRLF endings parses as well;
// a line of blanks alone gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseNumber(const std::string& text, long low, long high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  // A non-empty rest in `end` refuses trailing text ("12px"), and the range is checked on the long
  // before narrowing, so "99999999999" fails rather than wrapping into an int.
  if (errno != 0 || *end != '\0' || n < low || n > high) return false;
  *out = static_cast<int>(n);
  return true;
}

}  // namespace

std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kShown) + "\"... (" + std::to_string(text.size()) + " bytes)";
}

bool ParseWindowSettings(const std::string& text, WindowSettings* out, std::string* why) {
  WindowSettings s;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // A key given twice takes its last value.
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line != "[window]") {
        *why = at + "unknown section " + Quoted(line);
        return false;
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      *why = at + "expected NAME=VALUE";
      return false;
    }
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    int n = 0;
    bool ok;
    if (key == "fullscreen") {
      ok = ParseNumber(value, 0, 1, &n);
      // `n` stays 0 when the value fails, but the failure returns below before `s` is used.
      s.fullscreen = n == 1;
    } else if (key == "width") {
      ok = ParseNumber(value, kMinWindowSide, kMaxWindowSide, &s.width);
    } else if (key == "height") {
      ok = ParseNumber(value, kMinWindowSide, kMaxWindowSide, &s.height);
    } else {
      *why = at + "unknown setting " + Quoted(key);
      return false;
    }
    if (!ok) {
      *why = at + "bad value for " + key + ": " + Quoted(value);
      return false;
    }
  }
  *out = s;
  return true;
}

std::string FormatWindowSettings(const WindowSettings& s) {
  return "[window]\nfullscreen=" + std::to_string(s.fullscreen ? 1 : 0) + "\nwidth=" + std::to_string(s.width) +
         "\nheight=" + std::to_string(s.height) + "\n";
}

WindowSettings FitToDisplay(const WindowSettings& settings, int displayWidth, int displayHeight) {
  WindowSettings s = settings;
  // The upper bound is the display, the lower bound 100 unless the display is smaller: a width of
  // 854 on an 80-pixel display gives max(80, 80) = 80, and a width of 50 on a 1920 one gives
  // max(50, 100) = 100.
  if (displayWidth > 0) s.width = std::max(std::min(s.width, displayWidth), std::min(kMinWindowSide, displayWidth));
  if (displayHeight > 0)
    s.height = std::max(std::min(s.height, displayHeight), std::min(kMinWindowSide, displayHeight));
  return s;
}

}  // namespace kit

/*
 * Parses and formats the window settings text line by line, and reads and writes the file with
 * stdio, saving through a temporary file that is renamed over the old one. Parsing fills a fresh
 * WindowSettings and copies it to `out` only when every line has passed, so a bad line leaves
 * `out` untouched. Loading turns a parse failure into the defaults and a line on stderr.
 */
#include "platform/window_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/launch.h"

namespace kit {
namespace {

// Spaces, tabs and carriage returns go from both ends, so a file with CR LF line ends parses the
// same as one with LF; a line made only of them gives "".
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole text must be one base-10 number within [low, high]: for "12x", strtol stops at 'x' and
// the number fails, and an overflow sets errno. `out` is written only on success, so its default
// stays otherwise.
bool ParseNumber(const std::string& text, long low, long high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < low || n > high) return false;
  *out = static_cast<int>(n);
  return true;
}

}  // namespace

bool ParseWindowSettings(const std::string& text, WindowSettings* out, std::string* why) {
  WindowSettings s;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    const std::string at = "line " + std::to_string(lineNo) + ": ";
    // Skipped lines are still counted in lineNo, so a reason names the line as it stands in the
    // file.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // [window] is the only section accepted, and it may come any number of times; keys before it
    // are accepted too.
    if (line[0] == '[') {
      if (line != "[window]") {
        *why = at + "unknown section " + line;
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
      // Only 1 turns full screen on; when the parse fails, n stays 0, but the function returns
      // false just below.
      s.fullscreen = n == 1;
    } else if (key == "width") {
      ok = ParseNumber(value, 100, 16384, &s.width);
    } else if (key == "height") {
      ok = ParseNumber(value, 100, 16384, &s.height);
    } else {
      *why = at + "unknown setting " + key;
      return false;
    }
    if (!ok) {
      *why = at + "bad value for " + key + ": " + value;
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

WindowSettings LoadWindowSettings(const std::string& path, bool* damaged) {
  if (damaged) *damaged = false;
  WindowSettings s;
  // (fopen: a file name on Windows reaches it as UTF-16, see windows/compat.h.)
  FILE* in = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the defaults with no message, like a missing one.
  if (!in) return s;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  std::fclose(in);
  std::string why;
  if (!ParseWindowSettings(text, &s, &why)) {
    std::fprintf(stderr, "orbelle: ignoring the damaged window settings %s (%s)\n", path.c_str(), why.c_str());
    if (damaged) *damaged = true;
    return WindowSettings{};
  }
  return s;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
  std::string error;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !launch::MakeDirectories(path.substr(0, slash), &error)) {
    std::fprintf(stderr, "orbelle: cannot keep the window settings: %s\n", error.c_str());
    return false;
  }
  // The text goes to path.tmp first and is renamed over `path` only when writing and closing have
  // both succeeded, so a failed write leaves the old file as it was.
  const std::string temp = path + ".tmp";
  const std::string text = FormatWindowSettings(settings);
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose runs even after a short fwrite, so the stream is always closed; its result counts
    // too, as buffered bytes are written there.
    ok = std::fclose(f) == 0 && ok;
  }
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "orbelle: cannot write the window settings %s: %s\n", path.c_str(), std::strerror(errno));
    // On any failure the temporary file is removed.
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace kit

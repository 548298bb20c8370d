/*
 * Reads and writes the player's window settings file through save_folder's small-file reader and
 * whole-file replacer, with ParseWindowSettings and FormatWindowSettings turning the file's text
 * into settings and back. Every fault is told in one line on stderr: loading then gives the
 * defaults and sets `damaged`, and saving returns false.
 */
#include "platform/window_file.h"

#include <cstdio>
#include <string>

#include "platform/launch.h"
#include "platform/save_folder.h"

namespace kit {

WindowSettings LoadWindowSettings(const std::string& path, bool* damaged) {
  if (damaged) *damaged = false;
  WindowSettings s;
  std::string text;
  const save_folder::ReadResult read =
      save_folder::ReadSmallFile(path, kMaxWindowSettingsBytes, &text, /*followLinks=*/false);
  // A missing file is not a fault: it gives the defaults with no message, and `damaged` stays
  // false.
  if (read == save_folder::ReadResult::kMissing) return s;
  std::string why;
  if (read == save_folder::ReadResult::kUnreadable) {
    why = "not a plain file, or unreadable";
  } else if (text.size() > kMaxWindowSettingsBytes) {
    why = "longer than " + std::to_string(kMaxWindowSettingsBytes) + " bytes";
  } else if (ParseWindowSettings(text, &s, &why)) {
    return s;
  }
  std::fprintf(stderr, "orbelle: ignoring the damaged window settings %s (%s)\n", path.c_str(), why.c_str());
  if (damaged) *damaged = true;
  return WindowSettings{};
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
  std::string error;
  const size_t slash = path.rfind('/');
  // slash > 0 skips a path whose only slash is the leading one, such as "/window.ini", where there
  // is no folder to make.
  if (slash != std::string::npos && slash > 0 && !launch::MakeDirectories(path.substr(0, slash), &error)) {
    std::fprintf(stderr, "orbelle: cannot keep the window settings: %s\n", error.c_str());
    return false;
  }
  const std::string text = FormatWindowSettings(settings);
  if (save_folder::ReplaceFile(path, text.data(), text.size(), &error, /*followLinks=*/false) !=
      save_folder::WriteResult::kWritten) {
    std::fprintf(stderr, "orbelle: cannot write the window settings %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace kit

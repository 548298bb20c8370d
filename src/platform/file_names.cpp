/*
 * On Windows, paths go through windows_text, which turns slashes forward and opens wide names
 * through _wfopen; elsewhere paths pass unchanged to std::fopen.
 */
#include "platform/file_names.h"

namespace file_names {

std::string CommandLinePath(const std::string& path) {
#ifdef _WIN32
  return windows_text::ForwardSlashes(path);
#else
  return path;
#endif
}

std::FILE* Open(const std::string& path, const char* mode) {
#ifdef _WIN32
  return _wfopen(windows_text::Wide(path).c_str(), windows_text::Wide(mode).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace file_names

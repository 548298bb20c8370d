/*
 * Paths are split into names, and ASCII letters are case-folded while CP932 byte pairs are stepped
 * over untouched. Find and Resolve walk the disk one name at a time: each name is tried exactly
 * first, then as the first case-insensitive match in the sorted folder listing.
 */
#include "platform/base/paths.h"

#include "platform/base/files.h"

namespace paths {

std::string Upper(std::string_view name, Bytes bytes) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<uint8_t>(out[i]);
    // A lead byte with a byte after it skips that byte, so 0x83 0x61 stays as it is. A lead byte
    // at the very end is not a letter and is left alone.
    if (bytes == Bytes::kCp932 && IsLeadByte(b) && i + 1 < out.size()) {
      ++i;  // the second byte goes with it, unchanged
    } else if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 32);
    }
  }
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b, Bytes bytes) {
  // Upper keeps the length, so two names of different sizes can never match.
  return a.size() == b.size() && Upper(a, bytes) == Upper(b, bytes);
}

bool Split(std::string_view path, Dots dots, std::vector<std::string>* names, bool* absolute) {
  names->clear();
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (absolute) *absolute = !path.empty() && separator(path[0]);
  size_t pos = 0;
  while (pos < path.size() && separator(path[pos])) ++pos;
  // A path of separators only, such as "//", gives no names and true.
  if (pos == path.size()) return true;
  for (;;) {
    size_t end = pos;
    while (end < path.size() && !separator(path[end]))
      end += IsLeadByte(static_cast<uint8_t>(path[end])) && end + 1 < path.size() ? 2 : 1;
    std::string name(path.substr(pos, end - pos));
    if (dots == Dots::kAsWritten) {
      if (!name.empty()) names->push_back(std::move(name));
    } else if (name == "..") {
      // Under kResolved, "a/../b" gives "b", and "../x" returns false.
      if (names->empty()) return false;
      names->pop_back();
    } else if (name != ".") {
      names->push_back(std::move(name));
    }
    // A trailing separator gives a last, empty name: "a/" yields "a" and "" under kResolved, and
    // "a" alone under kAsWritten.
    if (end >= path.size()) return true;
    pos = end + 1;
  }
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string Find(const std::string& dir, const std::string& name) {
  const std::string exact = Join(dir, name);
  // The exact name is checked first, so a name with the right case needs no folder listing.
  if (files::Exists(exact)) return exact;
  std::vector<std::string> names;
  if (!files::ListFolder(dir, &names)) return "";
  for (const std::string& n : names) {  // in byte order
    if (SameIgnoringCase(n, name, Bytes::kUtf8)) return Join(dir, n);
  }
  return "";
}

std::string Resolve(const std::string& dir, const std::vector<std::string>& names) {
  std::string path = dir;
  for (const std::string& name : names) {
    // Each name found becomes the folder for the next one. The first name that is missing ends the
    // walk with "".
    path = Find(path, name);
    if (path.empty()) return "";
  }
  return path;
}

}  // namespace paths

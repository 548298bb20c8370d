// Names and paths, one set of rules for the data files, the archives, the
// data check and the start: splitting a path, comparing names regardless
// of letter case, finding a name on disk, and the CP932 lead byte.
//
// Data paths and archive names are CP932: a lead byte and the byte after it
// are one character, whose second byte may be anything ('\\' 0x5C and 'a'
// 0x61 included) and is never a separator nor case-folded. Names on disk are
// UTF-8, where every byte of a non-ASCII character is 0x80 or above.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paths {

// The first byte of a CP932 two-byte character.
inline bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Which bytes a name is made of: CP932 (a lead byte takes the next byte
// with it, unchanged) or UTF-8 (bytes from 0x80 up stay as they are). A
// UTF-8 name must not be read as CP932: "あa" is E3 81 82 61 there, and 82 61
// would pass for one character.
enum class Bytes { kCp932, kUtf8 };

// `name` with its ASCII letters upper-cased (the key two names that differ
// only in case share).
std::string Upper(std::string_view name, Bytes bytes);
// True when `a` and `b` differ at most in the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b, Bytes bytes);

// How Split treats "." and ".." and empty names; the two callers need
// different answers:
enum class Dots {
  // The plain files: "." and ".." stay names, for the file system to follow
  // as it follows them in any path; empty names ("a//b") are dropped.
  kAsWritten,
  // The archives, which cover names below their root alone: "." is dropped,
  // ".." takes the name before it away, and climbing above the start fails;
  // empty names stay (no archive is named "", so one stops the search).
  kResolved,
};
// A CP932 path split at '/' and '\\' into its names. *absolute (when given)
// says whether it starts with a separator; the leading separators make no
// names. False only for kResolved climbing above the start.
bool Split(std::string_view path, Dots dots, std::vector<std::string>* names, bool* absolute = nullptr);

// `dir` + "/" + `name` ("name" alone for an empty `dir`, "/name" for "/").
std::string Join(const std::string& dir, const std::string& name);
// The name in the folder `dir` ("": the working directory) that `name`
// (UTF-8) stands for: `name` itself when it exists, else the first in byte
// order that differs from it only in the case of ASCII letters, so the
// choice among "A.TXT" and "a.txt" does not hang on the folder's order.
// Joined to `dir`; "" when none is there.
std::string Find(const std::string& dir, const std::string& name);
// `dir` and `names` below it, each found as Find finds it; "" when one is
// not there.
std::string Resolve(const std::string& dir, const std::vector<std::string>& names);

}  // namespace paths

// Writing archive files (orbelle-pack, tests, benchmarks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file or directory to be stored. Names are CP932 and must not contain a
// separator; the root's name is not stored.
struct ArchiveNode {
  std::string name;
  bool directory = false;
  uint64_t createdTime = 0, accessedTime = 0, writtenTime = 0;  // 100 ns file times
  std::vector<uint8_t> contents;                                   // files
  std::vector<ArchiveNode> children;                               // directories
};

struct ArchiveWriteOptions {
  const char* key = nullptr;  // key string; nullptr: no key
  bool plain = false;         // no encryption at all (the second fixed key)
  bool store = false;         // store every entry uncompressed
  uint16_t version = 3;       // 0..3; versions 0 and 1 cannot hold compressed entries
  // Called after each file is stored, with the count done and the total.
  std::function<void(size_t done, size_t total, const std::string& name)> progress;
};

// Builds the whole archive file in memory. Compressed entries are kept only
// when they come out smaller than the file. False, with *error saying why,
// for a name that is empty, too long, holds a separator, "." or "..", or
// matches another in the same directory regardless of case, and for an
// archive too large for the format's 32-bit offsets.
bool ArchiveWrite(const ArchiveNode& root, const ArchiveWriteOptions& options, std::vector<uint8_t>* out,
                  std::string* error);

// The file time (100 ns units since 1601) of a Unix time.
uint64_t ArchiveFileTime(int64_t seconds, int64_t nanoseconds);

// One archive file: its header check, its table block and its entries.
//
// Everything read from the file is untrusted: every offset, size and count
// is checked against the file and the table block before it is used (see
// TableSpan in archive_reader.cpp), so a damaged or hostile archive fails to
// open, or one of its entries fails to open, and nothing else happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/archive/format.h"

struct ArchiveImage {
  int fd = -1;
  uint64_t fileSize = 0;
  uint8_t key[archive::kKeySize] = {};
  uint16_t version = 0;
  uint32_t dataStart = 0;
  uint32_t tableStart = 0;
  uint32_t entryTable = 0;      // offsets within `table`
  uint32_t directoryTable = 0;
  size_t entrySize = archive::kEntrySize;
  std::vector<uint8_t> table;   // the decrypted table block
};

// Opens `nativePath` as an archive, deriving the key from `keyString`
// (nullptr: no key) and falling back to the second fixed key. False when the
// file cannot be read or is not a valid archive (wrong magic with both keys,
// a version above 3, a table block outside the file); the image is then
// closed.
// With `why`, the reason it is refused, for the player: "is empty", "is
// truncated ...", "is not an archive ...".
bool ArchiveImageOpen(ArchiveImage* image, const char* nativePath, const char* keyString, std::string* why = nullptr);
void ArchiveImageClose(ArchiveImage* image);

struct ArchiveEntryInfo {
  uint32_t entryOffset = 0;  // within the entry table
  uint32_t attributes = 0;
  uint64_t createdTime = 0, accessedTime = 0, writtenTime = 0;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint32_t packedSize = archive::kStoredUncompressed;
  bool IsDirectory() const { return (attributes & archive::kAttributeDirectory) != 0; }
  // Versions 0 and 1 store every entry as it is.
  bool compressed = false;
};

// Reads the entry record at `entryOffset` of the entry table.
bool ArchiveReadEntry(const ArchiveImage& image, uint32_t entryOffset, ArchiveEntryInfo* info);

// The entry's stored name (CP932, as written; for listings).
bool ArchiveEntryName(const ArchiveImage& image, const ArchiveEntryInfo& info, std::string* name);

// Looks an inner path ("BG\\BLACK_BACK.PNG", CP932, '\\' or '/' separated)
// up from the directory record at `directoryOffset` (0 = the root). 1: found,
// *info is the file's entry; 0: not there; -1: the tables are damaged on the
// way.
int ArchiveFindEntry(const ArchiveImage& image, uint32_t directoryOffset, const char* innerPath,
                     size_t length, ArchiveEntryInfo* info);

// The entry's contents, decrypted and decoded. False when the stored bytes
// lie outside the file, the compressed block is damaged or memory runs out.
bool ArchiveReadContents(const ArchiveImage& image, const ArchiveEntryInfo& info,
                         std::vector<uint8_t>* contents);

// Reads and decrypts `size` bytes at `fileOffset` of the archive file; false
// when they do not lie wholly inside it.
bool ArchiveReadFile(const ArchiveImage& image, uint64_t fileOffset, void* buffer, size_t size);

// Visits every entry below the root, parents before children, with its inner
// path (CP932 stored names joined by '\\'); a visitor returning false ends
// the walk early (which is not a failure). Stops and returns false when the
// tables are damaged: a record outside the table, a stored name that is
// empty, "." or ".." or holds a separator, a directory reached twice
// (a cycle or a shared subtree) or nesting deeper than any real tree.
bool ArchiveWalk(const ArchiveImage& image,
                 const std::function<bool(const std::string& path, const ArchiveEntryInfo& info)>& visit);

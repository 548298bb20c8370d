// The seam between the kit's data files and the archive reader.
//
// The data-file layer asks the archive reader first for every data path;
// only when no archive covers the path does it go to the file system.
#pragma once

#include <cstdint>
#include <vector>

// Extension of archive files, without the dot; an empty or longer than 63
// characters text selects "PSF".
void ArchiveSetExtension(const char* extension);
void ArchiveSetKey(const char* key);  // nullptr or "": no key; at most 12 characters count
void ArchiveSetEnabled(int enabled);

// Directory (native, UTF-8; "" = the working directory) in which archive
// files are looked for, next to the plain data directories.
void ArchiveSetRoot(const char* directory);

// Looks a CP932 data path up in the archives.
//   1: an archive holds the entry; its decoded bytes are in *contents.
//   0: no archive covers the path: the caller falls back to plain files.
//  -1: an archive covers the path but the entry is missing or damaged:
//      the open fails, with no fallback.
//  An entry larger than `maxBytes` is refused (-1) before it is decoded.
int ArchiveOpenEntry(const char* path, std::vector<uint8_t>* contents, uint64_t maxBytes = UINT64_MAX);

// Number of archives held open (referenced or kept for reuse); at most 512.
int ArchiveOpenCount();

// Closes every archive (at kit end).
void ArchiveCloseAll();

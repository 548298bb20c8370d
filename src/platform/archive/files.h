// Archive names and the file system: UTF-8 names on disk, CP932 names in
// archives and data paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/writer.h"
#include "platform/base/files.h"

// Name conversions; false when the name has no form in the other set (or is
// not valid in its own).
bool ArchiveNameToCp932(const std::string& utf8, std::string* cp932);
bool ArchiveNameToUtf8(const std::string& cp932, std::string* utf8);

// The largest file an archive takes: no data file of the game comes near.
constexpr uint64_t kArchiveMostFileSize = uint64_t(256) << 20;

// A whole regular file from disk (opened without blocking, so a pipe under
// the name is refused at once). A file too large for memory is false with
// errno ENOMEM, one larger than kArchiveMostFileSize with EFBIG, one that
// reads on past its size (/proc) with ESPIPE.
bool ArchiveReadDiskFile(const std::string& path, std::vector<uint8_t>* bytes);

// Loads every file and directory below `dir` (sorted by name) as the
// children of `root`; *bytes is the total size of the files. All three file
// times are the modification time, so that packing the same files again
// gives the same archive. False, with *error naming the file at fault, for a
// file that cannot be read, a name CP932 cannot hold, or something that is
// neither a file nor a directory. The file `skip` names (by device and
// inode; none when null) is left out: the archive being replaced may lie
// inside the directory it is packed from.
bool ArchiveLoadDirectory(const std::string& dir, ArchiveNode* root, uint64_t* bytes, std::string* error,
                          const files::Status* skip = nullptr);

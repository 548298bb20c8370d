/*
 * Loads a directory tree from disk into ArchiveNode children for packing. ArchiveLoadDirectory
 * lists each folder, stats every name and converts it to CP932. It recurses into folders and reads
 * plain files whole through ArchiveReadDiskFile, adding each file's size to *bytes.
 * ArchiveReadDiskFile reports the cause of a failure through errno, and the caller turns that
 * errno into its message, so errno has to survive closing the file.
 */
#include "platform/archive/files.h"

#include "platform/base/cp932.h"
#include "platform/base/files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

bool ArchiveReadDiskFile(const std::string& path, std::vector<uint8_t>* bytes) {
  const int fd = files::OpenPlainFile(path);
  if (fd < 0) return false;
  files::Status st;
  if (!files::StatOpen(fd, &st)) {
    close(fd);
    return false;
  }
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return false;
  }
  bytes->clear();
  bool ok = true;
  // The size is checked only after fdopen, so this fclose also closes fd, and nothing is read from
  // an oversized file.
  if (uint64_t(st.size) > kArchiveMostFileSize) {
    fclose(f);
    errno = EFBIG;
    return false;
  }
  try {
    if (st.size > 0) bytes->reserve(size_t(st.size));
    uint8_t buffer[1 << 16];
    size_t n;
    // No more than the file's size is read: a file that gives more (those of
    // /proc, which say 0 and never end) is no file to pack.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) {
      // The running total is held to the stat size: a file that stats as 10 bytes but yields 12
      // fails here with ESPIPE instead of growing without bound.
      if (bytes->size() + n > uint64_t(st.size)) {
        fclose(f);
        *bytes = std::vector<uint8_t>();
        errno = ESPIPE;
        return false;
      }
      bytes->insert(bytes->end(), buffer, buffer + n);
    }
    ok = !ferror(f);
  } catch (const std::bad_alloc&) {
    *bytes = std::vector<uint8_t>();
    fclose(f);
    errno = ENOMEM;
    return false;
  }
  // fclose may change errno, so the value left by the reads is kept for the caller's message.
  const int saved = errno;
  fclose(f);
  errno = saved;
  return ok;
}

bool ArchiveNameToCp932(const std::string& utf8, std::string* cp932) {
  return kit::Cp932Encode(utf8.data(), utf8.size(), cp932, true);
}
bool ArchiveNameToUtf8(const std::string& cp932, std::string* utf8) {
  return kit::Cp932Decode(cp932.data(), cp932.size(), utf8, true);
}

bool ArchiveLoadDirectory(const std::string& dir, ArchiveNode* root, uint64_t* bytes, std::string* error,
                          const files::Status* skip) {
  std::vector<std::string> names;  // sorted
  if (!files::ListFolder(dir, &names)) {
    *error = "cannot read directory " + dir + ": " + strerror(errno);
    return false;
  }

  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    files::Status st;
    if (!files::Stat(path, &st)) {
      *error = "cannot read " + path + ": " + strerror(errno);
      return false;
    }
    // The match is by device and inode, so the skipped file is left out whatever path reaches it.
    if (skip && st.device == skip->device && st.inode == skip->inode) continue;
    ArchiveNode child;
    if (!ArchiveNameToCp932(name, &child.name)) {
      *error = path + ": the name cannot be written in CP932";
      return false;
    }
    const uint64_t time = ArchiveFileTime(st.modifiedSeconds, st.modifiedNanoseconds);
    child.createdTime = child.accessedTime = child.writtenTime = time;
    if (st.IsFolder()) {
      child.directory = true;
      // The recursion shares bytes and error, and a failure anywhere below returns false at once,
      // leaving root with the children already pushed.
      if (!ArchiveLoadDirectory(path, &child, bytes, error, skip)) return false;
    } else if (st.IsFile()) {
      if (!ArchiveReadDiskFile(path, &child.contents)) {
        *error = errno == ENOMEM   ? path + ": too large to hold in memory"
                 : errno == EFBIG  ? path + ": larger than a data file may be (" +
                                        std::to_string(kArchiveMostFileSize >> 20) + " MB)"
                 : errno == ESPIPE ? path + ": not a plain file of a fixed size (it reads on past its size)"
                                   : "cannot read " + path + ": " + strerror(errno);
        return false;
      }
      *bytes += child.contents.size();
    } else {
      *error = path + ": neither a file nor a directory";
      return false;
    }
    root->children.push_back(std::move(child));
  }
  return true;
}

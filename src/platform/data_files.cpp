// Data files: CP932 data paths served from archives or from plain files.
//
// Every open first asks the archive reader; only when no archive covers the
// path does it go to the file system. There the path's separators (either
// slash; the second byte of a two-byte character is never one) become '/',
// each component is converted to UTF-8, and when the exact name does not
// exist a component is matched ignoring the case of ASCII letters.
#include "platform/data_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/archive/archive.h"
#include "platform/base/cp932.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/state.h"
#include "platform/base/trace.h"
#include "platform/kit.h"

namespace kit {
namespace {

constexpr int kMaxOpen = 512;

struct DataFile {
  bool used = false;
  bool memory = false;
  std::vector<uint8_t> bytes;  // archive entries
  FILE* file = nullptr;        // plain files, read through stdio's buffer
  int64_t size = 0;
  int64_t position = 0;
  int64_t filePosition = 0;    // where `file` stands; a seek only when it differs
};

DataFile openFiles[kMaxOpen];

// Native path of a data path, following the exact name where it exists
// and a case-insensitive match otherwise. "" when nothing matches.
std::string ResolvePlainPath(const char* dataPath) {
  bool absolute = false;
  std::vector<std::string> parts;
  paths::Split(dataPath, paths::Dots::kAsWritten, &parts, &absolute);
  if (parts.empty()) return "";
  for (std::string& part : parts) part = Cp932ToUtf8(part.data(), part.size());
  std::string base = absolute ? "/" : State().dataRoot;
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return paths::Resolve(base, parts);
}

// Opens a plain file for reading, or null when it is not a regular file. The
// open does not block, so a pipe or device under a data file's name is
// refused at once instead of waiting for a writer for good.
FILE* OpenPlainFile(const std::string& native) {
  const int fd = files::OpenPlainFile(native);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

DataFile* Get(int handle) {
  if (handle < 1 || handle > kMaxOpen) return nullptr;
  DataFile& f = openFiles[handle - 1];
  return f.used ? &f : nullptr;
}

}  // namespace

void DataFilesEnd() {
  for (int i = 1; i <= kMaxOpen; ++i)
    if (openFiles[i - 1].used) CloseDataFile(i);
}

bool ReadWholeDataFile(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes) {
  // An archive entry above the limit is refused before it is decoded.
  State().openLimit = maxBytes;
  int h = OpenDataFile(path);
  State().openLimit = UINT64_MAX;
  if (h == 0) return false;
  const int64_t size = DataFileSize(h);
  bool ok = size >= 0 && static_cast<uint64_t>(size) <= maxBytes;
  DataFile* f = Get(h);
  if (ok && f != nullptr && f->memory && f->position == 0) {
    // An archive entry is already whole in memory: handed over, not copied.
    *out = std::move(f->bytes);
    f->bytes = std::vector<uint8_t>();
    f->size = 0;
  } else if (ok) {
    try {
      out->resize(static_cast<size_t>(size));
      const size_t got = size > 0 ? ReadData(h, out->data(), out->size()) : 0;
      out->resize(got);
    } catch (const std::bad_alloc&) {
      *out = std::vector<uint8_t>();
      ok = false;
    }
  }
  CloseDataFile(h);
  if (!ok) TraceMissing(path);
  return ok;
}

bool ReadWholeDataFileQuietly(const char* path, std::vector<uint8_t>* out, uint64_t maxBytes) {
  State().traceMuted = true;
  const bool read = ReadWholeDataFile(path, out, maxBytes);
  State().traceMuted = false;
  return read;
}

}  // namespace kit

using namespace kit;

int SetArchiveExtension(const char* extension) {
  ArchiveSetExtension(extension);
  return 0;
}

int SetArchiveKey(const char* key) {
  ArchiveSetKey(key);
  return 0;
}

int SetArchiveEnabled(int enabled) {
  ArchiveSetEnabled(enabled);
  return 0;
}

int OpenDataFile(const char* path) {
  if (!path || !*path) {
    if (path) TraceMissing(path);
    return 0;
  }
  int slot = -1;
  for (int i = 0; i < kMaxOpen; ++i) {
    if (!openFiles[i].used) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    KitLog("too many data files open at once");
    TraceMissing(path);
    return 0;
  }
  DataFile& f = openFiles[slot];
  std::vector<uint8_t> bytes;
  int r = ArchiveOpenEntry(path, &bytes, State().openLimit);
  if (r < 0) {
    TraceMissing(path);
    return 0;
  }
  if (r > 0) {
    f = DataFile{};
    f.used = true;
    f.memory = true;
    f.bytes = std::move(bytes);
    f.size = static_cast<int64_t>(f.bytes.size());
    return slot + 1;
  }
  std::string native = ResolvePlainPath(path);
  FILE* file = native.empty() ? nullptr : OpenPlainFile(native);
  files::Status st;
  if (!file || !files::StatOpen(fileno(file), &st)) {
    if (file) std::fclose(file);
    TraceMissing(path);
    return 0;
  }
  f = DataFile{};
  f.used = true;
  f.file = file;
  f.size = st.size;
  return slot + 1;
}

size_t ReadData(int handle, void* buffer, size_t size) {
  DataFile* f = Get(handle);
  if (!f || !buffer) return 0;
  int64_t left = f->size - f->position;
  if (left <= 0) return 0;
  size_t n = std::min<size_t>(size, static_cast<size_t>(left));
  if (f->memory) {
    std::memcpy(buffer, f->bytes.data() + f->position, n);
  } else {
    // Reads in a row go on from where the file stands, through stdio's
    // buffer: a byte at a time costs no system call a byte.
    if (f->filePosition != f->position) {
      if (fseeko(f->file, f->position, SEEK_SET) != 0) return 0;
      f->filePosition = f->position;
    }
    n = std::fread(buffer, 1, n, f->file);
    f->filePosition += static_cast<int64_t>(n);
    if (n == 0) f->filePosition = -1;  // unknown after a failed read: seek again next time
  }
  f->position += static_cast<int64_t>(n);
  return n;
}

int ReadDataByte(int handle) {
  uint8_t b;
  if (ReadData(handle, &b, 1) != 1) return 255;
  return b;
}

int64_t SeekDataFile(int handle, int64_t offset, int origin) {
  DataFile* f = Get(handle);
  if (!f) return -1;
  int64_t base = origin == SEEK_FROM_CURRENT ? f->position : origin == SEEK_FROM_END ? f->size : 0;
  int64_t p;
  if (__builtin_add_overflow(base, offset, &p)) p = offset < 0 ? 0 : f->size;
  f->position = std::clamp<int64_t>(p, 0, f->size);
  return f->position;
}

int64_t TellDataFile(int handle) {
  DataFile* f = Get(handle);
  return f ? f->position : -1;
}

int64_t DataFileSize(int handle) {
  DataFile* f = Get(handle);
  return f ? f->size : -1;
}

int IsDataFileEnd(int handle) {
  DataFile* f = Get(handle);
  if (!f) return 1;
  return f->position >= f->size ? 1 : 0;
}

int64_t PeekDataFile(const char* path, void* buffer, size_t size) {
  std::vector<uint8_t> bytes;
  if (!path || !buffer || !ReadWholeDataFileQuietly(path, &bytes)) return -1;
  const size_t n = std::min(size, bytes.size());
  std::memcpy(buffer, bytes.data(), n);
  return static_cast<int64_t>(n);
}

int CloseDataFile(int handle) {
  DataFile* f = Get(handle);
  if (!f) return -1;
  if (f->file) std::fclose(f->file);
  *f = DataFile{};
  return 0;
}

namespace kit {
int OpenDataFileCount() {
  int n = 0;
  for (const auto& f : openFiles) n += f.used ? 1 : 0;
  return n;
}
}  // namespace kit

#include "platform/archive/reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <memory>
#include <new>
#include <unordered_set>

#include "platform/archive/arriving.h"
#include "platform/archive/codec.h"
#include "platform/base/files.h"

using namespace archive;

namespace {

// The one checked read of the table block: a pointer to `size` bytes at
// `offset`, or nullptr when they do not lie wholly inside the block. Offsets
// come from the file, so the sum is formed in 64 bits.
const uint8_t* TableSpan(const ArchiveImage& image, uint64_t offset, uint64_t size) {
  if (offset > image.table.size() || size > image.table.size() - offset) return nullptr;
  return image.table.data() + offset;
}

// The one read of an archive: its bytes first asked for, as they may still
// be arriving.
bool ReadAll(int fd, uint64_t offset, uint8_t* buffer, size_t size) {
  arriving::AwaitBytes(fd, offset, size);
  while (size) {
    const int64_t n = files::ReadAt(fd, buffer, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer += n;
    offset += uint64_t(n);
    size -= size_t(n);
  }
  return true;
}

// The most one entry can take in the table: its record, its name record
// (header, search form and stored name of the longest name) and the
// directory record it has when it is a folder.
constexpr uint64_t kMostTablePerEntry =
    kEntrySize + kNameHeaderSize + (kMaxNameLength + 4) + (kMaxNameLength + 1) + kDirectorySize;

// A table block larger than any real archive's, or than the entries of its
// entry table can fill, is refused before a byte of it is read: a header
// claiming gigabytes (over a sparse file) would otherwise cost as much time
// and memory. The block holds the name table, then the entry table, then the
// directory table.
bool TableSizeBelievable(const ArchiveImage& image, uint32_t tableSize) {
  if (tableSize > kMaxTableSize || image.entryTable > image.directoryTable) return false;
  const uint64_t entries = (uint64_t(image.directoryTable) - image.entryTable) / image.entrySize;
  return tableSize <= (entries + 1) * kMostTablePerEntry;
}

// A nesting depth no real tree reaches; guards the walk against a directory
// table that folds back on itself.
constexpr int kMaxDepth = 256;

}  // namespace

bool ArchiveReadFile(const ArchiveImage& image, uint64_t fileOffset, void* buffer, size_t size) {
  if (fileOffset > image.fileSize || size > image.fileSize - fileOffset) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (!ReadAll(image.fd, fileOffset, bytes, size)) return false;
  Crypt(image.key, fileOffset, bytes, size);
  return true;
}

void ArchiveImageClose(ArchiveImage* image) {
  if (image->fd >= 0) close(image->fd);
  *image = ArchiveImage{};
}

bool ArchiveImageOpen(ArchiveImage* image, const char* nativePath, const char* keyString, std::string* why) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  ArchiveImageClose(image);
  // Without blocking: a pipe under the archive's name is refused at once.
  const int fd = files::OpenPlainFile(nativePath);
  files::Status st;
  if (fd < 0 || !files::StatOpen(fd, &st)) {
    *why = fd < 0 && errno != EINVAL ? std::string("cannot be opened: ") + strerror(errno) : "is not a plain file";
    if (fd >= 0) close(fd);
    return false;
  }
  image->fd = fd;
  image->fileSize = uint64_t(st.size);

  uint8_t raw[kHeaderSize];
  if (image->fileSize == 0) {
    *why = "is empty (0 bytes)";
    ArchiveImageClose(image);
    return false;
  }
  if (image->fileSize < kHeaderSize || !ReadAll(fd, 0, raw, sizeof raw)) {
    *why = "is truncated: " + std::to_string(image->fileSize) + " bytes, less than an archive's header";
    ArchiveImageClose(image);
    return false;
  }
  uint8_t header[kHeaderSize];
  DeriveKey(keyString, image->key);
  memcpy(header, raw, sizeof header);
  Crypt(image->key, 0, header, sizeof header);
  if (Get16(header + kHeaderMagic) != kMagic) {
    SecondKey(image->key);
    memcpy(header, raw, sizeof header);
    Crypt(image->key, 0, header, sizeof header);
  }
  image->version = Get16(header + kHeaderVersion);
  const uint32_t tableSize = Get32(header + kHeaderTableSize);
  image->dataStart = Get32(header + kHeaderDataStart);
  image->tableStart = Get32(header + kHeaderNameTableStart);
  image->entryTable = Get32(header + kHeaderEntryTableOffset);
  image->directoryTable = Get32(header + kHeaderDirectoryTableOffset);
  image->entrySize = EntrySizeForVersion(image->version);

  const bool valid = Get16(header + kHeaderMagic) == kMagic && image->version <= kMaxVersion &&
                     uint64_t(image->tableStart) + tableSize <= image->fileSize &&
                     image->dataStart <= image->fileSize && image->entryTable <= tableSize &&
                     image->directoryTable <= tableSize;
  if (!valid || !TableSizeBelievable(*image, tableSize)) {
    if (Get16(header + kHeaderMagic) != kMagic) {
      *why = "is not a data archive of this game (damaged, or packed with another key)";
    } else if (image->version > kMaxVersion) {
      *why = "was packed in a newer format (version " + std::to_string(image->version) + ")";
    } else if (uint64_t(image->tableStart) + tableSize > image->fileSize || image->dataStart > image->fileSize) {
      *why = "is truncated: its tables lie past its end (" + std::to_string(image->fileSize) + " bytes)";
    } else {
      *why = "is damaged: its header does not add up";
    }
    ArchiveImageClose(image);
    return false;
  }
  try {
    image->table.resize(tableSize);
  } catch (const std::bad_alloc&) {
    *why = "cannot be read: out of memory";
    ArchiveImageClose(image);
    return false;
  }
  if (!ArchiveReadFile(*image, image->tableStart, image->table.data(), tableSize)) {
    *why = std::string("cannot be read: ") + strerror(errno);
    ArchiveImageClose(image);
    return false;
  }
  return true;
}

bool ArchiveReadEntry(const ArchiveImage& image, uint32_t entryOffset, ArchiveEntryInfo* info) {
  const uint8_t* p = TableSpan(image, uint64_t(image.entryTable) + entryOffset, image.entrySize);
  if (!p) return false;
  info->entryOffset = entryOffset;
  info->attributes = Get32(p + kEntryAttributes);
  info->createdTime = Get64(p + kEntryCreatedTime);
  info->accessedTime = Get64(p + kEntryAccessedTime);
  info->writtenTime = Get64(p + kEntryWrittenTime);
  info->dataOffset = Get32(p + kEntryDataOffset);
  info->dataSize = Get32(p + kEntryDataSize);
  info->packedSize = image.version >= 2 ? Get32(p + kEntryPackedSize) : kStoredUncompressed;
  info->compressed = info->packedSize != kStoredUncompressed;
  return true;
}

namespace {

// The name record of an entry: its search form and where the stored name
// starts. Null when the record runs past the table.
struct NameRecord {
  uint16_t units;
  uint16_t parity;
  const uint8_t* form;
  uint64_t storedOffset;
};

bool ReadNameRecord(const ArchiveImage& image, uint32_t entryOffset, NameRecord* record) {
  const uint8_t* e = TableSpan(image, uint64_t(image.entryTable) + entryOffset, image.entrySize);
  if (!e) return false;
  const uint32_t nameOffset = Get32(e + kEntryNameOffset);
  const uint8_t* h = TableSpan(image, nameOffset, kNameHeaderSize);
  if (!h) return false;
  record->units = Get16(h);
  record->parity = Get16(h + 2);
  record->form = TableSpan(image, uint64_t(nameOffset) + kNameHeaderSize, uint64_t(record->units) * 4);
  record->storedOffset = uint64_t(nameOffset) + kNameHeaderSize + uint64_t(record->units) * 4;
  return record->form != nullptr;
}

// The entries of the directory record at `directoryOffset`: first entry
// offset and count, checked to lie inside the table.
bool ReadDirectory(const ArchiveImage& image, uint32_t directoryOffset, uint32_t* first, uint32_t* count,
                   uint32_t* parent) {
  const uint8_t* d = TableSpan(image, uint64_t(image.directoryTable) + directoryOffset, kDirectorySize);
  if (!d) return false;
  *parent = Get32(d + kDirectoryParent);
  *count = Get32(d + kDirectoryEntryCount);
  *first = Get32(d + kDirectoryFirstEntry);
  return TableSpan(image, uint64_t(image.entryTable) + *first, uint64_t(*count) * image.entrySize) != nullptr;
}

// Searches one directory for a name in search form. 1 found, 0 not, -1 damaged.
int SearchDirectory(const ArchiveImage& image, uint32_t directoryOffset, const uint8_t* form, size_t units,
                    uint16_t parity, bool wantDirectory, ArchiveEntryInfo* info) {
  uint32_t first, count, parent;
  if (!ReadDirectory(image, directoryOffset, &first, &count, &parent)) return -1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = uint32_t(first + uint64_t(i) * image.entrySize);
    ArchiveEntryInfo entry;
    NameRecord name;
    if (!ArchiveReadEntry(image, offset, &entry) || !ReadNameRecord(image, offset, &name)) return -1;
    if (entry.IsDirectory() != wantDirectory || name.units != units || name.parity != parity) continue;
    if (memcmp(name.form, form, units * 4) != 0) continue;
    *info = entry;
    return 1;
  }
  return 0;
}

inline bool IsSeparator(uint8_t b) { return b == '\\' || b == '/'; }

}  // namespace

bool ArchiveEntryName(const ArchiveImage& image, const ArchiveEntryInfo& info, std::string* name) {
  NameRecord record;
  if (!ReadNameRecord(image, info.entryOffset, &record)) return false;
  const uint8_t* start = TableSpan(image, record.storedOffset, 0);
  if (!start) return false;
  const size_t room = image.table.size() - size_t(record.storedOffset);
  const void* nul = memchr(start, 0, room);
  if (!nul) return false;
  name->assign(reinterpret_cast<const char*>(start), static_cast<const uint8_t*>(nul) - start);
  return true;
}

int ArchiveFindEntry(const ArchiveImage& image, uint32_t directoryOffset, const char* innerPath, size_t length,
                     ArchiveEntryInfo* info) {
  const auto* path = reinterpret_cast<const uint8_t*>(innerPath);
  uint32_t current = directoryOffset;
  std::vector<uint8_t> form;
  size_t pos = 0;
  for (;;) {
    // One component, up to the next separator that is not the second byte
    // of a two-byte character.
    size_t end = pos;
    while (end < length && !IsSeparator(path[end])) end += (IsLeadByte(path[end]) && end + 1 < length) ? 2 : 1;
    const bool last = end >= length;
    const size_t n = end - pos;

    if (!last && n == 0) {
      current = 0;  // a leading separator starts at the root
    } else if (!last && n == 1 && path[pos] == '.') {
      // stays
    } else if (!last && n == 2 && path[pos] == '.' && path[pos + 1] == '.') {
      uint32_t first, count, parent;
      if (!ReadDirectory(image, current, &first, &count, &parent)) return -1;
      if (parent == kNoParent) return 0;  // above the root: nothing there
      current = parent;
    } else {
      if (SearchFormSize(n) / 4 > 0xFFFF) return 0;
      form.resize(SearchFormSize(n));
      uint16_t parity;
      const size_t units = MakeSearchForm(path + pos, n, form.data(), &parity);
      ArchiveEntryInfo found;
      const int r = SearchDirectory(image, current, form.data(), units, parity, !last, &found);
      if (r <= 0) return r;
      if (last) {
        *info = found;
        return 1;
      }
      current = found.dataOffset;  // a directory's dataOffset is its directory record
    }
    pos = end + 1;
  }
}

bool ArchiveReadContents(const ArchiveImage& image, const ArchiveEntryInfo& info, std::vector<uint8_t>* contents) {
  if (info.IsDirectory()) return false;
  const uint64_t at = uint64_t(image.dataStart) + info.dataOffset;
  try {
    if (!info.compressed) {
      if (at > image.fileSize || info.dataSize > image.fileSize - at) return false;
      contents->resize(info.dataSize);
      return ArchiveReadFile(image, at, contents->data(), info.dataSize);
    }
    // A block can only be so much smaller than what it decodes to; a size
    // claim beyond that is refused before anything is allocated.
    if (info.packedSize < kBlockHeaderSize || at > image.fileSize || info.packedSize > image.fileSize - at ||
        info.dataSize > uint64_t(info.packedSize - kBlockHeaderSize) * kMaxExpansion)
      return false;
    // Read in full before it is looked at: not zero-filled first.
    const std::unique_ptr<uint8_t[]> block(new uint8_t[info.packedSize]);
    if (!ArchiveReadFile(image, at, block.get(), info.packedSize)) return false;
    // What the stream can really produce decides before the output is made.
    if (ArchiveBlockStreamSize(block.get(), info.packedSize) != int64_t(info.dataSize)) return false;
    contents->resize(info.dataSize);
    return ArchiveDecodeBlock(block.get(), info.packedSize, contents->data(), contents->size());
  } catch (const std::bad_alloc&) {
    contents->clear();
    return false;
  }
}

namespace {

// A stored name a listing can show and an extraction can write: not empty,
// not "." or "..", and no separator outside a two-byte character.
bool UsableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsLeadByte(uint8_t(name[i])) && i + 1 < name.size())
      ++i;
    else if (IsSeparator(uint8_t(name[i])))
      return false;
  }
  return true;
}

struct WalkState {
  std::unordered_set<uint32_t> seen;  // directory records visited
  uint64_t budget;                    // entries a sound table can hold
  bool stop = false;
};

bool WalkDirectory(const ArchiveImage& image, uint32_t directoryOffset, const std::string& prefix, int depth,
                   WalkState* state,
                   const std::function<bool(const std::string&, const ArchiveEntryInfo&)>& visit) {
  if (depth > kMaxDepth || !state->seen.insert(directoryOffset).second) return false;
  uint32_t first, count, parent;
  if (!ReadDirectory(image, directoryOffset, &first, &count, &parent)) return false;
  // Directories that share entries would make the walk visit more entries
  // than the table holds.
  if (count > state->budget) return false;
  state->budget -= count;
  for (uint32_t i = 0; i < count && !state->stop; ++i) {
    ArchiveEntryInfo entry;
    std::string name;
    if (!ArchiveReadEntry(image, uint32_t(first + uint64_t(i) * image.entrySize), &entry) ||
        !ArchiveEntryName(image, entry, &name))
      return false;
    if (!UsableName(name)) return false;
    const std::string path = prefix.empty() ? name : prefix + "\\" + name;
    if (!visit(path, entry)) {
      state->stop = true;
      return true;
    }
    if (entry.IsDirectory() && !WalkDirectory(image, entry.dataOffset, path, depth + 1, state, visit))
      return false;
  }
  return true;
}

}  // namespace

bool ArchiveWalk(const ArchiveImage& image,
                 const std::function<bool(const std::string& path, const ArchiveEntryInfo& info)>& visit) {
  WalkState state;
  state.budget = image.table.size() / image.entrySize;
  return WalkDirectory(image, 0, std::string(), 0, &state, visit);
}

// The archive layer of the kit's data files: which archive covers a data
// path, the table of open archives and the settings the game makes.
//
// Data paths are CP932, relative to the archive root (the game's directory).
// A path is made canonical (separators, ".", "..", upper-cased ASCII); then
// each directory component in turn is tried as an archive file named after
// it, "KUVA" + "." + extension, beside that directory. The first archive
// that opens covers the path, and the rest of the path is looked up inside
// it. The last archive found is remembered and used again, without touching
// the disk, for every path below its directory.
//
// Archives are only looked for at and below the root: a path that climbs out
// of it with "..", or an absolute path, is left to the plain files.
//
// Entries are read whole when they are opened (the data-file layer serves
// them from memory), so an archive is referenced only while an entry is read
// from it; afterwards it stays open, unreferenced, until its slot is needed.
#include "platform/archive/archive.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/archive/files.h"
#include "platform/archive/reader.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

using namespace archive;

namespace {

constexpr int kMaxArchives = 512;
constexpr size_t kMaxExtension = 63;
constexpr char kDefaultExtension[] = "PSF";

struct OpenArchive {
  ArchiveImage image;
  std::string fullName;      // native path of the archive file
  std::string directoryKey;  // canonical path of the directory it stands for
  int refCount = 0;
  uint32_t currentDirectory = 0;  // directory record lookups start from
};

struct ArchiveLayer {
  char extension[kMaxExtension + 1] = "PSF";
  bool hasKey = false;
  char key[kKeySize + 1] = {};
  bool enabled = false;
  std::string root;
  std::unique_ptr<OpenArchive> slots[kMaxArchives];
  int last = -1;  // slot of the archive found by the last lookup
};

ArchiveLayer& Layer() {
  static ArchiveLayer layer;
  return layer;
}

// ---- paths ------------------------------------------------------------------

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A data path relative to the root, split into components ("." and ".."
// resolved; empty components kept: they stop the archive search).
struct CanonicalPath {
  std::string base;                // absolute native root, no trailing '/'
  std::vector<std::string> parts;  // CP932, as written
};

bool IsAbsolute(const std::string& path) {
#ifdef _WIN32
  // "C:/" or "C:\\": a drive's root.
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return true;
#endif
  return !path.empty() && path[0] == '/';
}

std::string AbsoluteRoot(const std::string& root) {
  std::string base;
  if (!IsAbsolute(root)) {
    base = files::CurrentFolder();
    if (base.empty()) return std::string();
    if (!root.empty()) base += "/" + root;
  } else {
    base = root;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base;
}

bool Canonicalise(const char* path, const std::string& root, CanonicalPath* out) {
  const size_t length = strlen(path);
  if (length == 0 || IsSeparator(path[0])) return false;
  if (length >= 2 && path[1] == ':') return false;  // a drive
  out->base = AbsoluteRoot(root);
  if (out->base.empty()) return false;
  return paths::Split(path, paths::Dots::kResolved, &out->parts) && !out->parts.empty();
}

// The comparison key of the first `count` components: the root, then the
// components upper-cased, joined by '\'.
std::string PathKey(const CanonicalPath& path, size_t count) {
  std::string key = path.base;
  for (size_t i = 0; i < count; ++i) {
    key += '\\';
    key += paths::Upper(path.parts[i], paths::Bytes::kCp932);
  }
  return key;
}

// ---- the table of open archives --------------------------------------------

void CloseSlot(ArchiveLayer& layer, int slot) {
  ArchiveImageClose(&layer.slots[slot]->image);
  layer.slots[slot].reset();
  if (layer.last == slot) layer.last = -1;
}

// Opens (or references again) the archive file `fullName`. Returns its slot
// with one more reference, or -1 when it is no valid archive or the table is
// full of referenced archives.
int OpenArchiveFile(ArchiveLayer& layer, const std::string& fullName, const std::string& directoryKey) {
  int used = 0;
  for (int i = 0; i < kMaxArchives; ++i) {
    if (!layer.slots[i]) continue;
    ++used;
    if (layer.slots[i]->fullName == fullName) {
      ++layer.slots[i]->refCount;
      return i;
    }
  }
  if (used == kMaxArchives) {
    for (int i = 0; i < kMaxArchives; ++i)
      if (layer.slots[i]->refCount == 0) CloseSlot(layer, i);
  }
  int free = -1;
  for (int i = 0; i < kMaxArchives && free < 0; ++i)
    if (!layer.slots[i]) free = i;
  if (free < 0) return -1;

  auto archive = std::make_unique<OpenArchive>();
  if (!ArchiveImageOpen(&archive->image, fullName.c_str(), layer.hasKey ? layer.key : nullptr)) return -1;
  archive->fullName = fullName;
  archive->directoryKey = directoryKey;
  archive->refCount = 1;
  layer.slots[free] = std::move(archive);
  return free;
}

// The archive that covers `path`, referenced once more, and the inner path
// within it; -1 when none does.
int FindArchive(ArchiveLayer& layer, const CanonicalPath& path, std::string* inner) {
  const std::string fullKey = PathKey(path, path.parts.size());
  if (layer.last >= 0) {
    OpenArchive& a = *layer.slots[layer.last];
    const std::string& dir = a.directoryKey;
    if (fullKey.size() > dir.size() + 1 && fullKey.compare(0, dir.size(), dir) == 0 &&
        fullKey[dir.size()] == '\\') {
      ++a.refCount;
      inner->assign(fullKey, dir.size() + 1, std::string::npos);
      return layer.last;
    }
  }
  std::vector<std::string> native;
  for (size_t i = 0; i + 1 < path.parts.size(); ++i) {
    if (path.parts[i].empty()) return -1;
    std::string name;
    if (!ArchiveNameToUtf8(path.parts[i], &name)) return -1;
    native.push_back(name);
    std::vector<std::string> candidate = native;
    candidate.back() += ".";
    candidate.back() += layer.extension;
    const std::string fullName = paths::Resolve(path.base, candidate);
    if (fullName.empty()) continue;
    const int slot = OpenArchiveFile(layer, fullName, PathKey(path, i + 1));
    if (slot < 0) continue;
    inner->clear();
    for (size_t j = i + 1; j < path.parts.size(); ++j) {
      if (j > i + 1) *inner += '\\';
      *inner += path.parts[j];
    }
    layer.last = slot;
    return slot;
  }
  return -1;
}

}  // namespace

void ArchiveSetExtension(const char* extension) {
  ArchiveLayer& layer = Layer();
  const size_t length = extension ? strlen(extension) : 0;
  const char* chosen = (length == 0 || length > kMaxExtension) ? kDefaultExtension : extension;
  snprintf(layer.extension, sizeof layer.extension, "%s", chosen);
}

void ArchiveSetKey(const char* key) {
  ArchiveLayer& layer = Layer();
  // An empty key string counts as no key.
  layer.hasKey = key != nullptr && key[0] != 0;
  memset(layer.key, 0, sizeof layer.key);
  if (layer.hasKey) strncpy(layer.key, key, kKeySize);
}

void ArchiveSetEnabled(int enabled) { Layer().enabled = enabled != 0; }

void ArchiveSetRoot(const char* directory) { Layer().root = directory ? directory : ""; }

int ArchiveOpenEntry(const char* path, std::vector<uint8_t>* contents, uint64_t maxBytes) {
  ArchiveLayer& layer = Layer();
  if (!layer.enabled || !path || !contents) return 0;
  try {
    CanonicalPath canonical;
    if (!Canonicalise(path, layer.root, &canonical)) return 0;
    std::string inner;
    const int slot = FindArchive(layer, canonical, &inner);
    if (slot < 0) return 0;
    // The reference is held while the entry is read, and dropped however
    // the read ends.
    struct Reference {
      OpenArchive& archive;
      ~Reference() { --archive.refCount; }
    } reference{*layer.slots[slot]};
    const OpenArchive& archive = reference.archive;
    ArchiveEntryInfo info;
    const bool ok = ArchiveFindEntry(archive.image, archive.currentDirectory, inner.data(), inner.size(), &info) == 1 &&
                    info.dataSize <= maxBytes && ArchiveReadContents(archive.image, info, contents);
    return ok ? 1 : -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int ArchiveOpenCount() {
  int count = 0;
  for (const auto& slot : Layer().slots) count += slot ? 1 : 0;
  return count;
}

void ArchiveCloseAll() {
  ArchiveLayer& layer = Layer();
  for (int i = 0; i < kMaxArchives; ++i)
    if (layer.slots[i]) CloseSlot(layer, i);
  layer.last = -1;
}

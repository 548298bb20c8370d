/*
 * Builds a whole archive file in memory from a tree of ArchiveNode values. ArchiveWrite walks the
 * tree breadth first and checks names as it goes. File bytes go to a data area while the name,
 * entry and directory tables grow side by side. It then places the header, the data and the three
 * tables in one buffer and encrypts all of it. ArchiveFileTime turns Unix times into the nodes'
 * time values.
 */
#include "platform/archive/writer.h"

#include <cstring>

#include "platform/archive/codec.h"
#include "platform/archive/format.h"

using namespace archive;

// Shifts to the file-time epoch and scales to 100 ns units: seconds 1 with nanoseconds 250 gives
// (1 + 11644473600) * 10000000 + 2 = 116444736010000002, dropping nanoseconds below 100.
uint64_t ArchiveFileTime(int64_t seconds, int64_t nanoseconds) {
  constexpr int64_t kEpochDifference = 11644473600;  // 1601-01-01 to 1970-01-01, in seconds
  return uint64_t((seconds + kEpochDifference) * 10000000 + nanoseconds / 100);
}

namespace {

constexpr uint64_t kMaxOffset = 0xFFFFFFFFu;
// Larger files are stored as they are: the matcher indexes with 32-bit
// positions, and nothing in the game's data comes near.
constexpr size_t kMaxCompressedInput = size_t(1) << 30;

struct Names {
  std::vector<uint8_t> table;

  // Appends a name record; returns its offset.
  uint32_t Add(const std::string& name) {
    // A record is a kNameHeaderSize header (the search form's unit count, then its parity), then
    // the search form padded to SearchFormSize, then the stored name and a terminating zero.
    const uint32_t offset = uint32_t(table.size());
    const size_t formSize = SearchFormSize(name.size());
    table.resize(table.size() + kNameHeaderSize + formSize + name.size() + 1);
    uint8_t* p = table.data() + offset;
    uint16_t parity;
    const size_t units =
        MakeSearchForm(reinterpret_cast<const uint8_t*>(name.data()), name.size(), p + kNameHeaderSize, &parity);
    Put16(p, uint16_t(units));
    Put16(p + 2, parity);
    memcpy(p + kNameHeaderSize + formSize, name.data(), name.size());
    p[kNameHeaderSize + formSize + name.size()] = 0;
    return offset;
  }
};

bool CheckName(const ArchiveNode& node, std::string* error) {
  const std::string& n = node.name;
  if (n.empty() || n == "." || n == ".." || n.size() > kMaxNameLength) {
    *error = "unusable name \"" + n + "\"";
    return false;
  }
  for (size_t i = 0; i < n.size(); ++i) {
    const uint8_t b = uint8_t(n[i]);
    // The byte after a CP932 lead byte is its trail and is skipped, so a trail byte equal to '\'
    // is not taken for a separator; a lead byte in the last position is checked as a single byte.
    if (IsLeadByte(b) && i + 1 < n.size()) {
      ++i;
    } else if (b == '\\' || b == '/' || b == 0) {
      *error = "name \"" + n + "\" holds a separator";
      return false;
    }
  }
  return true;
}

// Two names that have the same search form would make the second unreachable.
bool CheckUnique(const ArchiveNode& dir, std::string* error) {
  // Compares every pair of search forms; only the form bytes count, not the parity.
  std::vector<std::vector<uint8_t>> forms;
  for (const ArchiveNode& child : dir.children) {
    std::vector<uint8_t> form(SearchFormSize(child.name.size()));
    uint16_t parity;
    MakeSearchForm(reinterpret_cast<const uint8_t*>(child.name.data()), child.name.size(), form.data(), &parity);
    for (const auto& other : forms) {
      if (other == form) {
        *error = "two names in one directory differ only in case: \"" + child.name + "\"";
        return false;
      }
    }
    forms.push_back(std::move(form));
  }
  return true;
}

size_t CountFiles(const ArchiveNode& node) {
  if (!node.directory) return 1;
  size_t n = 0;
  for (const ArchiveNode& c : node.children) n += CountFiles(c);
  return n;
}

}  // namespace

bool ArchiveWrite(const ArchiveNode& root, const ArchiveWriteOptions& options, std::vector<uint8_t>* out,
                  std::string* error) {
  if (options.version > kMaxVersion) {
    *error = "unknown archive version";
    return false;
  }
  const size_t entrySize = EntrySizeForVersion(options.version);
  // Compression needs version 2 or later; below that every entry is stored as it is, whatever
  // options.store says.
  const bool mayCompress = !options.store && options.version >= 2;
  const size_t totalFiles = CountFiles(root);
  size_t filesDone = 0;

  std::vector<uint8_t> data;   // the data area
  std::vector<uint8_t> entries;
  std::vector<uint8_t> directories;
  Names names;

  // Returns the record's offset in the entry table. For a directory, dataOffset holds its
  // directory record; the packed size is written only into full-size entries.
  auto addEntry = [&](const ArchiveNode& node, uint32_t dataOffset, uint32_t dataSize, uint32_t packedSize) {
    const size_t at = entries.size();
    entries.resize(at + entrySize);
    uint8_t* e = entries.data() + at;
    Put32(e + kEntryNameOffset, names.Add(&node == &root ? std::string() : node.name));
    Put32(e + kEntryAttributes, node.directory ? kAttributeDirectory : 0);
    Put64(e + kEntryCreatedTime, node.createdTime);
    Put64(e + kEntryAccessedTime, node.accessedTime);
    Put64(e + kEntryWrittenTime, node.writtenTime);
    Put32(e + kEntryDataOffset, dataOffset);
    Put32(e + kEntryDataSize, dataSize);
    if (entrySize == kEntrySize) Put32(e + kEntryPackedSize, packedSize);
    return uint32_t(at);
  };
  auto addDirectory = [&](uint32_t self, uint32_t parent) {
    const size_t at = directories.size();
    directories.resize(at + kDirectorySize);
    Put32(directories.data() + at + kDirectorySelfEntry, self);
    Put32(directories.data() + at + kDirectoryParent, parent);
    return uint32_t(at);
  };

  // Breadth first: each directory's entries lie side by side, and its
  // subdirectories get their records before anything below them is stored.
  struct Pending {
    const ArchiveNode* node;
    uint32_t record;
  };
  std::vector<Pending> queue;
  // The root's entry is added before any directory record exists, so its dataOffset 0 is exactly
  // where addDirectory places the root record next.
  const uint32_t rootEntry = addEntry(root, 0, 0, kStoredUncompressed);
  queue.push_back({&root, addDirectory(rootEntry, kNoParent)});
  for (size_t q = 0; q < queue.size(); ++q) {
    const ArchiveNode& dir = *queue[q].node;
    const uint32_t record = queue[q].record;
    if (!CheckUnique(dir, error)) return false;
    // Count and first entry are set before the children are appended, so the children's entries
    // follow contiguously from entries.size() as it is here.
    Put32(directories.data() + record + kDirectoryEntryCount, uint32_t(dir.children.size()));
    Put32(directories.data() + record + kDirectoryFirstEntry, uint32_t(entries.size()));
    for (const ArchiveNode& child : dir.children) {
      if (!CheckName(child, error)) return false;
      if (child.directory) {
        // self is the offset addEntry is about to give this child; its directory record is made
        // first so the entry can point to it, and the record's count and first entry are filled in
        // when it is dequeued.
        const uint32_t self = uint32_t(entries.size());
        const uint32_t childRecord = addDirectory(self, record);
        addEntry(child, childRecord, 0, kStoredUncompressed);
        queue.push_back({&child, childRecord});
        continue;
      }
      const std::vector<uint8_t>& bytes = child.contents;
      if (bytes.size() > kMaxOffset || data.size() > kMaxOffset) {
        *error = "\"" + child.name + "\" does not fit the archive's 32-bit offsets";
        return false;
      }
      const uint32_t dataOffset = uint32_t(data.size());
      uint32_t packedSize = kStoredUncompressed;
      // Empty files and files over kMaxCompressedInput are never compressed; an encoded block is
      // kept only when strictly smaller, so 1000 bytes encoding to 1000 stay stored, while
      // encoding to 640 gives packedSize 640.
      if (mayCompress && !bytes.empty() && bytes.size() <= kMaxCompressedInput) {
        std::vector<uint8_t> block = ArchiveEncodeBlock(bytes.data(), bytes.size());
        if (block.size() < bytes.size()) {
          packedSize = uint32_t(block.size());
          data.insert(data.end(), block.begin(), block.end());
        }
      }
      if (packedSize == kStoredUncompressed) data.insert(data.end(), bytes.begin(), bytes.end());
      addEntry(child, dataOffset, uint32_t(bytes.size()), packedSize);
      ++filesDone;
      if (options.progress) options.progress(filesDone, totalFiles, child.name);
    }
  }

  // Header, then the data area at kHeaderSize, then names, entries and directories as one table
  // block: 300 bytes of names and 480 of entries give entry table 300 and directory table 780.
  const uint64_t dataStart = kHeaderSize;
  const uint64_t tableStart = dataStart + data.size();
  const uint64_t tableSize = names.table.size() + entries.size() + directories.size();
  if (tableStart + tableSize > kMaxOffset) {
    *error = "the archive would pass 4 GiB, which the format cannot address";
    return false;
  }
  if (tableSize > kMaxTableSize) {
    *error = "the archive's table of names would pass " + std::to_string(kMaxTableSize >> 20) +
             " MiB, more than the game reads: too many files";
    return false;
  }
  out->clear();
  out->resize(tableStart + tableSize);
  uint8_t* h = out->data();
  Put16(h + kHeaderMagic, kMagic);
  Put16(h + kHeaderVersion, options.version);
  Put32(h + kHeaderTableSize, uint32_t(tableSize));
  Put32(h + kHeaderDataStart, uint32_t(dataStart));
  Put32(h + kHeaderNameTableStart, uint32_t(tableStart));
  Put32(h + kHeaderEntryTableOffset, uint32_t(names.table.size()));
  Put32(h + kHeaderDirectoryTableOffset, uint32_t(names.table.size() + entries.size()));
  if (!data.empty()) memcpy(h + dataStart, data.data(), data.size());
  uint8_t* t = h + tableStart;
  memcpy(t, names.table.data(), names.table.size());
  memcpy(t + names.table.size(), entries.data(), entries.size());
  memcpy(t + names.table.size() + entries.size(), directories.data(), directories.size());

  // The whole buffer, header included, is run through Crypt from position 0 once it is complete;
  // plain output uses the second fixed key instead of one derived from options.key.
  uint8_t key[kKeySize];
  if (options.plain)
    SecondKey(key);
  else
    DeriveKey(options.key, key);
  Crypt(key, 0, out->data(), out->size());
  return true;
}

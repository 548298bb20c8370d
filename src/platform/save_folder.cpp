#include "platform/save_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/base/files.h"

namespace save_folder {

const char* const kLockFileName = "SAVE.SYS.lock";

namespace {

// The lock files this process holds (device and inode), each open for good:
// the lock goes when the process ends.
std::vector<std::pair<uint64_t, uint64_t>> held;

std::string Join(const std::string& dir, const char* name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Where a write really goes: `path`, or the end of its chain of links, so a
// linked file is written through the link and stays a link. False for a
// chain that does not end.
bool ResolveLinks(const std::string& start, std::string* path) {
  *path = start;
  for (int hops = 0; hops < 40; ++hops) {
    files::Status st;
    if (!files::StatLink(*path, &st) || !st.IsLink()) return true;
    std::string target;
    if (!files::ReadLink(*path, &target) || target.empty()) return false;
    const size_t slash = path->find_last_of('/');
    if (target[0] == '/' || slash == std::string::npos) {
      *path = target;
    } else {
      *path = path->substr(0, slash + 1) + target;
    }
  }
  return false;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const int64_t n = files::WriteAt(fd, bytes + done, size - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The folder a file lies in, flushed so a rename inside it is on the disk.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = files::OpenFolder(folder);
  if (fd < 0) return;
  files::Sync(fd);
  close(fd);
}

// The fallback for a folder where no new file may be made: the bytes go
// straight into the existing file.
bool WriteInPlace(const std::string& path, const uint8_t* bytes, size_t size) {
  const int fd = files::Open(path, files::kWrite | files::kCreate | files::kNoFollow | files::kNoWait, 0666);
  if (fd < 0) return false;
  files::Status st;
  bool ok = files::StatOpen(fd, &st) && st.IsFile() && WriteAll(fd, bytes, size) && files::Resize(fd, size) &&
            files::Sync(fd);
  ok = close(fd) == 0 && ok;
  return ok;
}

// The part of a temporary file's name after the file's own: ".tmp-" and 16
// hexadecimal digits drawn from the system's random source, so no name can
// be guessed and planted ahead.
constexpr const char kTemporaryMark[] = ".tmp-";

std::string RandomSuffix() {
  static std::random_device source;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(source()), static_cast<unsigned>(source()));
  return text;
}

// A temporary file beside `path` under a name of this process's own, made
// afresh: O_EXCL refuses any file or link already under the name, whoever
// left it, and another name is drawn. -1 with errno set when none could be
// made.
int CreateTemporary(const std::string& path, unsigned mode, std::string* temp) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    *temp = path + kTemporaryMark + RandomSuffix();
    const int fd = files::Open(*temp, files::kWrite | files::kCreate | files::kExclusive | files::kNoFollow, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Temporary files a save killed part-way left in the folder `dir` (plain
// files or links named after SAVE.SYS or its backup and kTemporaryMark):
// removed once this process holds the folder, when no other copy can be
// writing one.
void RemoveStaleTemporaries(const std::string& dir) {
  std::vector<std::string> names;
  if (!files::ListFolder(dir, &names)) return;
  std::vector<std::string> stale;
  const std::string prefixes[] = {std::string("SAVE.SYS") + kTemporaryMark, std::string("SAVE.SYS.bak") + kTemporaryMark};
  for (const std::string& name : names) {
    for (const std::string& prefix : prefixes) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string path = Join(dir, name.c_str());
      files::Status st;
      if (files::StatLink(path, &st) && (st.IsFile() || st.IsLink())) stale.push_back(path);
    }
  }
  for (const std::string& path : stale) files::Remove(path);
}

// The folder itself is locked too, so a lock file deleted while a copy
// plays lets no second copy in. Taken before the lock file; true when the
// folder is this process's or cannot be locked at all (the lock file then
// decides: on Windows, where no folder opens as a file), false when another
// copy holds it.
std::vector<std::pair<uint64_t, uint64_t>> heldFolders;

bool LockFolder(const std::string& dir) {
  const int fd = files::OpenFolder(dir.empty() ? "." : dir);
  if (fd < 0) return true;
  files::Status st;
  if (!files::StatOpen(fd, &st)) {
    close(fd);
    return true;
  }
  for (const auto& [device, inode] : heldFolders) {
    if (device == st.device && inode == st.inode) {
      close(fd);
      return true;
    }
  }
  if (!files::Lock(fd)) {
    const bool taken = errno == EWOULDBLOCK;
    close(fd);
    return !taken;
  }
  heldFolders.emplace_back(st.device, st.inode);  // fd stays open until the process ends
  return true;
}

}  // namespace

Claim ClaimSaveFolder(const std::string& dir, std::string* why) {
  const std::string path = Join(dir, kLockFileName);
  // Without blocking and without following a link: a pipe or a link planted
  // under the name must neither stall the start nor lock another file.
  int fd = files::Open(path, files::kRead | files::kWrite | files::kCreate | files::kNoFollow | files::kNoWait, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A folder the player may not write: a lock file already there still
    // takes a lock when opened for reading; without one, nothing can be
    // written into the folder by anyone, so there is nothing to guard.
    fd = files::Open(path, files::kRead | files::kNoFollow | files::kNoWait);
    if (fd < 0 && errno == ENOENT) return Claim::kUnlocked;
  }
  if (fd < 0) {
    *why = Reason("cannot open the lock file " + path);
    return Claim::kFailed;
  }
  files::Status st;
  if (!files::StatOpen(fd, &st) || !st.IsFile()) {
    close(fd);
    *why = "the lock file " + path + " is not a plain file";
    return Claim::kFailed;
  }
  for (const auto& [device, inode] : held) {
    if (device == st.device && inode == st.inode) {
      close(fd);
      return Claim::kOwned;
    }
  }
  if (!LockFolder(dir)) {
    close(fd);
    return Claim::kTaken;
  }
  if (!files::Lock(fd)) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Claim::kTaken;
    errno = error;
    *why = Reason("cannot lock " + path);
    return Claim::kFailed;
  }
  held.emplace_back(st.device, st.inode);  // fd stays open until the process ends
  RemoveStaleTemporaries(dir);
  return Claim::kOwned;
}

std::string FolderTakenMessage(const std::string& dir) {
  return "Orbelle is already running with the save folder " + dir +
         ".\nClose the other copy first: two copies on one save folder would overwrite each "
         "other's saves.";
}

ReadResult ReadSmallFile(const std::string& path, size_t maxBytes, std::string* bytes, bool followLinks) {
  bytes->clear();
  const int fd = files::OpenPlainFile(path, followLinks);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kUnreadable;
  bool ok = true;
  const size_t want = maxBytes + 1;
  bytes->resize(want);
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fd, bytes->data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes->resize(ok ? got : 0);
  close(fd);
  return ok ? ReadResult::kRead : ReadResult::kUnreadable;
}

WriteResult ReplaceFile(const std::string& target, const void* data, size_t size, std::string* why,
                        bool followLinks) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string path;
  if (!followLinks) {
    path = target;
  } else if (!ResolveLinks(target, &path)) {
    *why = target + " is a chain of links that does not end";
    return WriteResult::kFailed;
  }
  unsigned mode = 0666;
  bool existed = false;
  files::Status st;
  const bool found = followLinks ? files::Stat(path, &st) : files::StatLink(path, &st);
  if (found && st.IsLink()) {
    // A link left under the name of a file whose links are not followed: the
    // new file replaces the link, nothing is written through it.
  } else if (found) {
    existed = true;
    if (!st.IsFile() || (st.permissions & 0222) == 0 || !files::CanWrite(path)) {
      *why = path + " is not a plain file that may be written";
      return WriteResult::kKept;
    }
    mode = st.permissions;
  } else if (errno != ENOENT) {
    *why = Reason(path);
    return WriteResult::kFailed;
  }

  std::string temp;
  const int fd = CreateTemporary(path, mode, &temp);
  if (fd < 0) {
    if ((errno == EACCES || errno == EPERM) && WriteInPlace(path, bytes, size)) return WriteResult::kWritten;
    *why = Reason("cannot create a file beside " + path);
    return WriteResult::kFailed;
  }
  if (existed) files::SetPermissions(fd, mode);  // the same permissions as the file it replaces
  bool ok = WriteAll(fd, bytes, size) && files::Sync(fd);
  ok = close(fd) == 0 && ok;
  if (ok) ok = files::Rename(temp, path);
  if (!ok) {
    *why = Reason("cannot write " + path);
    files::Remove(temp);
    return WriteResult::kFailed;
  }
  SyncFolderOf(path);
  return WriteResult::kWritten;
}

WriteResult WriteNewFile(const std::string& path, const void* data, size_t size) {
  const int fd = files::Open(path, files::kWrite | files::kCreate | files::kExclusive | files::kNoFollow, 0644);
  if (fd < 0) return errno == EEXIST ? WriteResult::kKept : WriteResult::kFailed;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) && files::Sync(fd);
  ok = close(fd) == 0 && ok;
  if (!ok) {
    files::Remove(path);
    return WriteResult::kFailed;
  }
  SyncFolderOf(path);
  return WriteResult::kWritten;
}

}  // namespace save_folder

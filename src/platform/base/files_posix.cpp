// The file calls of files.h on Linux and in the browser: the POSIX calls,
// UTF-8 names as they are.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/base/files.h"

namespace files {
namespace {

// Copies a stat record into a portable Status. It starts from a default Status, so fields with no
// stat counterpart keep their defaults.
void Fill(const struct stat& st, Status* out) {
  *out = Status{};
  // S_ISLNK can match only for a record from lstat (StatLink). stat and fstat follow links, so
  // Stat and StatOpen never report kLink.
  out->kind = S_ISREG(st.st_mode)   ? Kind::kFile
              : S_ISDIR(st.st_mode) ? Kind::kFolder
              : S_ISLNK(st.st_mode) ? Kind::kLink
              : S_ISFIFO(st.st_mode) ? Kind::kPipe
                                    : Kind::kOther;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  // Masking with 07777 keeps the permission bits together with setuid, setgid and sticky, and
  // drops the file-type bits: a mode of 0100644 gives 0644.
  out->permissions = static_cast<unsigned>(st.st_mode & 07777);
  out->size = static_cast<int64_t>(st.st_size);
  out->modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  out->modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
}

}  // namespace

bool Stat(const std::string& path, Status* out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  Fill(st, out);
  return true;
}

bool StatLink(const std::string& path, Status* out) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  Fill(st, out);
  return true;
}

bool StatOpen(int fd, Status* out) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  Fill(st, out);
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// access checks with the real user and group IDs. CanWrite's faccessat with AT_EACCESS checks with
// the effective ones instead.
bool CanRead(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

bool CanWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

int Open(const std::string& path, unsigned how, unsigned permissions) {
  // kWrite alone gives O_WRONLY. Every other combination without kWrite, including neither flag,
  // opens read-only.
  int flags = (how & kRead) && (how & kWrite) ? O_RDWR : (how & kWrite) ? O_WRONLY : O_RDONLY;
  if (how & kCreate) flags |= O_CREAT;
  if (how & kExclusive) flags |= O_EXCL;
  if (how & kNoFollow) flags |= O_NOFOLLOW;
  if (how & kNoWait) flags |= O_NONBLOCK;
  // O_CLOEXEC keeps the descriptor out of programs started with exec. permissions counts only when
  // O_CREAT makes the file, and the process umask still applies to it.
  return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(permissions));
}

int OpenPlainFile(const std::string& path, bool followLinks) {
  // O_NONBLOCK lets the open return at once on a FIFO with no writer instead of waiting; the type
  // check below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return -1;
  struct stat st;
  // F_SETFL with 0 turns O_NONBLOCK off again, so later reads block as usual. On any failure here
  // the descriptor is closed and EINVAL is reported, so a folder, pipe or device is refused the
  // same way.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::FILE* OpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

const char* NullDevice() { return "/dev/null"; }

int64_t ReadAt(int fd, void* buffer, size_t size, uint64_t offset) {
  return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

int64_t WriteAt(int fd, const void* buffer, size_t size, uint64_t offset) {
  return ::pwrite(fd, buffer, size, static_cast<off_t>(offset));
}

bool Sync(int fd) { return ::fsync(fd) == 0; }

bool Resize(int fd, uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool SetPermissions(int fd, unsigned permissions) { return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0; }

bool Lock(int fd) {
  int locked;
  do {
    // LOCK_NB makes a lock that is already held fail at once with EWOULDBLOCK instead of waiting.
    // Only an interrupted call (EINTR) is tried again.
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// The copy takes the lowest free descriptor of 3 or above, so it never lands on stdin, stdout or
// stderr, and it is closed on exec.
int Duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeFolder(const std::string& path, unsigned permissions) {
  return ::mkdir(path.c_str(), static_cast<mode_t>(permissions)) == 0;
}

bool RemoveFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

std::string MakeTemporaryFolder(const std::string& prefix) {
  std::string pattern = prefix + "XXXXXX";
  // mkdtemp fills in the six X of pattern in place and creates the folder with mode 0700. On
  // failure "" is returned and errno says why.
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  // An empty path lists the working directory.
  DIR* d = ::opendir(path.empty() ? "." : path.c_str());
  if (!d) return false;
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names->push_back(e->d_name);
  }
  ::closedir(d);
  // readdir gives no set order. Sorting by bytes makes the list the same on every run, which
  // paths::Find relies on when it picks among names that differ only in case.
  std::sort(names->begin(), names->end());
  return true;
}

bool ReadLink(const std::string& path, std::string* target) {
  char buffer[4096];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) return false;
  // readlink adds no terminating zero, so exactly the n bytes it reports are copied.
  target->assign(buffer, static_cast<size_t>(n));
  return true;
}

bool ChangeFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string CurrentFolder() {
  std::vector<char> buffer(4 * 32768);  // room for any name, long ones too
  // When the name does not fit, getcwd fails and "" is returned.
  return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

std::string ProgramFolder() {
  std::string exe;
  if (!ReadLink("/proc/self/exe", &exe)) return "";
  const size_t slash = exe.rfind('/');
  // "/usr/bin/game" gives "/usr/bin". "/game" gives "/" rather than "", because a slash at index 0
  // keeps one byte. A name with no slash gives "".
  return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

std::string EnvironmentValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// POSIX names already use '/', so the path comes back unchanged.
std::string ForwardSlashes(const std::string& path) { return path; }

void KeepGoingPastSizeLimit() {
#ifdef SIGXFSZ
  // A write beyond the process's file size limit raises SIGXFSZ, which by default ends the
  // process. With the signal ignored, the write fails with EFBIG instead.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// On POSIX std::filesystem::path keeps the bytes it is given, so a UTF-8 name passes through
// unchanged.
std::filesystem::path FsPath(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string Utf8Name(const std::filesystem::path& path) { return path.generic_string(); }

}  // namespace files

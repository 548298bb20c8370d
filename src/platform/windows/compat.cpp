// The calls of compat.h on Windows' wide-character functions.
#ifdef _WIN32

#include "platform/windows/compat.h"
#include "sys/file.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace windows_text {

// A first call with no output buffer measures the UTF-16 length, and a second converts into a
// string of exactly that size; an empty input returns at once without calling Windows.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The same two calls in the other direction: one measures the UTF-8 length, one converts.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string ForwardSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Asks for the running program's full path in a buffer of 32768 wide characters, keeps the n
// written, and cuts at the last slash: "C:\Games\game.exe" gives "C:/Games", and a name with no
// slash gives ".".
std::string ProgramFolder() {
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  name.resize(n);
  const std::string path = ForwardSlashes(Utf8(name));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace windows_text

using windows_text::Utf8;
using windows_text::Wide;

namespace {

// The name Windows is given: "/dev/null" is its NUL device; a trailing
// separator (not a drive's root) goes, as the stat calls refuse it.
std::wstring WindowsName(const char* path) {
  std::string p = path ? path : "";
  if (p == "/dev/null") return L"NUL";
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
  return Wide(p);
}

void SetErrnoFromLastError() {
  // Turns the last Windows error into one of the few errno values that callers test; any error not
  // listed becomes EIO.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_DIR_NOT_EMPTY:
      errno = ENOTEMPTY;
      break;
    default:
      errno = EIO;
      break;
  }
}

timespec FromFileTime(const FILETIME& t) {
  // 100 ns steps since 1601-01-01.
  const unsigned long long ticks = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  const unsigned long long unixTicks = ticks - 116444736000000000ULL;
  timespec out{};
  // Whole seconds and the 100 ns remainder: 25,000,000 ticks give tv_sec 2 and tv_nsec 5,000,000 *
  // 100 = 500,000,000.
  out.tv_sec = static_cast<time_t>(unixTicks / 10000000ULL);
  out.tv_nsec = static_cast<long>((unixTicks % 10000000ULL) * 100);
  return out;
}

// Fills a stat record from an open handle. The inode comes from the two halves of the file index,
// the mode from the folder attribute, and the change time from the creation time.
int FromHandle(HANDLE h, struct orbelle_stat* out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    // Not a disk file (the NUL device, a pipe): a character device.
    *out = {};
    out->st_mode = _S_IFCHR;
    return 0;
  }
  *out = {};
  out->st_dev = info.dwVolumeSerialNumber;
  out->st_ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  out->st_nlink = info.nNumberOfLinks;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out->st_mode = folder ? (_S_IFDIR | 0755) : (_S_IFREG | 0644);
  // A read-only file's 0644 loses its write bits and becomes 0444.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) out->st_mode &= ~0222;
  // A folder's size is always 0; a file's size joins the high and low halves into 64 bits.
  out->st_size = folder ? 0 : static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  out->st_atim = FromFileTime(info.ftLastAccessTime);
  out->st_mtim = FromFileTime(info.ftLastWriteTime);
  out->st_ctim = FromFileTime(info.ftCreationTime);
  // st_mtime is kept equal to the whole seconds of st_mtim for callers that read the older field.
  out->st_mtime = out->st_mtim.tv_sec;
  return 0;
}

}  // namespace

int orbelle_stat(const char* path, struct orbelle_stat* out) {
  // Opened for no access at all, every sharing allowed: a file another
  // program holds open is still looked at. (FILE_FLAG_BACKUP_SEMANTICS opens
  // folders too.)
  HANDLE h = CreateFileW(WindowsName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return -1;
  }
  const int r = FromHandle(h, out);
  CloseHandle(h);
  return r;
}

int orbelle_fstat(int fd, struct orbelle_stat* out) {
  // A descriptor that maps to no Windows handle fails with EBADF, as fstat does.
  const intptr_t h = _get_osfhandle(fd);
  if (h == -1) {
    errno = EBADF;
    return -1;
  }
  return FromHandle(reinterpret_cast<HANDLE>(h), out);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  DWORD n = 0;
  // One call reads at most 1 << 30 bytes, so a larger request comes back short, as pread may. The
  // OVERLAPPED offset makes the read happen at that place.
  if (ReadFile(h, buffer, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n, &at)) return n;
  // Reading at or past the end gives 0, as the end of a file does for pread.
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  SetErrnoFromLastError();
  return -1;
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  DWORD n = 0;
  if (WriteFile(h, buffer, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n, &at)) return n;
  SetErrnoFromLastError();
  return -1;
}

int orbelle_open(const char* path, int flags, int mode) {
  if (flags & O_DIRECTORY) {
    // Windows opens no folder as a file; flushing a folder's entries is
    // its file system's own business there.
    errno = EISDIR;
    return -1;
  }
  // O_NONBLOCK and O_NOFOLLOW are taken out before _wopen. _O_BINARY stops newline translation,
  // and only the read and write bits of `mode` pass on.
  flags &= ~(O_NONBLOCK | O_NOFOLLOW);
  return _wopen(WindowsName(path).c_str(), flags | _O_BINARY, mode & (_S_IREAD | _S_IWRITE));
}

FILE* orbelle_fopen(const char* path, const char* mode) {
  std::wstring m = Wide(mode);
  // A 'b' is added when missing, so "r" becomes "rb" and a text-mode stream never translates
  // newlines.
  if (m.find(L'b') == std::wstring::npos) m += L'b';
  return _wfopen(WindowsName(path).c_str(), m.c_str());
}

int orbelle_rename(const char* from, const char* to) {
  // Replaces the target in one step, as rename does on Linux, and returns
  // once the move is on the disk.
  if (MoveFileExW(WindowsName(from).c_str(), WindowsName(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  SetErrnoFromLastError();
  return -1;
}

int orbelle_remove(const char* path) {
  const std::wstring name = WindowsName(path);
  // Tries the name as a file first, then as an empty folder, as C's remove takes either.
  if (DeleteFileW(name.c_str()) || RemoveDirectoryW(name.c_str())) return 0;
  SetErrnoFromLastError();
  return -1;
}

int orbelle_unlink(const char* path) {
  if (DeleteFileW(WindowsName(path).c_str())) return 0;
  SetErrnoFromLastError();
  return -1;
}

int orbelle_mkdir(const char* path, int) {
  const std::wstring name = WindowsName(path);
  if (CreateDirectoryW(name.c_str(), nullptr)) return 0;
  SetErrnoFromLastError();
  // A drive's root ("C:") refuses to be made rather than saying it exists.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EEXIST;
  return -1;
}

int orbelle_rmdir(const char* path) {
  if (RemoveDirectoryW(WindowsName(path).c_str())) return 0;
  SetErrnoFromLastError();
  return -1;
}

int orbelle_chdir(const char* path) {
  if (SetCurrentDirectoryW(WindowsName(path).c_str())) return 0;
  SetErrnoFromLastError();
  return -1;
}

char* orbelle_getcwd(char* buffer, size_t size) {
  wchar_t wide[32768];
  const DWORD n = GetCurrentDirectoryW(32768, wide);
  // A result of 32768 or more is the size the path would need, so a path that does not fit fails
  // too.
  if (n == 0 || n >= 32768) {
    SetErrnoFromLastError();
    return nullptr;
  }
  const std::string utf8 = windows_text::ForwardSlashes(Utf8(std::wstring(wide, n)));
  // The size counts the terminating zero: a 10-byte path needs a buffer of 11, and a smaller one
  // gives ERANGE.
  if (utf8.size() + 1 > size) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
  return buffer;
}

int orbelle_access(const char* path, int mode) {
  // X_OK is masked off, so only read and write access are asked of _waccess.
  return _waccess(WindowsName(path).c_str(), mode & (R_OK | W_OK));
}

char* orbelle_mkdtemp(char* pattern) {
  std::string p = pattern;
  const size_t slash = p.rfind('/');
  // Only the last parent level is made, and its result is not checked; CreateDirectoryW below
  // reports any real failure.
  if (slash != std::string::npos && slash > 0) orbelle_mkdir(p.substr(0, slash).c_str());
  const size_t x = p.rfind("XXXXXX");
  // The pattern must end in exactly six X's: "save-XXXXXX" is accepted, but "XXXXXX.tmp" gives
  // EINVAL.
  if (x == std::string::npos || x + 6 != p.size()) {
    errno = EINVAL;
    return nullptr;
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The seed mixes the tick count with the process id; each attempt steps it six times and takes
  // one of 36 letters per step, writing them over the X's in place.
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      pattern[x + i] = kLetters[(seed >> 33) % 36];
    }
    if (CreateDirectoryW(WindowsName(pattern).c_str(), nullptr)) return pattern;
    // Only a name that is already taken is tried again, up to 100 times; any other failure stops
    // at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  SetErrnoFromLastError();
  return nullptr;
}

// FindFirstFileW already yields the first entry when the folder is opened, so `pending` lets the
// first readdir hand that entry out before FindNextFileW is ever asked.
struct orbelle_DIR {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data;
  bool pending = false;  // data holds an entry not handed out yet
  orbelle_dirent entry;
};

orbelle_DIR* orbelle_opendir(const char* path) {
  std::wstring pattern = WindowsName(path);
  // An empty path lists the current folder, and "\*" matches every entry in it, "." and ".."
  // included.
  if (pattern.empty()) pattern = L".";
  pattern += L"\\*";
  auto* d = new orbelle_DIR;
  d->find = FindFirstFileW(pattern.c_str(), &d->data);
  if (d->find == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    delete d;
    return nullptr;
  }
  d->pending = true;
  return d;
}

orbelle_dirent* orbelle_readdir(orbelle_DIR* d) {
  if (!d->pending && !FindNextFileW(d->find, &d->data)) return nullptr;
  d->pending = false;
  const std::string name = Utf8(d->data.cFileName);
  // A name longer than d_name is cut to fit, leaving room for the terminating zero.
  const size_t n = std::min(name.size(), sizeof d->entry.d_name - 1);
  std::memcpy(d->entry.d_name, name.data(), n);
  d->entry.d_name[n] = '\0';
  return &d->entry;
}

int orbelle_closedir(orbelle_DIR* d) {
  if (d->find != INVALID_HANDLE_VALUE) FindClose(d->find);
  delete d;
  return 0;
}

int flock(int fd, int operation) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  OVERLAPPED at{};
  // Both locking and unlocking cover the single byte at offset 0, so every flock on a file
  // contends for the same range.
  if (operation & LOCK_UN) {
    if (UnlockFileEx(h, 0, 1, 0, &at)) return 0;
    SetErrnoFromLastError();
    return -1;
  }
  DWORD flags = (operation & LOCK_EX) ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (operation & LOCK_NB) flags |= LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(h, flags, 0, 1, 0, &at)) return 0;
  const DWORD error = GetLastError();
  // A lock refused under LOCK_NB, or one still pending, reads as EWOULDBLOCK, as flock reports a
  // held lock.
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    errno = EWOULDBLOCK;
  } else {
    SetErrnoFromLastError();
  }
  return -1;
}

// Every program of the game starts here (linked with -municode): the C
// run-time would hand main its arguments in the ANSI code page; main gets
// them as UTF-8, from the wide command line.
int main(int argc, char** argv);

extern "C" int wmain(int argc, wchar_t** wideArgv) {
  // The vectors are static, so the strings that argv points into stay alive for as long as main
  // and anything it keeps may use them.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wideArgv[i]));
  // The pointers are taken only after every string has been added, as a growing vector moves its
  // strings and would change their data().
  for (std::string& a : arguments) pointers.push_back(a.data());
  // argv[argc] is a null pointer, as C requires of main's arguments.
  pointers.push_back(nullptr);
  return main(argc, pointers.data());
}

#endif  // _WIN32

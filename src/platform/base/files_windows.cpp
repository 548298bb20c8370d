// The file calls of files.h on Windows: UTF-8 names become UTF-16 and go to
// the wide-character calls; files are binary; a rename replaces its target,
// as on Linux. The programs' entry point, which hands main its arguments in
// UTF-8, is here too.
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/base/files.h"

namespace files {

// Replacing byte by byte is sound for UTF-8, because 0x5C never occurs inside a multibyte UTF-8
// sequence.
std::string ForwardSlashes(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  // The first call, with no output buffer, returns the number of UTF-16 units needed; the second
  // call fills a string of exactly that size. Empty input returns early, since a zero length would
  // make the call fail.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // Works the same way as Wide in the other direction: the first call measures the UTF-8 bytes
  // needed, the second fills them.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

namespace {

// The name Windows is given: a trailing separator (not a drive's root)
// goes, as the status calls refuse it.
std::wstring WindowsName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
  return Wide(p);
}

// Translates GetLastError into the errno values the POSIX versions leave, so callers test the same
// codes on both systems. Every unlisted error becomes EIO.
void SetErrnoFromLastError() {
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

// Lets a call end with `return Call() || Failed();`: errno is set and false is returned.
bool Failed() {
  SetErrnoFromLastError();
  return false;
}

void FromFileTime(const FILETIME& t, Status* out) {
  // 100 ns steps since 1601-01-01.
  const unsigned long long ticks = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  // Shifts the count to the Unix epoch. unixTicks of 15 gives 0 seconds and 1500 nanoseconds.
  const unsigned long long unixTicks = ticks - 116444736000000000ULL;
  out->modifiedSeconds = static_cast<int64_t>(unixTicks / 10000000ULL);
  out->modifiedNanoseconds = static_cast<int64_t>((unixTicks % 10000000ULL) * 100);
}

bool FromHandle(HANDLE h, Status* out) {
  *out = Status{};
  BY_HANDLE_FILE_INFORMATION info;
  // A handle with no file information still counts as success, with the default Status.
  if (!GetFileInformationByHandle(h, &info)) return true;  // the NUL device, a pipe: kOther
  out->device = info.dwVolumeSerialNumber;
  // The file index together with the volume serial number plays the part of the POSIX inode and
  // device pair.
  out->inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  out->kind = folder ? Kind::kFolder : Kind::kFile;
  // Windows has no mode bits, so the mode is fixed. The read-only attribute clears the write bits:
  // 0644 & ~0222 gives 0444.
  out->permissions = folder ? 0755 : 0644;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) out->permissions &= ~0222u;
  out->size = folder ? 0 : static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  FromFileTime(info.ftLastWriteTime, out);
  return true;
}

// _get_osfhandle returns INVALID_HANDLE_VALUE for a descriptor that is not open, which is what the
// callers test for.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool Stat(const std::string& path, Status* out) {
  // Opened for no access at all, every sharing allowed: a file another
  // program holds open is still looked at. (FILE_FLAG_BACKUP_SEMANTICS opens
  // folders too.)
  const HANDLE h = CreateFileW(WindowsName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed();
  const bool ok = FromHandle(h, out);
  CloseHandle(h);
  return ok;
}

// No links are followed here, so StatLink is Stat.
bool StatLink(const std::string& path, Status* out) { return Stat(path, out); }

bool StatOpen(int fd, Status* out) {
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return FromHandle(h, out);
}

bool Exists(const std::string& path) {
  Status ignored;
  return Stat(path, &ignored);
}

// _waccess takes mode 4 to test reading and mode 2 (in CanWrite) to test writing.
bool CanRead(const std::string& path) { return _waccess(WindowsName(path).c_str(), 4) == 0; }

bool CanWrite(const std::string& path) { return _waccess(WindowsName(path).c_str(), 2) == 0; }

int Open(const std::string& path, unsigned how, unsigned permissions) {
  // (kNoFollow and kNoWait have nothing to do: Windows follows no links of
  // the game's, and a name of the game's is no pipe.)
  int flags = (how & kRead) && (how & kWrite) ? _O_RDWR : (how & kWrite) ? _O_WRONLY : _O_RDONLY;
  if (how & kCreate) flags |= _O_CREAT;
  if (how & kExclusive) flags |= _O_EXCL;
  // The C run-time knows only readable and writable. Any read bit gives _S_IREAD and any write bit
  // gives _S_IWRITE, so 0444 creates a read-only file.
  const int mode = (permissions & 0444 ? _S_IREAD : 0) | (permissions & 0222 ? _S_IWRITE : 0);
  // _O_BINARY turns off CR-LF translation, and _O_NOINHERIT keeps the descriptor out of child
  // processes.
  return _wopen(WindowsName(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
}

int OpenPlainFile(const std::string& path, bool) {
  // followLinks has nothing to choose here. The file is opened read-only, then checked to be a
  // plain file.
  const int fd = Open(path, kRead);
  if (fd < 0) return -1;
  Status st;
  if (!StatOpen(fd, &st) || !st.IsFile()) {
    _close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

std::FILE* OpenStream(const std::string& path, const char* mode) {
  return _wfopen(WindowsName(path).c_str(), Wide(mode).c_str());
}

int OpenFolder(const std::string&) {
  // Windows has no descriptor for a folder, so the call always fails with ENOTSUP.
  errno = ENOTSUP;
  return -1;
}

const char* NullDevice() { return "NUL"; }

int64_t ReadAt(int fd, void* buffer, size_t size, uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  // The OVERLAPPED record carries the 64-bit offset split into two 32-bit halves. The size is
  // capped at 1 << 30 bytes so it fits in a DWORD, so callers must accept short counts.
  if (ReadFile(HandleOf(fd), buffer, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n, &at)) return n;
  // Reading at or past the end reports ERROR_HANDLE_EOF. Returning 0 matches what pread returns at
  // the end.
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  SetErrnoFromLastError();
  return -1;
}

int64_t WriteAt(int fd, const void* buffer, size_t size, uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  // The size is capped at 1 << 30 bytes as in ReadAt, so a large write may come back short.
  if (WriteFile(HandleOf(fd), buffer, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n, &at)) return n;
  SetErrnoFromLastError();
  return -1;
}

bool Sync(int fd) { return _commit(fd) == 0; }

// _chsize_s cuts the file, or lengthens it with zero bytes.
bool Resize(int fd, uint64_t size) { return _chsize_s(fd, static_cast<long long>(size)) == 0; }

// Without mode bits there is nothing to set, so this reports success.
bool SetPermissions(int, unsigned) { return true; }

bool Lock(int fd) {
  // The file's first byte, as the lock of the whole file; it goes when its
  // handle is closed or the process ends, as on Linux.
  const HANDLE h = HandleOf(fd);
  if (h == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  OVERLAPPED at{};
  // Locks one byte at offset 0. LOCKFILE_FAIL_IMMEDIATELY makes a lock held elsewhere fail at once
  // rather than wait.
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    // EWOULDBLOCK is what flock reports on Linux for a lock that is already held.
    errno = EWOULDBLOCK;
    return false;
  }
  return Failed();
}

// _dup takes the lowest free descriptor.
int Duplicate(int fd) { return _dup(fd); }

bool Rename(const std::string& from, const std::string& to) {
  // MOVEFILE_WRITE_THROUGH makes the call return only once the move has been flushed to disk.
  return MoveFileExW(WindowsName(from).c_str(), WindowsName(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         Failed();
}

bool Remove(const std::string& path) { return DeleteFileW(WindowsName(path).c_str()) || Failed(); }

bool MakeFolder(const std::string& path, unsigned) {
  const std::wstring name = WindowsName(path);
  if (CreateDirectoryW(name.c_str(), nullptr)) return true;
  SetErrnoFromLastError();
  // A drive's root ("C:") refuses to be made rather than saying it exists.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // When the name is already a folder, the error becomes EEXIST, so callers can treat the folder
  // as already made.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EEXIST;
  return false;
}

bool RemoveFolder(const std::string& path) { return RemoveDirectoryW(WindowsName(path).c_str()) || Failed(); }

std::string MakeTemporaryFolder(const std::string& prefix) {
  const size_t slash = prefix.rfind('/');
  // Creates the parent folder of prefix, one level only. Its result is not checked, because an
  // existing folder is fine.
  if (slash != std::string::npos && slash > 0) MakeFolder(prefix.substr(0, slash));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The seed mixes the tick count with the process id, so two processes started at the same moment
  // are likely to try different names.
  unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 20);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // Each step of the seed picks one of 36 letters and digits from its bits above 32.
      name += kLetters[(seed >> 33) % 36];
    }
    if (CreateDirectoryW(WindowsName(name).c_str(), nullptr)) return name;
    // Only a name that already exists leads to another try, up to 100 names in all. Any other
    // error stops the loop and is reported.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  SetErrnoFromLastError();
  return "";
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern = WindowsName(path);
  if (pattern.empty()) pattern = L".";
  // The pattern "dir\*" matches every entry. An empty path searches ".\*".
  pattern += L"\\*";
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return Failed();
  do {
    if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0)
      names->push_back(Utf8(data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // Sorted by UTF-8 bytes, as on Linux, so Find picks the same name on both systems.
  std::sort(names->begin(), names->end());
  return true;
}

bool ReadLink(const std::string&, std::string*) {
  errno = EINVAL;  // no links are followed on Windows
  return false;
}

bool ChangeFolder(const std::string& path) { return SetCurrentDirectoryW(WindowsName(path).c_str()) || Failed(); }

std::string CurrentFolder() {
  std::wstring wide(32768, L'\0');
  const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(wide.size()), wide.data());
  // On success n is the length without the terminating zero. A value at least the buffer's size is
  // the size the call would need.
  if (n == 0 || n >= wide.size()) {
    SetErrnoFromLastError();
    return "";
  }
  wide.resize(n);
  return ForwardSlashes(Utf8(wide));
}

std::string ProgramFolder() {
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  name.resize(n);
  const std::string path = ForwardSlashes(Utf8(name));
  const size_t slash = path.rfind('/');
  // A module name with no slash gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string EnvironmentValue(const char* name) {
  // The wide environment is read, so non-ASCII values survive the conversion to UTF-8.
  const wchar_t* v = _wgetenv(Wide(name).c_str());
  return v ? Utf8(v) : "";
}

void KeepGoingPastSizeLimit() {}  // no such limit

// The path is built from UTF-16, so a non-ASCII name is not read in the ANSI code page.
std::filesystem::path FsPath(const std::string& utf8) { return std::filesystem::path(Wide(utf8)); }

// generic_wstring uses '/' as the separator, as the POSIX version does.
std::string Utf8Name(const std::filesystem::path& path) { return Utf8(path.generic_wstring()); }

}  // namespace files

// Every program of the game starts here (linked with -municode): the C
// run-time would hand main its arguments in the ANSI code page; main gets
// them as UTF-8, from the wide command line.
int main(int argc, char** argv);

// Both vectors are static, so the strings and pointers stay valid for as long as main runs and
// anything it keeps.
extern "C" int wmain(int argc, wchar_t** wideArgv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < argc; ++i) arguments.push_back(files::Utf8(wideArgv[i]));
  // The pointers are taken only once every argument has been added: growing the vector of strings
  // can move their bytes, and earlier pointers would go stale.
  for (std::string& a : arguments) pointers.push_back(a.data());
  // argv[argc] is null, as the C standard requires.
  pointers.push_back(nullptr);
  return main(argc, pointers.data());
}

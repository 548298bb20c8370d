// The file system, called by name: every file call of the kit, the game and
// the programs that go into the Windows zip (orbelle-play, orbelle-pack)
// goes through here, the same on every system. (The tests, benchmarks and
// the asset tool run on Linux alone and call the system directly.)
//
// Names in and out are UTF-8 with '/' between folders ("\\" separates too on
// Windows, where a drive's root is "C:/"; a trailing separator is ignored
// there as on Linux). On Linux and in the browser the bytes go to the POSIX
// calls as they are (files_posix.cpp); on Windows they reach its
// wide-character calls as UTF-16 (files_windows.cpp), never the ANSI code
// page, so a Japanese name or a space works whatever the system's language.
// The build compiles one of the two.
//
// Failures: the calls that return bool (or -1) set errno to the POSIX code
// of the cause (ENOENT, EACCES, EEXIST, ENOSPC, ENOTEMPTY, EIO for anything
// else Windows reports), so std::strerror(errno) gives the text a message
// shows. A descriptor is a C run-time one: read, write and close take it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace files {

// ---- what a name is ---------------------------------------------------------
enum class Kind { kFile, kFolder, kLink, kPipe, kOther };

struct Status {
  Kind kind = Kind::kOther;
  // With `device`, names the file: two names of one file give the same pair.
  uint64_t device = 0;
  uint64_t inode = 0;
  // The permission bits (0644, ...). Windows has only the read-only flag:
  // 0644 or 0444 for a file, 0755 for a folder.
  unsigned permissions = 0;
  int64_t size = 0;  // bytes; 0 for a folder
  int64_t modifiedSeconds = 0;  // the last write, since 1970 (UTC)
  int64_t modifiedNanoseconds = 0;
  bool IsFile() const { return kind == Kind::kFile; }
  bool IsFolder() const { return kind == Kind::kFolder; }
  bool IsLink() const { return kind == Kind::kLink; }
};

// The status of `path`, following links; false (errno) when it cannot be had.
bool Stat(const std::string& path, Status* out);
// The same without following a last link (a link is Kind::kLink). Windows:
// as Stat (the game follows no links there).
bool StatLink(const std::string& path, Status* out);
// The status of an open descriptor. (Windows: a device or pipe is kOther.)
bool StatOpen(int fd, Status* out);
// True when Stat succeeds.
bool Exists(const std::string& path);
// True when this process may read (write) `path`, judged by its effective
// user on Linux and the read-only flag on Windows.
bool CanRead(const std::string& path);
bool CanWrite(const std::string& path);

// ---- opening ------------------------------------------------------------------
// How Open opens: kRead, kWrite or both, with any of the rest.
enum Opening : unsigned {
  kRead = 1,
  kWrite = 2,
  kCreate = 4,      // made when missing, with `permissions`
  kExclusive = 8,   // with kCreate: fails (EEXIST) when the name exists
  kNoFollow = 16,   // a link as the last name fails (Linux; Windows follows none)
  kNoWait = 32,     // a pipe without a writer does not block the open (Linux)
};
// A descriptor, binary, not handed to programs this one starts; -1 (errno)
// on failure.
int Open(const std::string& path, unsigned how, unsigned permissions = 0644);
// `path` opened for reading when it is a plain file: a pipe or a device under
// the name is refused at once (errno EINVAL) rather than waited for. The
// descriptor reads blocking, as any other. -1 (errno) on failure.
int OpenPlainFile(const std::string& path, bool followLinks = true);
// As std::fopen with `mode` ("rb", "wb", ...); give "b" for bytes: Windows
// turns "\r\n" into "\n" in a text-mode stream.
std::FILE* OpenStream(const std::string& path, const char* mode);
// A folder opened to be flushed (Sync) or locked (Lock). -1 on Windows
// (ENOTSUP): a folder is no file there, its entries are its file system's
// own business.
int OpenFolder(const std::string& path);
// The name of the device that takes and gives nothing: "/dev/null", "NUL".
const char* NullDevice();

// ---- open files -----------------------------------------------------------------
// pread and pwrite: at `offset`, the descriptor's position untouched. The
// bytes done, or -1 (errno; EINTR is the caller's to retry).
int64_t ReadAt(int fd, void* buffer, size_t size, uint64_t offset);
int64_t WriteAt(int fd, const void* buffer, size_t size, uint64_t offset);
// The file's bytes on the disk before this returns.
bool Sync(int fd);
// The file cut (or grown) to `size` bytes.
bool Resize(int fd, uint64_t size);
// The permission bits of an open file (Windows: nothing to do, a new file
// is never read-only).
bool SetPermissions(int fd, unsigned permissions);
// An exclusive lock on the whole file, held until the descriptor closes or
// the process ends, taken without waiting: false with errno EWOULDBLOCK
// when another process holds it.
bool Lock(int fd);
// A second descriptor of the same file, numbered 3 or above and not handed
// to programs this one starts; -1 (errno) on failure.
int Duplicate(int fd);

// ---- names ----------------------------------------------------------------------
// rename(2): `to` is replaced in one step when it exists (on Windows too,
// which returns once the move is on the disk).
bool Rename(const std::string& from, const std::string& to);
// A file or a link removed (not a folder).
bool Remove(const std::string& path);
// A folder made (EEXIST when the name exists; a drive's root "exists").
bool MakeFolder(const std::string& path, unsigned permissions = 0777);
// An empty folder removed.
bool RemoveFolder(const std::string& path);
// A new folder "PREFIX" + 6 letters, made afresh; "" (errno) when none could
// be. (The folder `prefix` lies in must exist; Windows makes "/tmp", below the
// current drive's root, when it is missing.)
std::string MakeTemporaryFolder(const std::string& prefix);
// The names in the folder `path` but "." and "..", sorted by their bytes;
// false (errno) when it cannot be read.
bool ListFolder(const std::string& path, std::vector<std::string>* names);
// Where the link `path` points, as written in it; false (errno EINVAL) for a
// name that is no link, and always on Windows.
bool ReadLink(const std::string& path, std::string* target);

// ---- the process ------------------------------------------------------------------
bool ChangeFolder(const std::string& path);
// The working directory ("" when it cannot be read), with '/' on Windows too.
std::string CurrentFolder();
// The folder of the running program, with '/'; "" when it is not known.
std::string ProgramFolder();
// An environment variable's value, "" when unset (on Windows read as UTF-16,
// so it holds what the ANSI code page cannot).
std::string EnvironmentValue(const char* name);
// A path the system gave (a command line, the environment) with the kit's
// separator: on Windows every '\\' becomes '/' (so "C:\\a\\b" splits into
// its folders as "C:/a/b" does); elsewhere as it is ('\\' is a letter of a
// Linux name).
std::string ForwardSlashes(const std::string& path);
// A write past the size limit the system sets a process fails with EFBIG
// instead of ending the program (Linux's SIGXFSZ ignored; nothing elsewhere).
void KeepGoingPastSizeLimit();

// ---- the standard library's paths -------------------------------------------
// A std::filesystem path of the UTF-8 name (mingw reads a narrow one in the
// ANSI code page), and the UTF-8 name of one, with '/'.
std::filesystem::path FsPath(const std::string& utf8);
std::string Utf8Name(const std::filesystem::path& path);

#ifdef _WIN32
// For the Windows code that calls Windows itself (messages, the log).
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
#endif

}  // namespace files

// The POSIX file calls the kit, the save code and the tools make, on
// Windows: every file name is UTF-8 and reaches Windows as UTF-16 through
// its wide-character calls, never through the ANSI code page; files are
// binary; a rename replaces its target, as on Linux.
//
// The Windows build includes this header before anything else in every
// source (CMake's -include), so the code above the kit keeps its POSIX calls
// and has no Windows branches of its own. The standard headers whose members
// share these names (std::remove, filebuf::open, filesystem::rename) come
// first, untouched; the names are then macros for functions of ours.
// Elsewhere the header is empty.
#pragma once
#ifdef _WIN32

// localtime_r and gmtime_r from the mingw run-time's <time.h>.
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif

#ifdef __cplusplus
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <forward_list>
#include <fstream>
#include <iostream>
#include <list>
#include <sstream>
#include <string>
#include <vector>
#endif

#include <dirent.h>
#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#ifdef __cplusplus

// ---- flags and constants Windows lacks ----------------------------------------
// (Handles are not inherited by programs the game starts: it starts none.)
#define O_CLOEXEC _O_NOINHERIT
// Bits _wopen never sees: orbelle_open takes them off.
#define O_NONBLOCK 0x100000
#define O_NOFOLLOW 0x200000
#define O_DIRECTORY 0x400000
#define AT_FDCWD (-100)
#define AT_EACCESS 0x200
#define F_SETFL 4
#define F_DUPFD_CLOEXEC 1030
#ifndef S_ISLNK
#define S_ISLNK(m) 0
#endif
// Windows has no file-size signal; the nearest harmless one to ignore is
// Ctrl+Break, which a window never gets.
#define SIGXFSZ SIGBREAK

// ---- the calls ------------------------------------------------------------------
struct orbelle_stat {
  unsigned long long st_dev = 0;  // the volume's serial number
  unsigned long long st_ino = 0;  // the file's index on its volume
  unsigned short st_mode = 0;
  unsigned int st_nlink = 0;
  long long st_size = 0;
  timespec st_atim{}, st_mtim{}, st_ctim{};
  time_t st_mtime = 0;
};
int orbelle_stat(const char* path, struct orbelle_stat* out);
int orbelle_fstat(int fd, struct orbelle_stat* out);
int orbelle_open(const char* path, int flags, int mode = 0);
FILE* orbelle_fopen(const char* path, const char* mode);
int orbelle_rename(const char* from, const char* to);
int orbelle_remove(const char* path);
template <typename It, typename T>
It orbelle_remove(It first, It last, const T& value) {
  return std::remove(first, last, value);
}
int orbelle_unlink(const char* path);
int orbelle_mkdir(const char* path, int mode = 0777);
int orbelle_rmdir(const char* path);
int orbelle_chdir(const char* path);
char* orbelle_getcwd(char* buffer, size_t size);
int orbelle_access(const char* path, int mode);
// "/tmp/NAME-XXXXXX": the folder is made below \tmp of the current drive.
char* orbelle_mkdtemp(char* pattern);

struct orbelle_dirent {
  char d_name[1024];  // UTF-8
};
struct orbelle_DIR;
orbelle_DIR* orbelle_opendir(const char* path);
orbelle_dirent* orbelle_readdir(orbelle_DIR* dir);
int orbelle_closedir(orbelle_DIR* dir);

ssize_t pread(int fd, void* buffer, size_t size, off_t offset);
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset);
inline int fsync(int fd) { return _commit(fd); }
// A file's permissions on Windows are its read-only flag alone, which a new
// file the game writes does not have.
inline int fchmod(int, mode_t) { return 0; }
inline int faccessat(int, const char* path, int mode, int) { return orbelle_access(path, mode); }
inline int fcntl(int fd, int command, int = 0) { return command == F_DUPFD_CLOEXEC ? _dup(fd) : 0; }
inline ssize_t readlink(const char*, char*, size_t) {
  errno = EINVAL;  // no symbolic links are followed on Windows
  return -1;
}

namespace std {
using ::orbelle_fopen;
using ::orbelle_remove;
using ::orbelle_rename;
}  // namespace std

#define stat orbelle_stat
#define lstat orbelle_stat
#define fstat orbelle_fstat
#define open(...) orbelle_open(__VA_ARGS__)
#define fopen orbelle_fopen
#define rename orbelle_rename
#define remove orbelle_remove
#define unlink orbelle_unlink
#define mkdir orbelle_mkdir
#define rmdir orbelle_rmdir
#define chdir orbelle_chdir
#define getcwd orbelle_getcwd
#define access orbelle_access
#define mkdtemp orbelle_mkdtemp
#define DIR orbelle_DIR
#define dirent orbelle_dirent
#define opendir orbelle_opendir
#define readdir orbelle_readdir
#define closedir orbelle_closedir

// ---- text between UTF-8 and UTF-16 ------------------------------------------
namespace windows_text {
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// `path` with '\' turned into '/', the separator the kit's paths use.
std::string ForwardSlashes(std::string path);
// The folder of the running program, UTF-8 with '/'.
std::string ProgramFolder();
}  // namespace windows_text

#endif  // __cplusplus
#endif  // _WIN32

// stderr into a log file, for a program started without standard handles.
#ifdef _WIN32

#include "platform/windows/error_log.h"

#include "platform/base/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace windows_log {

bool HasStandardError() {
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

bool SendStandardErrorTo(const std::string& path, std::string* why) {
  // Text mode: the log reads as any Windows text file (CR LF).
  const int fd = _wopen(files::Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_TEXT | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    *why = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fflush(stderr);
  const bool moved = _dup2(fd, 2) == 0;
  const int error = errno;
  _close(fd);
  if (!moved) {
    *why = "cannot write " + path + ": " + std::strerror(error);
    return false;
  }
#ifdef _UCRT
  // The universal run-time reopens a stream without a descriptor.
  if (_fileno(stderr) != 2 && !_wfreopen(files::Wide(path).c_str(), L"a", stderr)) {
    *why = "cannot reopen stderr on " + path;
    return false;
  }
#else
  // msvcrt marks stderr "no descriptor" (-2) when the process started
  // without a handle for it, and its freopen refuses such a stream: the
  // stream is given descriptor 2, which now holds the log.
  if (_fileno(stderr) != 2) stderr->_file = 2;
#endif
  std::clearerr(stderr);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // What asks Windows for the standard error (SDL's messages) finds the log.
  SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(2)));
  return true;
}

}  // namespace windows_log

#endif  // _WIN32

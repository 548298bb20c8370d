// Where the game's messages go on Windows when it has no console.
//
// A program Explorer starts (a double-click, a shortcut, the start menu) has
// no standard handles at all, and the C run-time leaves its stderr without
// a descriptor: freopen cannot reopen such a stream, and what the game
// prints is lost. The game sends it to its log instead.
#pragma once
#ifdef _WIN32

#include <string>

namespace windows_log {

// True when the program was given a standard error to write to (a console,
// a pipe, a file): what it prints goes there, as on Linux.
bool HasStandardError();

// From now on stderr, and the process's standard error handle, append to
// the file `path` (UTF-8; made when missing), unbuffered, lines ending in
// CR LF. False with the reason when the file cannot be opened; stderr is
// left as it was then.
bool SendStandardErrorTo(const std::string& path, std::string* why);

}  // namespace windows_log

#endif  // _WIN32

// The save folder and the small files kept in it (SAVE.SYS, window.ini):
// who owns the folder, and how such a file is read and replaced. Everything
// that touches the operating system for them is here, so the save code and
// the window settings stay free of it.
//
// One copy of the game owns a save folder at a time: ClaimSaveFolder takes a
// lock on the file "SAVE.SYS.lock" inside it, which the system lets go of
// when the process ends however it ends (no stale lock after a crash). A
// second copy on the same folder is told so and must write nothing there.
//
// A file is replaced whole: the new bytes go into a temporary file beside it
// with a name of this process's own, created afresh (never through a link or
// over a file someone else left), flushed to the disk and renamed over the
// file, so a reader sees the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <string>

namespace save_folder {

extern const char* const kLockFileName;  // "SAVE.SYS.lock"

enum class Claim {
  kOwned,     // this process holds the folder's lock until it ends
  kUnlocked,  // the folder takes no new file and holds no lock file (read-only): nothing to lock, nothing can be written
  kTaken,     // another copy holds the lock
  kFailed,    // the lock file could not be opened or locked: `why` says why
};

// Takes the lock of the folder `dir` ("" or "." the working directory).
// Calling it again for a folder this process holds answers kOwned.
Claim ClaimSaveFolder(const std::string& dir, std::string* why);

// The lines shown (message box and stderr) when another copy holds `dir`.
std::string FolderTakenMessage(const std::string& dir);

enum class ReadResult {
  kRead,        // `bytes` holds the file, or its first maxBytes + 1 bytes when it is longer
  kMissing,     // there is no file under the name
  kUnreadable,  // there is one, but it is not a plain file or cannot be read
};

// Reads a small plain file without blocking on a pipe and without reading
// more than maxBytes + 1 bytes, so a caller tells a file that is too long
// from a good one at no cost however large the file is. Links are followed
// unless `followLinks` is false (then a link is kUnreadable).
ReadResult ReadSmallFile(const std::string& path, size_t maxBytes, std::string* bytes, bool followLinks = true);

enum class WriteResult {
  kWritten,
  kKept,    // the file there is not a plain file the player may write: left as it is
  kFailed,  // `why` says why; the file there is whole
};

// Replaces `path` by `bytes` as described above, with the permissions of the
// file it replaces. With `followLinks` a linked file is written at the end of
// its links (it stays a link); without, a link under the name is itself
// replaced by the new file. In a folder that takes no new file (no
// permission) the bytes are written into the existing file in place.
WriteResult ReplaceFile(const std::string& path, const void* bytes, size_t size, std::string* why = nullptr,
                        bool followLinks = true);

// Writes a new file `path` holding `bytes`, flushed to the disk; an
// existing file or link under the name is never touched (kKept then).
// kFailed when the folder takes no new file or the write fails (nothing is
// left under the name).
WriteResult WriteNewFile(const std::string& path, const void* bytes, size_t size);

}  // namespace save_folder

// Files that may still be arriving while the game reads them. In the
// browser the page streams the archives and the face piece by piece
// (web/page.js): a read of bytes that are not in yet must wait for them.
// Every read of such a file asks for its bytes first, through AwaitBytes:
// the archive reader's one read (reader.cpp) and the face's reads
// (text.cpp). Natively no hook is set and AwaitBytes returns at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arriving {

// Returns once the bytes [offset, offset + size) of the open file `fd` can
// be read (their end clipped to the file's); it may hold the game meanwhile.
using Hook = void (*)(int fd, uint64_t offset, size_t size);

// nullptr (the default): every file is whole from the start.
void SetHook(Hook hook);
// Whether a hook is set: readers then read exactly what they ask for
// (stdio reads no further ahead than that).
bool Hooked();
void AwaitBytes(int fd, uint64_t offset, size_t size);

}  // namespace arriving

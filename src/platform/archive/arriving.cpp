/*
 * Keeps one process-wide hook and passes each byte request to it; AwaitBytes does nothing when no
 * hook is set or zero bytes are asked for.
 */
#include "platform/archive/arriving.h"

namespace arriving {
namespace {
Hook hook = nullptr;
}  // namespace

void SetHook(Hook h) { hook = h; }
bool Hooked() { return hook != nullptr; }

void AwaitBytes(int fd, uint64_t offset, size_t size) {
  if (hook != nullptr && size != 0) hook(fd, offset, size);
}

}  // namespace arriving

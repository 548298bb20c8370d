/*
 * KitLog writes lines with a prefix to stderr, but only while State().logEnabled is on. While the
 * log is off, QuietStderr points descriptor 2 at the null device for its lifetime and puts the
 * saved copy back when destroyed.
 */
#include "platform/base/log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/base/files.h"
#include "platform/base/state.h"

namespace kit {

void KitLog(const char* format, ...) {
  if (!State().logEnabled) return;
  std::fputs("orbelle: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

QuietStderr::QuietStderr() {
  if (State().logEnabled) return;
  // Flushed first, so text already buffered goes to the old target and not to the null device.
  std::fflush(stderr);
  const int null = files::Open(files::NullDevice(), files::kWrite);
  if (null < 0) return;
  saved_ = files::Duplicate(STDERR_FILENO);
  if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace kit

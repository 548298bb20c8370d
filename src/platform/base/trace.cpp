#include "platform/base/trace.h"

#include <cstdio>
#include <cstring>

#include "platform/base/cp932.h"
#include "platform/base/state.h"

namespace kit {

TraceLog& Log() {
  static TraceLog log;
  return log;
}

void Trace(TraceKind kind, int handle, const std::string& path, const std::string& text, int value) {
  TraceEntry e{State().frame, kind, handle, path, text, value};
  if (kind == TraceKind::MessageBox) Log().boxes.push_back(text);
  Log().entries.push_back(e);
  if (Log().hook) Log().hook(Log().entries.back());
}

void TraceMissing(const char* path) {
  if (State().traceMuted) return;
  const std::string utf8 = Cp932ToUtf8(path, std::strlen(path));
  // The first file that fails is said on stderr whatever the log switch (on
  // Windows it is the log file): a picture or sound missing deep in the game
  // leaves a trace the player can show. The game goes on as before.
  if (!Log().failureSaid) {
    Log().failureSaid = true;
    const std::string& root = State().dataRoot;
    std::fprintf(stderr,
                 "orbelle: the data file %s (below %s) is missing or damaged; the game goes on without it "
                 "(later failures are not reported here)\n",
                 utf8.c_str(), root.empty() ? "the working directory" : root.c_str());
    std::fflush(stderr);
  }
  Trace(TraceKind::Missing, 0, path, utf8, 0);
}

void ClearTrace() {
  Log().entries.clear();
  Log().boxes.clear();
  Log().failureSaid = false;
}

}  // namespace kit

// The kit's trace: what the game asked of the outside world, frame by frame.
// The core records it; the headless device's users read it
// (platform/device/headless.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kit {

enum class TraceKind {
  SoundStart,   // handle, path (CP932), value = mode
  SoundStop,    // handle, path, value = 1 when it was playing
  MusicStart,   // path, value = mode
  MusicStop,
  MusicVolume,  // value = volume
  MessageBox,   // text (UTF-8), path = the CP932 text
  Missing,      // path: a data file that could not be opened or decoded
};

struct TraceEntry {
  int frame;
  TraceKind kind;
  int handle;
  std::string path;  // CP932 data path, as the game passed it
  std::string text;  // UTF-8 (message boxes; the path converted otherwise)
  int value;
};

struct TraceLog {
  std::vector<TraceEntry> entries;
  std::function<void(const TraceEntry&)> hook;
  std::vector<std::string> boxes;  // the message boxes' texts (UTF-8)
  bool failureSaid = false;  // the first failed data file since the trace was cleared (KitInit) is on stderr
};
TraceLog& Log();

// Records an entry at the current frame and hands it to the hook.
void Trace(TraceKind kind, int handle, const std::string& path, const std::string& text, int value);
// A data file that could not be opened or decoded (CP932 path); the first
// one since the trace was cleared is also said on stderr. Nothing while
// reads ahead of time are muted.
void TraceMissing(const char* path);
// Forgets the entries and the boxes (KitInit); the hook stays.
void ClearTrace();

}  // namespace kit

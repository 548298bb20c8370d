// The kit's trace: what the game asked of the outside world, frame by frame.
// The core records it; the headless device's users read it
// (platform/device/headless.h).
#pragma once

#include <string>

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

}  // namespace kit

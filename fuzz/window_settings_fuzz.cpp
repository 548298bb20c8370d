// window.ini as the game finds it: whatever it holds, the reader gives
// settings in range or says why not, in a reason of bounded length, and
// what it accepts reads back the same once written.
// fuzz-library: orbelle_kit
// fuzz-options: -max_len=8192
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kit::WindowSettings s;
  std::string why;
  if (!kit::ParseWindowSettings(text, &s, &why)) {
    // The reason quotes the file shortened: a line number, a few words and
    // at most 40 bytes of each quoted text.
    if (why.empty() || why.size() > 200) abort();
    return 0;
  }
  if (s.width < kit::kMinWindowSide || s.width > kit::kMaxWindowSide || s.height < kit::kMinWindowSide ||
      s.height > kit::kMaxWindowSide)
    abort();
  kit::WindowSettings back;
  if (!kit::ParseWindowSettings(kit::FormatWindowSettings(s), &back, &why) || !(back == s)) abort();
  const kit::WindowSettings fitted = kit::FitToDisplay(s, 1920, 1080);
  if (fitted.width > 1920 || fitted.height > 1080 || fitted.width < 100 || fitted.height < 100) abort();
  return 0;
}

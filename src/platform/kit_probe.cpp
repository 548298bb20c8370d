/*
 * Forwards from the headless namespace to kit internals, so tests and runners can read the frame
 * and single pixels, leak counts and decode-ahead figures, and choose faces without reaching into
 * the kit. Reset ends a running kit first, then clears the trace, hooks, schedule, data root,
 * faces and settings back to their first values, keeping only the device choice.
 */
#include "platform/kit_probe.h"

#include "platform/base/state.h"
#include "platform/base/trace.h"
#include "platform/data_files.h"
#include "platform/decode_ahead.h"
#include "platform/frame_png.h"
#include "platform/graphics.h"
#include "platform/kit.h"
#include "platform/sound.h"
#include "platform/text.h"

namespace headless {

const uint32_t* FramePixels() { return kit::FramePixels(); }

uint32_t Pixel(int x, int y) {
  // Outside the frame 0 comes back; inside, rows run in order, so (2, 1) reads index 856.
  if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) return 0;
  return kit::FramePixels()[y * kFrameWidth + x];
}

std::vector<uint32_t> GrabFrame() {
  const uint32_t* p = kit::FramePixels();
  return std::vector<uint32_t>(p, p + kFrameWidth * kFrameHeight);
}

bool SaveFramePng(const char* fileName) { return kit::SaveFramePng(fileName); }

int LiveImages() { return kit::LiveImageCount(); }
int LiveFonts() { return kit::LiveFontCount(); }
int LiveSounds() { return kit::LiveSoundCount(); }
int OpenDataFiles() { return kit::OpenDataFileCount(); }

bool WaitDecodeAhead() { return kit::WaitDecodeAhead(); }
bool DecodingAheadNow() { return kit::DecodingAheadNow(); }
// Pictures decoded on the game's thread, plus those asked for ahead but decoded by LoadImage after
// all.
int PicturesDecoded() { return kit::PicturesDecodedHere() + kit::PicturesDecodedByTaker(); }
int PicturesHandedOver() { return kit::PicturesHandedOver(); }

void ForgetFontFace() { kit::ForgetFontFace(); }
void UseFaces(const std::string& face, const std::string& whole) { kit::UseFaces(face, whole); }

int SoundVolume(int sound) { return kit::GivenSoundVolume(sound); }

void Reset() {
  if (kit::State().running) KitEnd();
  ClearTrace();
  kit::Log().hook = nullptr;
  kit::FrameHook() = nullptr;
  ClearSchedule();
  kit::SetDataRoot("");
  kit::UseFaces("", "");
  kit::Core& s = kit::State();
  bool headlessChoice = s.headless;
  s.config = kit::Config{};
  s.playerWindow = kit::PlayerWindow{};
  s.kept = kit::KeptFiles{};
  s.integerScaling = false;
  s.headless = headlessChoice;
  s.headlessStart = kit::kHeadlessStart;
  s.logEnabled = true;
  // Reseeding with 0 gives every test the same random sequence.
  SeedRandom(0);
}

}  // namespace headless

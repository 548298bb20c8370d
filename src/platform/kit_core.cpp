// Set-up and end, the frame, input, the clock, random numbers, message
// boxes and the player's own files.
#include "platform/kit_core.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/archive/archive.h"
#include "platform/base/cp932.h"
#include "platform/base/device.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/trace.h"
#include "platform/data_files.h"
#include "platform/device/headless.h"
#include "platform/device/sdl.h"
#include "platform/graphics.h"
#include "platform/kit.h"
#include "platform/launch.h"
#include "platform/save_folder.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window_file.h"

namespace kit {
namespace {

// Once a frame has been shown: the files of pictures asked for ahead, a few
// a frame, and a text asked for ahead.
void AfterFrame() {
  // Installed as the afterFrame hook by KitInit; the small counts bound the read-ahead work done
  // each frame.
  ReadAheadFiles(4);
  PrepareTextsAhead(1);
}

}  // namespace
}  // namespace kit

using namespace kit;

// ---- set-up and end -----------------------------------------------------------------

int SetScreenMode(int width, int height, int, int) {
  // The frame is always 854 x 480; other sizes are refused.
  if (width != kFrameWidth || height != kFrameHeight) return -1;
  return 0;
}

int SetWindowed(int windowed) {
  State().config.windowed = windowed != 0;
  return 0;
}

int SetWindowTitle(const char* title) {
  if (!title) return -1;
  // The title arrives in CP932 and is kept as UTF-8; strlen means the first NUL ends it.
  State().config.title = Cp932ToUtf8(title, std::strlen(title));
  // Before KitInit only the config changes, and the device opens with it later.
  if (State().running) State().screen->TitleChanged();
  return 0;
}

int SetRunWhileInactive(int run) {
  State().config.runWhileInactive = run != 0;
  return 0;
}

int SetKitLogEnabled(int enabled) {
  State().logEnabled = enabled != 0;
  return 0;
}

int KitInit() {
  Core& s = State();
  // A second KitInit while running is a no-op that reports success.
  if (s.running) return 0;
  // Input, frame count and trace start fresh on each KitInit.
  s.input = InputState{};
  s.frame = 0;
  s.afterFrame = AfterFrame;
  ClearTrace();
  PlayerWindow& player = s.playerWindow;
  // Window settings still waiting to be saved from an earlier run are dropped.
  player.toKeep.reset();
  // The settings file the SDL device opens the window by.
  if (!s.headless && !player.settingsFile.empty())
    player.kept = LoadWindowSettings(player.settingsFile, &player.keptDamaged);
  // The headless flag is read only here, so UseHeadlessDevice affects only the next KitInit.
  s.device = s.headless ? NewHeadlessDevice() : NewSdlDevice();
  // On a failed Open the device is freed and running stays false, so a later KitEnd returns -1.
  if (!s.device->Open(s.config)) {
    delete s.device;
    s.device = nullptr;
    return -1;
  }
  // One device object serves all four interfaces; KitEnd deletes it once, through device.
  s.screen = s.device;
  s.events = s.device;
  s.clock = s.device;
  s.audio = s.device;
  s.running = true;
  ArchiveSetRoot(s.dataRoot.c_str());
  GraphicsInit();
  // A font renderer that cannot start is logged but does not fail KitInit.
  if (!TextInit()) KitLog("the font renderer could not start; texts will not show.");
  SoundInit();
  // Frame 0 is marked as started before the game draws anything.
  s.clock->FrameStarted(0);
  return 0;
}

int KitEnd() {
  Core& s = State();
  if (!s.running) return -1;
  // Subsystems end in the reverse of their start order, then data files and archives, all before
  // the device closes.
  SoundEnd();
  TextEnd();
  GraphicsEnd();
  DataFilesEnd();
  ArchiveCloseAll();
  s.device->Close();
  // Window settings are written only when something set toKeep, and only after the device has
  // closed.
  if (s.playerWindow.toKeep) {
    SaveWindowSettings(s.playerWindow.settingsFile, *s.playerWindow.toKeep);
    s.playerWindow.toKeep.reset();
  }
  delete s.device;
  s.device = nullptr;
  // The four aliases point into the deleted device, so each is nulled with it.
  s.screen = nullptr;
  s.events = nullptr;
  s.clock = nullptr;
  s.audio = nullptr;
  s.running = false;
  s.input = InputState{};
  return 0;
}

int SetCloseButtonEnabled(int enabled) {
  State().config.closeButtonEnabled = enabled != 0;
  return 0;
}

// ---- frame ----------------------------------------------------------------------

int ProcessMessages() {
  Core& s = State();
  if (!s.running) return -1;
  // Cleared before the pump, so presses the pump delivers now land in keyLatch and are not lost.
  std::memset(s.input.keyLatchPresented, 0, sizeof s.input.keyLatchPresented);
  int r = s.events->Pump();
  // A quit request is reported once; the game turns it into its quit
  // question, and asking again is up to the system.
  if (s.input.quitRequest) {
    s.input.quitRequest = false;
    return -1;
  }
  return r;
}

int PollCloseRequest(int clear) {
  Core& s = State();
  int r = s.input.closeRequest ? 1 : 0;
  // With clear 0 the request is only peeked and stays set for a later call.
  if (clear) s.input.closeRequest = false;
  return r;
}

int FlipScreen() {
  Core& s = State();
  if (!s.running) return -1;
  // The finished frame is presented before the frame count moves on.
  s.screen->Present(FramePixels());
  FrameAdvanced();
  return 0;
}

// ---- input ------------------------------------------------------------------------

int IsKeyDown(int scanCode) {
  // Codes outside 0..255 read as up instead of indexing past the 256-entry tables.
  if (scanCode < 0 || scanCode > 255) return 0;
  const InputState& in = State().input;
  return (in.keyHeld[scanCode] | in.keyLatch[scanCode] | in.keyLatchPresented[scanCode]) ? 1 : 0;
}

int ReadPad(int input) {
  const InputState& in = State().input;
  int mask = 0;
  // PAD_INPUT_1 reads only the pad, PAD_INPUT_KEY_PAD1 the pad and the arrows, 0x1000 the arrows
  // alone; any other value gives 0.
  if (input == PAD_INPUT_1 || input == PAD_INPUT_KEY_PAD1) mask |= in.padHeld | in.padLatch;
  if (input == PAD_INPUT_KEY_PAD1 || input == 0x1000) {
    // The keyboard lends its arrows to the pad reading; its other keys are
    // read with IsKeyDown.
    auto down = [&in](int code) { return (in.keyHeld[code] | in.keyLatch[code]) != 0; };
    // Unlike IsKeyDown, keyLatchPresented is not consulted here.
    if (down(KEY_DOWN)) mask |= PAD_DOWN;
    if (down(KEY_LEFT)) mask |= PAD_LEFT;
    if (down(KEY_RIGHT)) mask |= PAD_RIGHT;
    if (down(KEY_UP)) mask |= PAD_UP;
  }
  return mask;
}

int ReadMouseButtons() {
  const InputState& in = State().input;
  return in.mouseHeld | in.mouseLatch;
}

int TakeMouseWheel() {
  InputState& in = State().input;
  const int notches = in.wheel;
  // Zeroed on read, so each notch is counted once: 3 notches give 3, then 0 until the wheel turns
  // again.
  in.wheel = 0;
  return notches;
}

int GetMousePosition(int* x, int* y) {
  const InputState& in = State().input;
  // Either pointer may be null to skip that coordinate.
  if (x) *x = in.mouseX;
  if (y) *y = in.mouseY;
  return 0;
}

int SetMousePosition(int x, int y) {
  Core& s = State();
  s.input.mouseX = x;
  s.input.mouseY = y;
  // The position is stored even before KitInit; the pointer itself moves only while the device
  // runs.
  if (s.running) s.events->WarpMouse(x, y);
  return 0;
}

int ShowMouseCursor(int show) {
  // Before KitInit the request is dropped, not stored.
  if (State().running) State().events->ShowCursor(show != 0);
  return 0;
}

// ---- time and chance ------------------------------------------------------------

int GetLocalDateTime(KitDateTime* out) {
  if (!out) return -1;
  // Also before KitInit (the save file is read first): the clock of the
  // device that is chosen.
  if (State().headless)
    HeadlessLocalTime(out);
  else
    SystemLocalTime(out);
  return 0;
}

namespace {
// xorshift128+ seeded through splitmix64: small, fast, and the same
// sequence for a seed on every platform.
struct Rng {
  // Nonzero starting words, so Random yields a sequence even before any SeedRandom.
  uint64_t s0 = 0x9E3779B97F4A7C15ull, s1 = 0xBF58476D1CE4E5B9ull;
  uint64_t Next() {
    uint64_t a = s0, b = s1;
    s0 = b;
    a ^= a << 23;
    s1 = a ^ b ^ (a >> 17) ^ (b >> 26);
    // The result is the new s1 plus the old s1 (b).
    return s1 + b;
  }
} rng;
// Steps x by a fixed amount and scrambles it, so two calls from one seed give two different words.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

int SeedRandom(int seed) {
  // Through uint32_t, so seed -1 becomes 4294967295 rather than a sign-extended value; each int
  // seed gets its own start.
  uint64_t x = static_cast<uint32_t>(seed);
  rng.s0 = SplitMix(x);
  rng.s1 = SplitMix(x);
  // An all-zero state would make xorshift return zero forever, so it is never left that way.
  if ((rng.s0 | rng.s1) == 0) rng.s1 = 1;
  return 0;
}

int Random(int n) {
  // Uniform over 0..n by rejection; n < 1 gives 0.
  if (n < 1) return 0;
  // Example n = 5: range 6; UINT64_MAX % 6 is 3, so limit is UINT64_MAX - 3, a multiple of 6, and
  // the 4 highest draws are redrawn, leaving each of 0..5 equally likely.
  uint64_t range = static_cast<uint64_t>(n) + 1;
  uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t v;
  do {
    v = rng.Next();
  } while (v >= limit);
  return static_cast<int>(v % range);
}

// ---- operating system -----------------------------------------------------------

void ShowErrorBox(const char* text) {
  if (!text) return;
  Core& s = State();
  std::string utf8 = Cp932ToUtf8(text, std::strlen(text));
  // Traced before the headless check, so headless runs still record each box.
  Trace(TraceKind::MessageBox, 0, text, utf8, 0);
  if (s.headless) return;
  // When no box can be shown, the UTF-8 text goes to stderr instead.
  if (!kit::ShowBox(text, utf8)) std::fprintf(stderr, "Error: %s\n", utf8.c_str());
}

bool kit::ShowBox(const char* cp932, const std::string& utf8) {
  Core& s = State();
  if (s.headless) return false;
  // While running, the open device shows it; otherwise a temporary SDL device shows it and is
  // freed on return, so boxes also work before KitInit.
  if (s.screen) return s.screen->ShowMessage(cp932, utf8);
  std::unique_ptr<Device> d(NewSdlDevice());
  return d->ShowMessage(cp932, utf8);
}

int64_t ReadKeptFile(int kind, void* buffer, size_t size) {
  // Only kinds 0 and 1 index the two kept paths; a null buffer also gives -1.
  if (kind < 0 || kind > 1 || buffer == nullptr) return -1;
  const std::string& path = State().kept.path[kind];
  if (path.empty()) return -1;
  std::string bytes;
  // size is passed as the read limit; any outcome but kRead gives -1, and more bytes than size
  // gives -2 without copying.
  if (save_folder::ReadSmallFile(path, size, &bytes, /*followLinks=*/false) != save_folder::ReadResult::kRead) return -1;
  if (bytes.size() > size) return -2;
  std::memcpy(buffer, bytes.data(), bytes.size());
  // The number of bytes copied into buffer.
  return static_cast<int64_t>(bytes.size());
}

int WriteKeptFile(int kind, const void* bytes, size_t size) {
  if (kind < 0 || kind > 1) return -1;
  const std::string& path = State().kept.path[kind];
  // With no path kept, 1 is returned rather than an error, and nothing is stored.
  if (path.empty()) return 1;
  std::string why;
  const size_t slash = path.rfind('/');
  // Parent folders are made first; a slash at index 0 means the parent is the root, which is
  // skipped.
  if (slash != std::string::npos && slash > 0 && !launch::MakeDirectories(path.substr(0, slash), &why)) {
    KitLog("cannot keep %s: %s", path.c_str(), why.c_str());
    return -1;
  }
  if (save_folder::ReplaceFile(path, bytes, size, &why, /*followLinks=*/false) != save_folder::WriteResult::kWritten) {
    KitLog("cannot write %s: %s", path.c_str(), why.c_str());
    return -1;
  }
  // Written files are synced, and a failed sync turns success into -1.
  return SyncSavedFiles() == 0 ? 0 : -1;
}

int SetIntegerScaling(int on) {
  Core& s = State();
  s.integerScaling = on != 0;
  if (s.screen == nullptr) return 0;  // taken up when the window opens
  // With a screen, a refusal by the device gives -1, although the choice stays stored.
  return s.screen->SetIntegerScaling(s.integerScaling) ? 0 : -1;
}

int SyncSavedFiles() { return PersistSavedFiles() ? 0 : -1; }

bool IsGameWindowActive() {
  const Core& s = State();
  // False before KitInit, even though input.active starts true.
  return s.running && s.input.active;
}

unsigned WindowFocusLosses() { return State().input.focusLosses; }


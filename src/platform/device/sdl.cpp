// The SDL device: the window (854 x 480, resizable, letterboxed, Alt+Enter
// for full screen), the event pump, keyboard, mouse and pads, audio through
// SDL_mixer, message boxes, and pacing at 60 frames per second. The player's
// window choices (command line, settings file) are applied at the start and
// left to KitEnd to keep in the settings file when they changed.
#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/device/sdl.h"

#include "platform/base/device.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/base/window_settings.h"

namespace kit {
namespace {

#ifdef __EMSCRIPTEN__
// In the browser a frame ends at the display's refresh (requestAnimationFrame),
// the browser's own clock for smooth pictures. A refresh comes when the frame
// is due or less than a quarter frame early; on displays faster than 60 Hz
// the others are skipped, so the game keeps 60 frames per second on average.
// After a stall (a hidden tab) the count starts afresh.
// orbelleWork, when the page sets it to an array, receives each frame's
// working time in milliseconds (from the refresh to the next Present).
EM_ASYNC_JS(void, WebWaitForFrame, (), {
  const period = 1000 / 60;
  if (Module.orbelleWork && Module.orbelleResumed) Module.orbelleWork.push(performance.now() - Module.orbelleResumed);
  let due = Module.orbelleFrameDue || performance.now();
  for (;;) {
    const t = await new Promise(resolve => requestAnimationFrame(resolve));
    if (t >= due - period / 4) {
      due = t - due > 3 * period ? t + period : due + period;
      break;
    }
  }
  Module.orbelleFrameDue = due;
  Module.orbelleResumed = performance.now();
});

// The frame, already in canvas byte order (RGBA), straight onto the canvas:
// one copy, by the browser, with no renderer in between.
EM_JS(void, WebPutFrame, (const uint32_t* rgba, int width, int height), {
  if (!Module.orbelleCanvas2d) Module.orbelleCanvas2d = Module.canvas.getContext('2d');
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.orbelleCanvas2d.putImageData(new ImageData(bytes, width, height), 0, 0);
});
#endif

// Keyboard scan codes as the game numbers them.
int KeyCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 2 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 59 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_0: return 11;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_Q: return 16;
    case SDL_SCANCODE_W: return 17;
    case SDL_SCANCODE_E: return 18;
    case SDL_SCANCODE_R: return 19;
    case SDL_SCANCODE_T: return 20;
    case SDL_SCANCODE_Y: return 21;
    case SDL_SCANCODE_U: return 22;
    case SDL_SCANCODE_I: return 23;
    case SDL_SCANCODE_O: return 24;
    case SDL_SCANCODE_P: return 25;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_A: return 30;
    case SDL_SCANCODE_S: return 31;
    case SDL_SCANCODE_D: return 32;
    case SDL_SCANCODE_F: return 33;
    case SDL_SCANCODE_G: return 34;
    case SDL_SCANCODE_H: return 35;
    case SDL_SCANCODE_J: return 36;
    case SDL_SCANCODE_K: return 37;
    case SDL_SCANCODE_L: return 38;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_Z: return 44;
    case SDL_SCANCODE_X: return 45;
    case SDL_SCANCODE_C: return 46;
    case SDL_SCANCODE_V: return 47;
    case SDL_SCANCODE_B: return 48;
    case SDL_SCANCODE_N: return 49;
    case SDL_SCANCODE_M: return 50;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    case SDL_SCANCODE_KP_ENTER: return 156;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_DELETE: return 211;
    default: return -1;
  }
}

// Pad button n (1..10) of the game and the controller's button behind it.
int PadButtonBit(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 1 << 4;
    case SDL_CONTROLLER_BUTTON_B: return 1 << 5;
    case SDL_CONTROLLER_BUTTON_X: return 1 << 6;
    case SDL_CONTROLLER_BUTTON_Y: return 1 << 7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 1 << 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 1 << 9;
    case SDL_CONTROLLER_BUTTON_START: return 1 << 12;
    case SDL_CONTROLLER_BUTTON_BACK: return 1 << 13;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PAD_UP;
    default: return 0;
  }
}

constexpr int kStickThreshold = 16384;    // half way
constexpr int kTriggerThreshold = 16384;  // half pulled

// An effect keeps its WAV bytes until it is first played: only then are they
// converted to the device's format (the 24 effects' conversion at start-up
// took about 40 ms before the first frame in a window; one conversion at a
// first play takes a millisecond or two of that frame).
struct SoundSlot {
  bool used = false;
  Mix_Chunk* chunk = nullptr;
  std::vector<uint8_t> wav;  // not converted yet
  int volume = -1;           // set before the conversion, applied by it
  int firstChannel = -1, channels = 0;
  int nextChannel = 0;
};

class SdlDevice : public Device {
 public:
  bool Open(const Config& config) override {
    config_ = config;
#ifndef __EMSCRIPTEN__
    const char* firstFrameExit = SDL_getenv("ORBELLE_FIRST_FRAME_EXIT");
    exitAfterFirstFrame_ = firstFrameExit != nullptr && SDL_strcmp(firstFrameExit, "1") == 0;
#endif
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // SIGINT and SIGTERM are the game's own (launch::CatchEndSignals): they
    // end it, where SDL would turn them into a quit request and its question.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The pad is read whatever window is active; the game itself ignores
    // input while it is not (and a button held across the switch stays
    // known).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Windows: the window in the display's own pixels, per monitor (as the
    // programs' manifest asks too), its sizes in pixels: the game scales
    // them itself (PixelsPerPoint), and the frame into the window as at any
    // size. (Elsewhere SDL reads neither.)
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      KitLog("cannot start the video system: %s", SDL_GetError());
      return false;
    }
    // The player's choices (settings file, then command line) over the game's.
    const PlayerWindow& player = State().playerWindow;
    // Sizes in points from here on, the window's in pixels.
    const double pixelsPerPoint = PixelsPerPoint(0);
    WindowSettings want;
    want.fullscreen = !config.windowed;
    if (!player.settingsFile.empty()) {
      want = player.kept;  // as KitInit read the file
      // A kept size never larger than the display the window opens on (the
      // first one); a --scale the player asks for is taken as it is.
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        want = FitToDisplay(want, static_cast<int>(usable.w / pixelsPerPoint),
                            static_cast<int>(usable.h / pixelsPerPoint));
    }
    if (player.fullscreen >= 0) want.fullscreen = player.fullscreen == 1;
    if (player.scale > 0) {  // a window of that size, unless --fullscreen says otherwise
      if (player.fullscreen < 0) want.fullscreen = false;
      want.width = kFrameWidth * player.scale;
      want.height = kFrameHeight * player.scale;
    }
    windowedWidth_ = want.width;
    windowedHeight_ = want.height;
#ifdef __EMSCRIPTEN__
    // The page scales the canvas (web/index.html) and takes it to full screen.
    Uint32 flags = 0;
    want.width = kFrameWidth;
    want.height = kFrameHeight;
#else
    Uint32 flags = SDL_WINDOW_RESIZABLE | (want.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(std::lround(want.width * pixelsPerPoint)),
                               static_cast<int>(std::lround(want.height * pixelsPerPoint)), flags);
    if (!window_) {
      KitLog("cannot open the window: %s", SDL_GetError());
      SDL_Quit();
      return false;
    }
    // Vsync only where the display runs at 60 Hz; the timer paces otherwise.
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    vsync_ = SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 59 &&
             mode.refresh_rate <= 61;
#ifdef __EMSCRIPTEN__
    vsync_ = false;  // Present waits for the browser's refresh itself
    // The frame is drawn by the kit already: a 2-D canvas shows it at less
    // cost than WebGL, above all where WebGL runs in software.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
#endif
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer_) {
      vsync_ = false;
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      KitLog("cannot draw into the window: %s", SDL_GetError());
      SDL_DestroyWindow(window_);
      SDL_Quit();
      return false;
    }
    SDL_RenderSetLogicalSize(renderer_, kFrameWidth, kFrameHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kFrameWidth,
                                 kFrameHeight);
    SetIntegerScaling(State().integerScaling);
    SDL_StopTextInput();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) AddPad(i);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
      audio_ = true;
      Mix_Init(MIX_INIT_MP3);
    } else {
      KitLog("no sound: %s", SDL_GetError());
    }
    period_ = SDL_GetPerformanceFrequency() / 60.0;
    nextFrame_ = static_cast<double>(SDL_GetPerformanceCounter()) + period_;
    return true;
  }

  void Close() override {
    KeepWindowSettings();
    if (audio_) {
      MusicStop();
      for (SoundSlot& s : sounds_)
        if (s.chunk) Mix_FreeChunk(s.chunk);
      Mix_CloseAudio();
      Mix_Quit();
    }
    sounds_.clear();
    audio_ = false;
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  int Pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    InputState& in = State().input;
    while (!in.active && !State().config.runWhileInactive && !in.quitRequest && !EndSignalled()) {
      // The game pauses while another window is active: wait for events and
      // keep the window's picture fresh.
      if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
      while (SDL_PollEvent(&e)) Handle(e);
      Show(lastPixels_);
    }
    SyncPointer();
    SyncPad();
    return 0;
  }

  void Present(const uint32_t* pixels) override {
    lastPixels_ = pixels;
    Show(pixels);
#ifdef __EMSCRIPTEN__
    WebWaitForFrame();
    return;
#endif
    const double now = static_cast<double>(SDL_GetPerformanceCounter());
    if (vsync_) {
      // Trust the retrace only while it really comes 60 times a second: some
      // displays (and virtual ones) claim 60 Hz and deliver 63 or 50.
      if (++vsyncFrames_ == 1) {
        vsyncStart_ = now;
      } else if (vsyncFrames_ == 121) {
        double rate = 120.0 * static_cast<double>(SDL_GetPerformanceFrequency()) / (now - vsyncStart_);
        if (rate < 59.0 || rate > 61.0) {
          vsync_ = false;
          SDL_RenderSetVSync(renderer_, 0);
          nextFrame_ = now + period_;
        }
      }
      return;
    }
    // Pace to 60 frames per second with the timer.
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (now < nextFrame_) {
      double waitMs = (nextFrame_ - now) * 1000.0 / freq;
      if (waitMs > 2.0) SDL_Delay(static_cast<Uint32>(waitMs - 1.5));
      while (static_cast<double>(SDL_GetPerformanceCounter()) < nextFrame_) {
      }
      nextFrame_ += period_;
    } else if (now - nextFrame_ > 3 * period_) {
      nextFrame_ = now + period_;  // far behind (a stall): start afresh
    } else {
      nextFrame_ += period_;
    }
  }

  void FrameStarted(int) override {}

  void LocalTime(KitDateTime* out) override { SystemLocalTime(out); }

  void WarpMouse(int x, int y) override {
    if (!window_) return;
#ifdef __EMSCRIPTEN__
    State().input.mouseX = x;
    State().input.mouseY = y;
    return;
#endif
    int wx = x, wy = y;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  void ShowCursor(bool show) override {
    if (window_ && show != cursorShown_) {
      SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
      cursorShown_ = show;
    }
  }

  bool ShowMessage(const char*, const std::string& utf8) override {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", utf8.c_str(), window_) == 0;
  }

  bool SetIntegerScaling(bool on) override {
#ifdef __EMSCRIPTEN__
    (void)on;
    return false;  // the page scales the canvas
#else
    if (!renderer_) return true;  // taken up when the window opens
    // Whole multiples of the frame, sampled nearest: sharp pixels. Fitted,
    // the frame is smoothed as it is stretched.
    SDL_RenderSetIntegerScale(renderer_, on ? SDL_TRUE : SDL_FALSE);
    if (texture_) SDL_SetTextureScaleMode(texture_, on ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    Show(lastPixels_);
    return true;
#endif
  }

  void TitleChanged() override {
    if (window_) SDL_SetWindowTitle(window_, State().config.title.c_str());
  }

  int SoundCreate(const std::vector<uint8_t>& wav, int buffers, int) override {
    SoundSlot s;
    s.used = true;
    if (audio_) s.wav = wav;
    if (audio_ && totalChannels_ + buffers <= 1024) {
      s.firstChannel = totalChannels_;
      s.channels = buffers;
      totalChannels_ += buffers;
      Mix_AllocateChannels(totalChannels_);
    }
    size_t i = 0;
    while (i < sounds_.size() && sounds_[i].used) ++i;
    if (i == sounds_.size()) sounds_.emplace_back();
    sounds_[i] = s;
    return static_cast<int>(i);
  }

  void SoundDestroy(int slot) override {
    if (!Valid(slot)) return;
    SoundStop(slot);
    if (sounds_[slot].chunk) Mix_FreeChunk(sounds_[slot].chunk);
    sounds_[slot] = SoundSlot{};  // its channels stay allocated, unused
  }

  void SoundPlay(int slot, bool loop) override {
    if (!Valid(slot) || !Converted(sounds_[slot])) return;
    SoundSlot& s = sounds_[slot];
    int channel = -1;
    if (s.channels > 0) {
      for (int i = 0; i < s.channels && channel < 0; ++i)
        if (!Mix_Playing(s.firstChannel + i)) channel = s.firstChannel + i;
      if (channel < 0) {
        // Every buffer busy: take them in turn.
        channel = s.firstChannel + s.nextChannel;
        s.nextChannel = (s.nextChannel + 1) % s.channels;
        Mix_HaltChannel(channel);
      }
    }
    Mix_PlayChannel(channel, s.chunk, loop ? -1 : 0);
  }

  void SoundStop(int slot) override {
    if (!Valid(slot)) return;
    const SoundSlot& s = sounds_[slot];
    for (int i = 0; i < s.channels; ++i) Mix_HaltChannel(s.firstChannel + i);
  }

  bool SoundPlaying(int slot) override {
    if (!Valid(slot)) return false;
    const SoundSlot& s = sounds_[slot];
    for (int i = 0; i < s.channels; ++i)
      if (Mix_Playing(s.firstChannel + i)) return true;
    return false;
  }

  void SoundVolume(int slot, int volume) override {
    if (!Valid(slot)) return;
    sounds_[slot].volume = volume;
    if (sounds_[slot].chunk) Mix_VolumeChunk(sounds_[slot].chunk, volume * MIX_MAX_VOLUME / 255);
  }

  // The effect's chunk, converted from its WAV bytes at its first play (a
  // WAV the mixer cannot read stays silent, as without a sound device).
  Mix_Chunk* Converted(SoundSlot& s) {
    if (s.chunk || s.wav.empty()) return s.chunk;
    {
      QuietStderr quiet;  // decoder warnings obey the log switch
      SDL_RWops* rw = SDL_RWFromConstMem(s.wav.data(), static_cast<int>(s.wav.size()));
      s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    }
    std::vector<uint8_t>().swap(s.wav);
    if (s.chunk && s.volume >= 0) Mix_VolumeChunk(s.chunk, s.volume * MIX_MAX_VOLUME / 255);
    return s.chunk;
  }

  bool MusicStart(std::vector<uint8_t>&& bytes, bool loop) override {
    MusicStop();
    if (!audio_) return !bytes.empty();
    musicBytes_ = std::move(bytes);
    QuietStderr quiet;  // decoder warnings obey the log switch
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
      musicBytes_.clear();
      return false;
    }
    Mix_VolumeMusic(musicVolume_ * MIX_MAX_VOLUME / 255);
    Mix_PlayMusic(music_, loop ? -1 : 1);
    return true;
  }

  void MusicStop() override {
    if (music_) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
      music_ = nullptr;
    }
    musicBytes_.clear();
  }

  void MusicVolume(int volume) override {
    // Volume 0 keeps the piece running at its position.
    musicVolume_ = volume;
    if (audio_) Mix_VolumeMusic(volume * MIX_MAX_VOLUME / 255);
  }

 private:
  bool Valid(int slot) const { return slot >= 0 && slot < static_cast<int>(sounds_.size()) && sounds_[slot].used; }

#ifdef __EMSCRIPTEN__
  // The frame's ARGB words become the canvas's R, G, B, A bytes (opaque) in
  // a loop the compiler turns into SIMD, then go to the canvas directly.
  void Show(const uint32_t* pixels) {
    if (!pixels) return;  // the canvas keeps the last frame
    canvasPixels_.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    uint32_t* out = canvasPixels_.data();
    for (size_t i = 0; i < canvasPixels_.size(); ++i) {
      const uint32_t v = pixels[i];
      out[i] = 0xFF000000u | (v & 0x0000FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
    WebPutFrame(out, kFrameWidth, kFrameHeight);
  }
#else
  void Show(const uint32_t* pixels) {
    if (!renderer_) return;
    if (pixels) SDL_UpdateTexture(texture_, nullptr, pixels, kFrameWidth * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    if (exitAfterFirstFrame_) ExitAfterFirstFrame();
  }

  // With ORBELLE_FIRST_FRAME_EXIT=1 in the environment, the first frame
  // presented prints the monotonic clock ("first frame NS") and the program
  // ends at once, saving nothing: bench/run times the game's first frame in
  // a window with it.
  [[noreturn]] static void ExitAfterFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    _exit(0);
  }
#endif

  void AddPad(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(index);
    if (pad) pads_.push_back(pad);
  }

  void RemovePad(SDL_JoystickID id) {
    for (size_t i = 0; i < pads_.size(); ++i) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == id) {
        SDL_GameControllerClose(pads_[i]);
        pads_.erase(pads_.begin() + static_cast<long>(i));
        return;
      }
    }
  }

  bool IsPad1(SDL_JoystickID id) const {
    return !pads_.empty() && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[0])) == id;
  }

  // Pad 1's held buttons and directions (d-pad or left stick).
  void SyncPad() {
    InputState& in = State().input;
    int mask = 0;
    if (!pads_.empty()) {
      SDL_GameController* p = pads_[0];
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(p, static_cast<SDL_GameControllerButton>(b))) mask |= PadButtonBit(b);
      int lx = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX);
      int ly = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY);
      if (lx <= -kStickThreshold) mask |= PAD_LEFT;
      if (lx >= kStickThreshold) mask |= PAD_RIGHT;
      if (ly <= -kStickThreshold) mask |= PAD_UP;
      if (ly >= kStickThreshold) mask |= PAD_DOWN;
      if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= kTriggerThreshold) mask |= 1 << 10;
      if (SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= kTriggerThreshold) mask |= 1 << 11;
    }
    in.padHeld = mask;
    in.padLatch |= mask;
  }

  // The pointer in frame pixels, also outside the window.
#ifdef __EMSCRIPTEN__
  // A page cannot move the browser's pointer: a warp moves the game's
  // pointer only, and it follows the real one again once that moves.
  void SyncPointer() {
    if (!pointerMoved_) return;
    pointerMoved_ = false;
    int x, y;
    SDL_GetMouseState(&x, &y);
    float lx, ly;
    SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
    InputState& in = State().input;
    in.mouseX = static_cast<int>(std::floor(lx));
    in.mouseY = static_cast<int>(std::floor(ly));
  }
#else
  void SyncPointer() {
    int gx, gy, wx, wy;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    float lx, ly;
    SDL_RenderWindowToLogical(renderer_, gx - wx, gy - wy, &lx, &ly);
    InputState& in = State().input;
    in.mouseX = static_cast<int>(std::floor(lx));
    in.mouseY = static_cast<int>(std::floor(ly));
  }
#endif

  bool FullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

  // The window's size in points, as long as it is a window.
  void NoteWindowedSize() {
    if (!window_ || FullScreen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const double pixelsPerPoint = PixelsPerPoint(SDL_GetWindowDisplayIndex(window_));
    windowedWidth_ = static_cast<int>(std::lround(width / pixelsPerPoint));
    windowedHeight_ = static_cast<int>(std::lround(height / pixelsPerPoint));
  }

  // Leaves the settings to be written when the player changed the window
  // since the file was read, or when it was damaged.
  void KeepWindowSettings() {
    PlayerWindow& player = State().playerWindow;
    if (player.settingsFile.empty() || !window_) return;
    NoteWindowedSize();
    WindowSettings now;
    now.fullscreen = FullScreen();
    now.width = std::clamp(windowedWidth_, kMinWindowSide, kMaxWindowSide);
    now.height = std::clamp(windowedHeight_, kMinWindowSide, kMaxWindowSide);
    if (player.keptDamaged || !(now == player.kept)) player.toKeep = now;  // KitEnd writes it
  }

  void ToggleFullScreen() {
#ifdef __EMSCRIPTEN__
    return;  // the page's own Alt+Enter, inside the key press the browser requires
#endif
    NoteWindowedSize();
    bool full = FullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void Handle(const SDL_Event& e) {
    InputState& in = State().input;
    switch (e.type) {
      case SDL_QUIT: in.quitRequest = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (State().config.closeButtonEnabled)
              in.quitRequest = true;
            else
              in.closeRequest = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: InputFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: InputFocus(false); break;
          case SDL_WINDOWEVENT_EXPOSED: Show(lastPixels_); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
          ToggleFullScreen();
          break;
        }
        InputKey(KeyCode(e.key.keysym.scancode), true);
        break;
      case SDL_KEYUP: InputKey(KeyCode(e.key.keysym.scancode), false); break;
#ifdef __EMSCRIPTEN__
      case SDL_MOUSEMOTION: pointerMoved_ = true; break;
#endif
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int mask = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        if (mask) InputMouseButton(mask, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        InputWheel(notches);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: AddPad(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: RemovePad(e.cdevice.which); break;
      case SDL_CONTROLLERBUTTONDOWN:
        // Latched at once, so a press released before the frame samples
        // still counts.
        if (IsPad1(e.cbutton.which)) in.padLatch |= PadButtonBit(e.cbutton.button);
        break;
      default: break;
    }
  }

  Config config_;
  int windowedWidth_ = kFrameWidth, windowedHeight_ = kFrameHeight;
  SDL_Window* window_ = nullptr;
#ifdef __EMSCRIPTEN__
  bool pointerMoved_ = false;
  std::vector<uint32_t> canvasPixels_;
#endif
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  const uint32_t* lastPixels_ = nullptr;
  bool vsync_ = false;
  int vsyncFrames_ = 0;
  double vsyncStart_ = 0;
  bool cursorShown_ = true;
  double period_ = 0, nextFrame_ = 0;
  std::vector<SDL_GameController*> pads_;
#ifndef __EMSCRIPTEN__
  bool exitAfterFirstFrame_ = false;  // ORBELLE_FIRST_FRAME_EXIT=1
#endif
  bool audio_ = false;
  std::vector<SoundSlot> sounds_;
  int totalChannels_ = 0;
  Mix_Music* music_ = nullptr;
  std::vector<uint8_t> musicBytes_;
  int musicVolume_ = 255;
};

}  // namespace

Device* NewSdlDevice() { return new SdlDevice; }

void SystemLocalTime(KitDateTime* out) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  *out = KitDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace kit

// The SDL device of the desktop: the window (854 x 480, resizable,
// letterboxed, Alt+Enter for full screen) and pacing at 60 frames per
// second, over what it shares with the browser's device (sdl_common.h:
// events, keyboard, mouse and pads, audio through SDL_mixer, message
// boxes). The player's window choices (command line, settings file) are
// applied at the start and the settings file is written again at the end
// when they changed. In the browser device/web.cpp takes its place.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/device.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/base/window_settings.h"
#include "platform/device/sdl.h"
#include "platform/device/sdl_common.h"

namespace kit {
namespace {

class SdlDevice : public SdlDeviceBase {
 public:
  bool Open(const Config& config) override {
    config_ = config;
    const char* firstFrameExit = SDL_getenv("ORBELLE_FIRST_FRAME_EXIT");
    exitAfterFirstFrame_ = firstFrameExit != nullptr && SDL_strcmp(firstFrameExit, "1") == 0;
    if (!StartSdl()) return false;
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
    Uint32 flags = SDL_WINDOW_RESIZABLE | (want.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
    StartInputAndSound();
    period_ = SDL_GetPerformanceFrequency() / 60.0;
    nextFrame_ = static_cast<double>(SDL_GetPerformanceCounter()) + period_;
    return true;
  }

  void Close() override {
    KeepWindowSettings();
    StopInputAndSound();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void Present(const uint32_t* pixels) override {
    lastPixels_ = pixels;
    Show(pixels);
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

  void WarpMouse(int x, int y) override {
    if (!window_) return;
    int wx = x, wy = y;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  bool SetIntegerScaling(bool on) override {
    if (!renderer_) return true;  // taken up when the window opens
    // Whole multiples of the frame, sampled nearest: sharp pixels. Fitted,
    // the frame is smoothed as it is stretched.
    SDL_RenderSetIntegerScale(renderer_, on ? SDL_TRUE : SDL_FALSE);
    if (texture_) SDL_SetTextureScaleMode(texture_, on ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    Show(lastPixels_);
    return true;
  }

 private:
  void Show(const uint32_t* pixels) override {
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
  void SyncPointer() override {
    int gx, gy, wx, wy;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    float lx, ly;
    SDL_RenderWindowToLogical(renderer_, gx - wx, gy - wy, &lx, &ly);
    InputState& in = State().input;
    in.mouseX = static_cast<int>(std::floor(lx));
    in.mouseY = static_cast<int>(std::floor(ly));
  }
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

  void ToggleFullScreen() override {
    NoteWindowedSize();
    bool full = FullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  Config config_;
  int windowedWidth_ = kFrameWidth, windowedHeight_ = kFrameHeight;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool vsync_ = false;
  int vsyncFrames_ = 0;
  double vsyncStart_ = 0;
  double period_ = 0, nextFrame_ = 0;
  bool exitAfterFirstFrame_ = false;  // ORBELLE_FIRST_FRAME_EXIT=1
};

}  // namespace

Device* NewSdlDevice() { return new SdlDevice; }

// What the game writes is on the disk once written.
bool PersistSavedFiles() { return true; }

}  // namespace kit

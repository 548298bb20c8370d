// The SDL device of the browser (built for the page only, in place of
// sdl.cpp): the frame goes straight onto the page's canvas, which the page
// scales and takes to full screen itself, and a frame ends at the display's
// refresh. Events, keyboard, mouse, pads, audio and message boxes are
// SDL's, as on the desktop (sdl_common.h). What the game saves is kept in
// the page's persistent storage.
#include <emscripten.h>


#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/device/sdl.h"
#include "platform/device/sdl_common.h"

namespace kit {
namespace {

// A frame ends at the display's refresh (requestAnimationFrame), the
// browser's own clock for smooth pictures. A refresh comes when the frame
// is due or less than a quarter frame early; on displays faster than 60 Hz
// the others are skipped, so the game keeps 60 frames per second on
// average. After a stall (a hidden tab) the count starts afresh.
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
// one copy, by the browser, with no renderer in between (a 2-D canvas shows
// it at less cost than WebGL, above all where WebGL runs in software).
EM_JS(void, WebPutFrame, (const uint32_t* rgba, int width, int height), {
  if (!Module.orbelleCanvas2d) Module.orbelleCanvas2d = Module.canvas.getContext('2d');
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.orbelleCanvas2d.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// The page mounts its persistent folder (IndexedDB) as the working directory
// and sets orbelleStorage when that worked; a test may set
// orbelleFailStorage to see a refusal.
EM_ASYNC_JS(int, WebSyncStorage, (), {
  if (!Module.orbelleStorage || Module.orbelleFailStorage) return 0;
  return await new Promise(resolve => FS.syncfs(false, err => resolve(err ? 0 : 1)));
});

class WebDevice : public SdlDeviceBase {
 public:
  bool Open(const Config& config) override {
    if (!StartSdl()) return false;
    // The canvas is the frame's size; the page scales it (web/index.html).
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth,
                               kFrameHeight, 0);
    if (!window_) {
      KitLog("cannot open the window: %s", SDL_GetError());
      SDL_Quit();
      return false;
    }
    StartInputAndSound();
    return true;
  }

  void Close() override {
    StopInputAndSound();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  void Present(const uint32_t* pixels) override {
    lastPixels_ = pixels;
    Show(pixels);
    WebWaitForFrame();
  }

  // A page cannot move the browser's pointer: a warp moves the game's
  // pointer only, and it follows the real one again once that moves.
  void WarpMouse(int x, int y) override {
    if (!window_) return;
    State().input.mouseX = x;
    State().input.mouseY = y;
  }

  // The page scales the canvas.
  bool SetIntegerScaling(bool) override { return false; }

 private:
  // The frame's ARGB words become the canvas's R, G, B, A bytes (opaque) in
  // a loop the compiler turns into SIMD, then go to the canvas directly.
  void Show(const uint32_t* pixels) override {
    if (!pixels) return;  // the canvas keeps the last frame
    canvasPixels_.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    uint32_t* out = canvasPixels_.data();
    for (size_t i = 0; i < canvasPixels_.size(); ++i) {
      const uint32_t v = pixels[i];
      out[i] = 0xFF000000u | (v & 0x0000FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    }
    WebPutFrame(out, kFrameWidth, kFrameHeight);
  }

  // The pointer where it last moved over the canvas, in frame pixels (SDL
  // gives the canvas's, which is the frame's size).
  void SyncPointer() override {
    if (!pointerMoved_) return;
    pointerMoved_ = false;
    InputState& in = State().input;
    SDL_GetMouseState(&in.mouseX, &in.mouseY);
  }

  void PointerMoved() override { pointerMoved_ = true; }

  // The page's own Alt+Enter, inside the key press the browser requires.
  void ToggleFullScreen() override {}

  bool pointerMoved_ = false;
  std::vector<uint32_t> canvasPixels_;
};

}  // namespace

Device* NewSdlDevice() { return new WebDevice; }

bool PersistSavedFiles() { return WebSyncStorage() != 0; }

// The page streams the face cut down to the game's own characters beside
// the data, and fetches the whole face when asked (web/page.js,
// web/cut-face); a page built to stream the whole face, or the benchmark's,
// has that alone.
namespace {
constexpr const char* kCutFace = "/game/fonts/orbelle-text.ttf";
constexpr const char* kWholeFace = "/game/fonts/ipag.ttf";
bool FaceIsCut() { return files::CanRead(kCutFace); }
}  // namespace

std::string FindJapaneseFace() { return FaceIsCut() ? kCutFace : kWholeFace; }
std::vector<std::string> JapaneseFaceCandidates(bool) { return {FindJapaneseFace()}; }
std::string WholeFacePath() { return FaceIsCut() ? kWholeFace : ""; }
void FetchWholeFace() {
  EM_ASM({ if (Module.orbelleFetchWholeFace) Module.orbelleFetchWholeFace(); });
}

}  // namespace kit

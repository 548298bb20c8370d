// Opens the kit's real window and reports what reaches it, one line each:
//   ready                  the first frames are shown
//   key 44                 Z went down (the kit's scan code)
//   click MASK X Y         a mouse button went down, at frame pixels (X, Y)
//   close                  the window's close button was pressed
//   warped                 C went down: the pointer was put on frame pixel
//                          (100, 50) with SetMousePosition
//   pausing                X went down: from now on the game pauses while its
//                          window is not the active one
//   tick N                 once a second of frames
//   bye                    Esc: the probe ends with status 0
// It draws a red box from (100, 100) to (300, 200) and a blue one from
// (500, 250) to (700, 400) on black.
//
//   window_probe --check SHOT.png   checks a screenshot of the window's
//                                   client area for those boxes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "platform/kit.h"

namespace {

int Check(const char* file) {
  SDL_Surface* loaded = IMG_Load(file);
  if (!loaded) {
    std::printf("cannot read %s: %s\n", file, IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  auto at = [s](int x, int y) -> uint32_t {
    if (x >= s->w || y >= s->h) return 0;
    return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
  };
  struct Spot {
    int x, y;
    uint32_t rgb;
  } spots[] = {{101, 101, 0xFF0000}, {200, 150, 0xFF0000}, {299, 199, 0xFF0000},
               {600, 300, 0x0000FF}, {50, 50, 0x000000},   {400, 420, 0x000000}};
  int bad = 0;
  for (const Spot& p : spots) {
    if (at(p.x, p.y) != p.rgb) {
      std::printf("pixel (%d, %d) is %06x, expected %06x\n", p.x, p.y, at(p.x, p.y), p.rgb);
      ++bad;
    }
  }
  std::printf("screenshot %dx%d %s\n", s->w, s->h, bad ? "wrong" : "ok");
  SDL_FreeSurface(s);
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2]);
  SetScreenMode(854, 480, 32, 60);
  SetWindowed(1);
  SetWindowTitle("Orbelle window probe");
  SetRunWhileInactive(1);
  if (KitInit() != 0) {
    std::printf("no window\n");
    return 1;
  }
  SetCloseButtonEnabled(0);
  bool zSeen = false, cSeen = false, xSeen = false;
  int lastButtons = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    if (ProcessMessages() == -1) {
      std::printf("quit\n");
      break;
    }
    // Input is read between the pump and the flip, as the game reads it.
    if (IsKeyDown(KEY_Z) && !zSeen) std::printf("key %d\n", KEY_Z);
    zSeen = IsKeyDown(KEY_Z) != 0;
    int buttons = ReadMouseButtons();
    if (buttons & ~lastButtons) {
      int x, y;
      GetMousePosition(&x, &y);
      std::printf("click %d %d %d\n", buttons & ~lastButtons, x, y);
    }
    lastButtons = buttons;
    if (PollCloseRequest(1)) std::printf("close\n");
    if (IsKeyDown(KEY_C) && !cSeen) {
      SetMousePosition(100, 50);
      std::printf("warped\n");
    }
    cSeen = IsKeyDown(KEY_C) != 0;
    if (IsKeyDown(KEY_X) && !xSeen) {
      SetRunWhileInactive(0);
      std::printf("pausing\n");
    }
    xSeen = IsKeyDown(KEY_X) != 0;
    if (frame % 60 == 0) std::printf("tick %d\n", frame / 60);
    if (IsKeyDown(KEY_ESCAPE)) {
      std::printf("bye\n");
      std::fflush(stdout);
      KitEnd();
      return 0;
    }
    ClearScreen();
    DrawBox(100, 100, 300, 200, MakeColor(255, 0, 0), 1);
    DrawBox(500, 250, 700, 400, MakeColor(0, 0, 255), 1);
    FlipScreen();
    if (frame == 10) std::printf("ready\n");
    std::fflush(stdout);
  }
  KitEnd();
  return 1;
}

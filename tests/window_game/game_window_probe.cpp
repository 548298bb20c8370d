// The game as bin/orbelle runs it (GameMain on the SDL window, data and
// SAVE.SYS in the working directory), with one line on stdout each time the
// scene loop starts a scene, so that the window test can follow the game's
// own state:
//   scene S stage N slot C      a scene function started
//   end R                       GameMain returned R; the scene loop's result
//                               follows as "loop R"
//
// Two helpers for the test, which run instead of the game:
//   game_window_probe --nearest SHOT.png NAME=REF.png...
//       prints "nearest NAME distance D": the reference whose colours,
//       averaged over a 16 x 9 grid of the 854 x 480 frame, lie closest to
//       the screenshot's (mean absolute difference per channel, 0..255)
//   game_window_probe --save SAVE.SYS
//       prints "save ok|bad slot 0 used U progress P" from the file
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/startup.h"
#include "save/save_data.h"
#include "state/game_state.h"

namespace {

constexpr int kCols = 16, kRows = 9, kWidth = 854, kHeight = 480;

// Average colour of each grid cell of the frame's area, r g b in a row.
bool GridColours(const char* file, std::vector<double>& out) {
  SDL_Surface* loaded = IMG_Load(file);
  if (loaded == nullptr) {
    std::printf("cannot read %s: %s\n", file, IMG_GetError());
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) return false;
  if (s->w < kWidth || s->h < kHeight) {
    std::printf("%s is %dx%d, smaller than the frame\n", file, s->w, s->h);
    SDL_FreeSurface(s);
    return false;
  }
  out.assign(kCols * kRows * 3, 0.0);
  std::vector<int> count(kCols * kRows, 0);
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kWidth; ++x) {
      const int cell = (y * kRows / kHeight) * kCols + x * kCols / kWidth;
      out[cell * 3 + 0] += (row[x] >> 16) & 0xFF;
      out[cell * 3 + 1] += (row[x] >> 8) & 0xFF;
      out[cell * 3 + 2] += row[x] & 0xFF;
      count[cell] += 1;
    }
  }
  for (int c = 0; c < kCols * kRows; ++c) {
    for (int k = 0; k < 3; ++k) out[c * 3 + k] /= count[c];
  }
  SDL_FreeSurface(s);
  return true;
}

int Nearest(int argc, char** argv) {
  std::vector<double> shot;
  if (argc < 4 || !GridColours(argv[2], shot)) return 2;
  std::string best;
  double bestDistance = 1e9;
  for (int i = 3; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (eq == nullptr) return 2;
    const std::string name(argv[i], size_t(eq - argv[i]));
    std::vector<double> ref;
    if (!GridColours(eq + 1, ref)) return 2;
    double sum = 0;
    for (size_t k = 0; k < ref.size(); ++k) sum += ref[k] > shot[k] ? ref[k] - shot[k] : shot[k] - ref[k];
    const double distance = sum / double(ref.size());
    std::printf("distance %s %.1f\n", name.c_str(), distance);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  std::printf("nearest %s distance %.0f\n", best.c_str(), bestDistance);
  return 0;
}

int ShowSave(const char* file) {
  FILE* f = std::fopen(file, "rb");
  uint8_t bytes[kSaveFileSize + 1];
  const size_t n = f ? std::fread(bytes, 1, sizeof bytes, f) : 0;
  if (f) std::fclose(f);
  SaveRecord save{};
  if (n == kSaveFileSize) DecodeSave(bytes, save);
  const bool ok = n == kSaveFileSize && save.checksum == SaveChecksum(save);
  std::printf("save %s slot 0 used %d progress %d\n", ok ? "ok" : "bad", save.slotUsed[0],
              save.progress[0]);
  return 0;
}

void SceneStarted(int32_t scene) {
  std::printf("scene %d stage %d slot %d\n", scene, stageNo, currentSlot);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--nearest") == 0) return Nearest(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--save") == 0) return ShowSave(argv[2]);
  onSceneStart = SceneStarted;
  const int32_t result = GameMain();
  std::printf("end %d\nloop %d\n", result, sceneLoopResult);
  std::fflush(stdout);
  return result == -1 ? 1 : 0;
}

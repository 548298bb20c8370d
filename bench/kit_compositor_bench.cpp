// The kit's compositor on a frame like the busiest of a match, and the time
// from process start to the first frame on the headless device.
//
// Figures printed at the end:
//   battle frame             time to compose one frame (one core)
//   memcpy of same pixels    copying as many pixels as the frame composes
//   first frame              process start to the first presented frame
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kit_probe.h"
#include "platform/kit.h"

namespace {

double NowMs(clockid_t clock = CLOCK_MONOTONIC) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string dataDir;

void SavePng(const char* name, int w, int h, uint32_t (*colour)(int x, int y)) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = colour(x, y);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  IMG_SavePNG(s, (dataDir + "/" + name).c_str());
  SDL_FreeSurface(s);
}

struct Scene {
  int bg, overlay, chara, sprite, ring, black, dark;
  int fontBig, fontSmall;
  int frame = 0;
};

Scene Setup() {
  char tmpl[] = "/tmp/orbelle-bench-XXXXXX";
  dataDir = mkdtemp(tmpl);
  constexpr uint32_t kKey = 0xFF00FF00u;
  SavePng("bg.png", 854, 480, [](int x, int y) { return 0xFF000000u | ((x * 255 / 854) << 16) | ((y * 255 / 480) << 8) | 90u; });
  SavePng("overlay.png", 854, 480, [](int x, int y) { return (y > 380 || x < 40 || x > 814) ? 0xFF303060u : kKey; });
  SavePng("chara.png", 160, 480, [](int x, int y) { return ((x - 80) * (x - 80) + (y - 240) * (y - 240) / 4 < 6000) ? 0xFFE0B090u : kKey; });
  SavePng("sprite.png", 60, 60, [](int x, int y) { return ((x - 30) * (x - 30) + (y - 30) * (y - 30) < 800) ? 0xFFFFFFFFu : kKey; });
  SavePng("ring.png", 80, 80, [](int x, int y) {
    int d = (x - 40) * (x - 40) + (y - 40) * (y - 40);
    return (d < 1600 && d > 900) ? 0xC0FF8000u : 0x00000000u;
  });
  SavePng("black.png", 854, 480, [](int, int) { return 0xFF000000u; });
  SavePng("dark.png", 854, 480, [](int x, int) { return 0xFF000000u | ((x & 255) * 0x010101u); });
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(dataDir.c_str());
  KitInit();
  SetTransparentColor(0, 255, 0);
  Scene s;
  s.bg = LoadImage("bg.png", 0);
  s.overlay = LoadImage("overlay.png", 0);
  s.chara = LoadImage("chara.png", 0);
  s.sprite = LoadImage("sprite.png", 0);
  s.ring = LoadImage("ring.png", 0);
  s.black = LoadImage("black.png", 0);
  s.dark = LoadImage("dark.png", 0);
  s.fontBig = CreateFont(28, 1, 3, 3);
  s.fontSmall = CreateFont(14, 1, 3, 2);
  return s;
}

// Pixels the frame composes, for the memcpy comparison.
constexpr long kFramePixels = 854L * 480 * 5      // clear, background, overlay, alpha, subtractive
                              + 2L * 160 * 480    // characters
                              + 10L * 60 * 60     // sprites
                              + 2L * 114 * 114    // rotated rings (their bounds)
                              + 30L * 100 * 34;   // texts (about)

void ComposeBattleFrame(Scene& s) {
  ++s.frame;
  ClearScreen();
  DrawImage(0, 0, s.bg, 0);
  DrawImage(0, 0, s.overlay, 1);
  DrawImageRotated(80, 240, 80, 240, 1.0, 0.0, s.chara, 1, 0);
  DrawImageRotated(774, 240, 80, 240, 1.0, 0.0, s.chara, 1, 1);
  for (int i = 0; i < 10; ++i) DrawImage(200 + i * 45, 60 + (i * 37 + s.frame) % 300, s.sprite, 1);
  DrawImageRotated(300, 200, 40, 40, 1.0, s.frame * 0.05, s.ring, 1, 0);
  DrawImageRotated(550, 260, 40, 40, 1.3, -s.frame * 0.05, s.ring, 1, 0);
  static const char* kTexts[] = {"SCORE", "12345", "3:00", "HP 100", "LIFE 3", "EX"};
  for (int i = 0; i < 30; ++i)
    DrawText(20 + (i % 6) * 140, 20 + (i / 6) * 40, kTexts[i % 6], MakeColor(255, 255, 255),
             i % 2 ? s.fontBig : s.fontSmall, MakeColor(0, 0, 0));
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImage(0, 0, s.black, 0);
  SetBlendMode(BLEND_SUBTRACT, 128);
  DrawImage(0, 0, s.dark, 0);
  SetBlendMode(BLEND_PLAIN, 0);
}

Scene* scene = nullptr;
double frameMs = 0, memcpyMs = 0;  // measured before the benchmarks run

void BM_BattleFrame(benchmark::State& state) {
  for (auto _ : state) {
    ComposeBattleFrame(*scene);
    benchmark::DoNotOptimize(headless::Pixel(0, 0));
  }
  state.SetItemsProcessed(state.iterations());
  // Medians measured on the thread's CPU clock before the run (see main).
  state.counters["frame_cpu_ms"] = frameMs;
  state.counters["memcpy_ms"] = memcpyMs;
  state.counters["vs_memcpy"] = memcpyMs > 0 ? frameMs / memcpyMs : 0;  // target <= 4
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

// Median CPU time of this thread: the cost on one core, even when the
// machine is busy with other work.
template <typename F>
double MedianMs(F f, int runs) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    double t0 = NowMs(CLOCK_THREAD_CPUTIME_ID);
    f();
    t.push_back(NowMs(CLOCK_THREAD_CPUTIME_ID) - t0);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Child: started afresh, the kit on the headless device, the game's eight
// shared fonts and a first frame with text; exits at the first flip.
int FirstFrameChild() {
  kit::UseHeadlessDevice(true);
  if (KitInit() != 0) return 2;
  const int sizes[8][3] = {{12, 2, 1}, {14, 2, 1}, {16, 2, 1}, {28, 2, 1}, {40, 2, 1}, {52, 2, 1}, {14, 3, 2}, {28, 3, 3}};
  int fonts[8];
  for (int i = 0; i < 8; ++i) fonts[i] = CreateFont(sizes[i][0], 1, sizes[i][1], sizes[i][2]);
  ProcessMessages();
  ClearScreen();
  DrawText(300, 200, "Orbelle", MakeColor(255, 255, 255), fonts[7], MakeColor(0, 0, 0));
  FlipScreen();
  _exit(0);
}

double FirstFrameMs(const char* self) {
  double t0 = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    execl(self, self, "--first-frame", static_cast<char*>(nullptr));
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = NowMs() - t0;
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) return FirstFrameChild();
  Scene s = Setup();
  scene = &s;
  for (int i = 0; i < 30; ++i) ComposeBattleFrame(s);  // text cache warm, as in play

  frameMs = MedianMs([&] { ComposeBattleFrame(s); }, 300);
  std::vector<uint32_t> a(kFramePixels, 1), b(kFramePixels);
  memcpyMs = MedianMs([&] { std::memcpy(b.data(), a.data(), a.size() * 4); benchmark::DoNotOptimize(b.data()); }, 300);
  std::vector<double> starts;
  for (int i = 0; i < 9; ++i) starts.push_back(FirstFrameMs(argv[0]));
  std::sort(starts.begin(), starts.end());

  bool json = false;
  for (int i = 1; i < argc; ++i) json = json || std::strstr(argv[i], "--benchmark_format=json");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The summary goes where it does not spoil a machine-read report.
  FILE* out = json ? stderr : stdout;
  std::fprintf(out, "\nbattle frame:           %.3f ms CPU (target <= 2 ms)\n", frameMs);
  std::fprintf(out, "memcpy of same pixels:  %.3f ms CPU (%ld pixels); frame / memcpy = %.2f (target <= 4)\n",
               memcpyMs, kFramePixels, frameMs / memcpyMs);
  std::fprintf(out, "first frame headless:   %.1f ms from process start (median of 9; target < 100 ms)\n",
               starts[starts.size() / 2]);
  KitEnd();
  std::string cmd = "rm -rf '" + dataDir + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}

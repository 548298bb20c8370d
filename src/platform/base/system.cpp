#include "platform/base/system.h"

#if defined(_WIN32)
#include <SDL.h>
#include <windows.h>
#include <unistd.h>
#elif !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/files.h"

namespace kit {

// A block of pixels is written in full soon after it is made, so large ones
// are mapped with all their pages present at once: one system call instead
// of a page fault for every 4 KB the decoder or the frame first touches (a
// full-screen picture is 400 of them, and under virtualisation each costs
// as much as decoding a few rows). Small blocks come from malloc. A header
// before the pixels says which; it is a multiple of 16 bytes, so the pixels
// keep malloc's 16-byte alignment (and a mapped block's 64).
// (The browser and Windows take every block from malloc.)
namespace {
constexpr size_t kPixelHeader = 64;
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#define ORBELLE_MAP_PIXELS 1
constexpr size_t kMapAtLeast = size_t(256) << 10;
#endif
}  // namespace

uint32_t* AllocatePixelMemory(size_t bytes) {
  if (bytes > SIZE_MAX - kPixelHeader - 4096) return nullptr;
  size_t total = 0;  // 0: from malloc
  uint8_t* base = nullptr;
#ifdef ORBELLE_MAP_PIXELS
  if (bytes >= kMapAtLeast) {
    const size_t page = 4096;
    const size_t mapped = (bytes + kPixelHeader + page - 1) / page * page;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (m != MAP_FAILED) {
      base = static_cast<uint8_t*>(m);
      total = mapped;
    }
  }
#endif
  if (base == nullptr) {
    base = static_cast<uint8_t*>(std::malloc(bytes + kPixelHeader));
    if (base == nullptr) return nullptr;
  }
  std::memcpy(base, &total, sizeof total);
  return reinterpret_cast<uint32_t*>(base + kPixelHeader);
}

void FreePixelMemory(uint32_t* pixels) {
  if (pixels == nullptr) return;
  uint8_t* base = reinterpret_cast<uint8_t*>(pixels) - kPixelHeader;
  size_t total = 0;
  std::memcpy(&total, base, sizeof total);
#ifdef ORBELLE_MAP_PIXELS
  if (total != 0) {
    munmap(base, total);
    return;
  }
#endif
  std::free(base);
}

void LowerThisThreadsPriority() {
#if defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif !defined(__EMSCRIPTEN__)
  // nice 10 weighs a tenth of the game's thread.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

#if defined(_WIN32)
double PixelsPerPoint(int display) {
  // The effective DPI of the display (8.1 and later: per monitor, else the
  // system's); 96 is 100 %.
  float diagonal = 0, horizontal = 0, vertical = 0;
  if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &diagonal, &horizontal, &vertical) != 0) return 1.0;
  const double scale = horizontal / 96.0;
  return scale >= 0.5 && scale <= 8.0 ? scale : 1.0;
}
#else
// Elsewhere the window's sizes are the display's pixels (the page scales
// its canvas itself).
double PixelsPerPoint(int) { return 1.0; }
#endif

// The faces on the desktop; the browser's come with the page
// (device/web.cpp).
#ifndef __EMSCRIPTEN__
std::string WholeFacePath() { return ""; }  // the face is whole on the disk
void FetchWholeFace() {}

#if defined(_WIN32)
// Windows has no IPAGothic: the zip brings it, in fonts/ beside the program.
std::string FindJapaneseFace() {
  const std::string path = files::ProgramFolder() + "/fonts/ipag.ttf";
  return files::CanRead(path) ? path : std::string();
}
std::vector<std::string> JapaneseFaceCandidates(bool) {
  const std::string face = FindJapaneseFace();
  return face.empty() ? std::vector<std::string>{} : std::vector<std::string>{face};
}
#else
// Where Debian's package of the face (a dependency of the game's package)
// puts it. Found there, the face needs no look at the font configuration,
// whose reading takes 10 to 15 ms.
constexpr const char* kPackagedFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string FindJapaneseFace() {
  std::string path;
  if (files::CanRead(kPackagedFace)) return kPackagedFace;
  if (!FcInit()) return path;
  auto match = [](FcPattern* pattern, const char* wantFamily) -> std::string {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    std::string out;
    if (found) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      FcLangSet* langs = nullptr;
      bool familyOk = !wantFamily ||
                      (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
                       std::strcmp(reinterpret_cast<const char*>(family), wantFamily) == 0);
      bool japanese = FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch &&
                      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
      if (familyOk && japanese && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        out = reinterpret_cast<const char*>(file);
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return out;
  };
  path = match(FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic")), "IPAGothic");
  if (path.empty()) path = match(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja:spacing=mono")), nullptr);
  if (path.empty()) path = match(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")), nullptr);
  return path;
}

std::vector<std::string> JapaneseFaceCandidates(bool beyondPackaged) {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& path) {
    if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
  };
  if (files::Exists(kPackagedFace)) add(kPackagedFace);
  // The font configuration is read only when the packaged face is missing
  // or turns out unusable (the caller asks for the rest then).
  if (!beyondPackaged && !out.empty()) return out;
  static bool looked = false;
  static std::vector<std::string> configured;
  if (!looked) {
    looked = true;
    if (FcInit()) {
      const std::string ipa = FindJapaneseFace();
      if (!ipa.empty() && ipa != kPackagedFace) configured.push_back(ipa);
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      if (FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
          FcChar8* file = nullptr;
          FcLangSet* langs = nullptr;
          if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) == FcResultMatch &&
              FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual &&
              FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            configured.push_back(reinterpret_cast<const char*>(file));
        }
        FcFontSetDestroy(set);
      }
      FcPatternDestroy(pattern);
    }
  }
  for (const std::string& path : configured) add(path);
  return out;
}
#endif
#endif  // !__EMSCRIPTEN__

}  // namespace kit

// Text: fonts of the IPAGothic face (any Japanese face when it is missing),
// CP932 strings converted and rendered once and kept as alpha masks, drawn
// in any colour.
//
// Choices of ours: the width MeasureText gives is the advance of the glyphs,
// the same for a font with or without an outline, so text laid out by
// widths keeps the same spacing in both; an outline of n pixels surrounds
// the glyphs, reaching n pixels left of and above (x, y). Font handles 0 and
// -1 draw nothing and measure 0, like pictures.
#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif
#include <unistd.h>
#endif

#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device/headless.h"
#include "platform/graphics.h"
#include "platform/kit_core.h"

namespace kit {
namespace {

struct Font {
  int size = 16, type = 2, edge = 0;
  // Opened when the font first measures or draws: the game creates all of
  // its fonts at start-up, and most are not needed for the first frame.
  bool opened = false;
  TTF_Font* body = nullptr;
  TTF_Font* outline = nullptr;  // type 3 with an edge
};

struct Rendered {
  int width = 0;  // advance, what MeasureText reports
  bool drawn = false;
  pixman_image_t* body = nullptr;
  int bodyW = 0, bodyH = 0;
  pixman_image_t* outline = nullptr;
  int outlineW = 0, outlineH = 0;
};

// The face is looked for on a thread of its own while the start-up goes on
// (the font configuration takes a while to read), and waited for when text
// is first measured or drawn. Until then that thread also renders the texts
// asked for ahead (PrepareText), once the face is found: the first scene's
// texts are then ready for its first frame. Until the game's thread has
// waited for it, that thread alone uses the font renderer (and starts it
// first). A page without threads looks for the face at
// once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ORBELLE_FACE_SEARCH_ASIDE 0
#else
#define ORBELLE_FACE_SEARCH_ASIDE 1
#endif

// A text rendered on the face's thread, for the cache.
struct AsideText {
  Font* font;
  int handle;
  std::string text;  // CP932
  Rendered rendered;
};

struct TextState {
  bool started = false;  // TextInit ran: fonts can be made
  // The renderer, started once a run by StartRenderer (on the face's
  // thread until it is waited for).
  bool rendererTried = false;
  bool ttfReady = false;  // TTF_Init done
  bool faceKnown = false;  // the search has ended (kept over kit runs once a face is found)
  std::string facePath;    // "" when no face was found
#if ORBELLE_FACE_SEARCH_ASIDE
  std::future<std::string> faceSearch;
  std::mutex asideLock;
  std::condition_variable asideWake;  // a text asked for, or the end
  bool asideTaking = false;  // the face's thread still takes texts
  bool asideEnding = false;  // the game's thread waits for it
  std::deque<AsideText> aside;  // its texts, for the cache when it is waited for

  // Tells the face's thread to end once it has rendered what it was asked.
  void EndAside() {
    std::lock_guard<std::mutex> hold(asideLock);
    asideEnding = true;
    asideWake.notify_one();
  }
  // A program that leaves without ending the kit still ends that thread.
  ~TextState() {
    if (!faceSearch.valid()) return;
    EndAside();
    faceSearch.wait();
  }
#endif
  std::vector<Font*> fonts;
  int live = 0;
  int defaultSize = 16, defaultThickness = 1;
  std::unordered_map<std::string, Rendered> cache;
  // Texts asked for ahead (PrepareText), rendered one a frame.
  std::deque<std::pair<int, std::string>> prepare;
};

TextState& T() {
  static TextState t;
  return t;
}

constexpr size_t kCacheLimit = 4096;

#ifdef __EMSCRIPTEN__
// In the browser the page serves the face beside the data (web/orbelle.js).
std::string FindFace() { return "/game/fonts/ipag.ttf"; }
#elif defined(_WIN32)
// Windows has no IPAGothic: the zip brings it, in fonts/ beside the program.
std::string FindFace() {
  const std::string path = windows_text::ProgramFolder() + "/fonts/ipag.ttf";
  return access(path.c_str(), R_OK) == 0 ? path : std::string();
}
#else
// Where Debian's package of the face (a dependency of the game's package)
// puts it. Found there, the face needs no look at the font configuration,
// whose reading takes 10 to 15 ms.
constexpr const char* kPackagedFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string FindFace() {
  std::string path;
  if (access(kPackagedFace, R_OK) == 0) return kPackagedFace;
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
#endif

Font* GetFont(int handle) {
  TextState& t = T();
  if (handle < 1 || handle > static_cast<int>(t.fonts.size())) return nullptr;
  return t.fonts[handle - 1];
}

void FreeRendered(Rendered& r) {
  if (r.body) pixman_image_unref(r.body);
  if (r.outline) pixman_image_unref(r.outline);
  r.body = r.outline = nullptr;
}

void ClearCache() {
  for (auto& [key, r] : T().cache) FreeRendered(r);
  T().cache.clear();
}

pixman_image_t* AlphaMask(TTF_Font* font, const std::string& utf8, int* w, int* h) {
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  if (!s) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return nullptr;
  *w = argb->w;
  *h = argb->h;
  int stride = (argb->w + 3) & ~3;
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, argb->w, argb->h, nullptr, stride);
  auto* out = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) out[y * stride + x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_FreeSurface(argb);
  return mask;
}

void OpenWith(Font* f, const std::string& face) {
  if (f->opened) return;
  f->opened = true;
  if (face.empty()) return;
  const TextState& t = T();
  if (!t.ttfReady) return;
  f->body = TTF_OpenFont(face.c_str(), f->size);
  if (f->body && f->edge > 0) {
    f->outline = TTF_OpenFont(face.c_str(), f->size);
    if (f->outline) TTF_SetFontOutline(f->outline, f->edge);
  }
}

// The advance of a text, and with `draw` its masks.
void Render(Font* f, const char* text, size_t n, bool measure, bool draw, Rendered* r) {
  const std::string utf8 = Cp932ToUtf8(text, n);
  int w = 0, h = 0;
  if (measure && TTF_SizeUTF8(f->body, utf8.c_str(), &w, &h) == 0) r->width = w;
  if (!draw) return;
  r->drawn = true;
  r->body = AlphaMask(f->body, utf8, &r->bodyW, &r->bodyH);
  if (f->outline) r->outline = AlphaMask(f->outline, utf8, &r->outlineW, &r->outlineH);
}

std::string CacheKey(int handle, const char* text, size_t n) {
  std::string key(reinterpret_cast<const char*>(&handle), sizeof handle);
  key.append(text, n);
  return key;
}

// Keeps a rendered text; the cache starts over when it is full. A text
// already kept stays as it is, and `r`'s masks are freed.
Rendered* CacheRendered(std::string&& key, Rendered r) {
  TextState& t = T();
  if (t.cache.size() >= kCacheLimit) ClearCache();
  const auto [it, added] = t.cache.emplace(std::move(key), r);
  if (!added) FreeRendered(r);
  return &it->second;
}

void CloseFaces(Font* f) {
  if (f->body) TTF_CloseFont(f->body);
  if (f->outline) TTF_CloseFont(f->outline);
}

// Starts the renderer, once a run.
void StartRenderer() {
  TextState& t = T();
  if (t.rendererTried) return;
  t.rendererTried = true;
  t.ttfReady = TTF_Init() == 0;
}

// Says, on the game's thread, when the renderer did not start. Fonts are
// still made then, and draw nothing, as without a face.
void ReportRenderer() {
  TextState& t = T();
  if (t.ttfReady) return;
  KitLog("the font renderer could not start; texts will not show.");
}

#if ORBELLE_FACE_SEARCH_ASIDE
// The face's thread: the renderer and the search, then the texts asked for
// meanwhile.
std::string SearchAndRender() {
  StartRenderer();
  const std::string face = FindFace();
  TextState& t = T();
  std::unique_lock<std::mutex> hold(t.asideLock);
  for (size_t next = 0;;) {
    if (next < t.aside.size()) {
      AsideText& item = t.aside[next++];  // a deque's elements stay put as it grows
      hold.unlock();
      OpenWith(item.font, face);
      if (item.font->body) Render(item.font, item.text.data(), item.text.size(), true, true, &item.rendered);
      hold.lock();
    } else if (t.asideEnding) {
      t.asideTaking = false;
      return face;
    } else {
      t.asideWake.wait(hold);
    }
  }
}
#endif

const std::string& Face() {
  TextState& t = T();
  if (!t.faceKnown) {
    bool searched = false;
#if ORBELLE_FACE_SEARCH_ASIDE
    if (t.faceSearch.valid()) {
      t.EndAside();
      t.facePath = t.faceSearch.get();
      searched = true;
      ReportRenderer();
      for (AsideText& item : t.aside)
        CacheRendered(CacheKey(item.handle, item.text.data(), item.text.size()), item.rendered);
      t.aside.clear();
    }
#endif
    if (!searched) t.facePath = FindFace();
    t.faceKnown = true;
    if (t.facePath.empty()) {
      KitLog("no Japanese font found; texts will not show. "
             "Install the IPAGothic font (Debian package fonts-ipafont-gothic).");
    }
  }
  return t.facePath;
}

void Open(Font* f) {
  const std::string& face = Face();
  OpenWith(f, face);
}

Rendered* Lookup(int handle, const char* text, int length, bool draw) {
  Font* f = GetFont(handle);
  if (!f || !text) return nullptr;
  Open(f);
  if (!f->body) return nullptr;
  size_t n = length < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(length));
  if (n == 0) return nullptr;
  std::string key = CacheKey(handle, text, n);
  TextState& t = T();
  auto it = t.cache.find(key);
  if (it == t.cache.end()) {
    Rendered r;
    Render(f, text, n, true, draw, &r);
    return CacheRendered(std::move(key), r);
  }
  Rendered& r = it->second;
  if (draw && !r.drawn) Render(f, text, n, false, true, &r);
  return &r;
}

}  // namespace

bool TextInit() {
  TextState& t = T();
  if (t.started) return true;
  t.started = true;
#if ORBELLE_FACE_SEARCH_ASIDE
  if (!t.faceKnown && !t.faceSearch.valid()) {
    // Whether the renderer starts is known when the thread is waited for.
    t.asideTaking = true;
    t.asideEnding = false;
    t.faceSearch = std::async(std::launch::async, SearchAndRender);
    return true;
  }
#endif
  StartRenderer();
#if !ORBELLE_FACE_SEARCH_ASIDE
  Face();
#endif
  if (!t.ttfReady) {
    t.started = false;
    return false;  // TTF_Init failed: the kit says so
  }
  ReportRenderer();
  return true;
}

void PrepareTextsAhead(size_t most) {
  TextState& t = T();
  for (; most > 0 && !t.prepare.empty(); --most) {
    const auto [font, text] = std::move(t.prepare.front());
    t.prepare.pop_front();
    Lookup(font, text.c_str(), -1, true);
  }
}

void TextEnd() {
  TextState& t = T();
  t.prepare.clear();
#if ORBELLE_FACE_SEARCH_ASIDE
  if (t.faceSearch.valid()) Face();  // the search's thread ends here at the latest
#endif
  if (t.facePath.empty()) t.faceKnown = false;  // looked for again by the next run
  ClearCache();
  for (Font*& f : t.fonts) {
    if (f) {
      CloseFaces(f);
      delete f;
    }
    f = nullptr;
  }
  t.fonts.clear();
  t.live = 0;
  if (t.ttfReady) TTF_Quit();
  t.ttfReady = false;
  t.rendererTried = false;
  t.started = false;
}

int LiveFontCount() { return T().live; }

}  // namespace kit

namespace headless {
void ForgetFontFace() {
  kit::TextState& t = kit::T();
  if (!kit::State().running) t.faceKnown = false;
}
}  // namespace headless

using namespace kit;

int CreateFont(int size, int thickness, int type, int edgeSize) {
  TextState& t = T();
  (void)thickness;  // one weight: the face's own
  if (!t.started) return -1;
  if (size <= 0) size = t.defaultSize;
  if (size > 512) return -1;
  auto* f = new Font;
  f->size = size;
  f->type = type;
  f->edge = type == 3 ? std::max(0, std::min(edgeSize, 32)) : 0;
  t.fonts.push_back(f);
  ++t.live;
  return static_cast<int>(t.fonts.size());
}

int DeleteFont(int font) {
  Font* f = GetFont(font);
  if (!f) return -1;
  Face();  // the face's thread may be rendering with it
  // Cached strings of this handle go too; the handle is never reused.
  ClearCache();
  T().prepare.clear();
  CloseFaces(f);
  delete f;
  T().fonts[font - 1] = nullptr;
  --T().live;
  return 0;
}

int SetDefaultFontSize(int size) {
  if (size > 0) T().defaultSize = size;
  return 0;
}

int SetDefaultFontThickness(int thickness) {
  T().defaultThickness = thickness;
  return 0;
}

int DrawText(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour) {
  // Wholly above or below the frame (a line of scrolling text still to come
  // into view): nothing would show, so nothing is rendered yet. A line of
  // text is never taller than twice its size.
  if (Font* f = GetFont(font); f && text && (y - f->edge >= kFrameHeight || y + 2 * f->size + f->edge <= 0)) {
    return 0;
  }
  Rendered* r = Lookup(font, text, -1, true);
  if (!r) return font >= 1 && GetFont(font) ? 0 : -1;
  Font* f = GetFont(font);
  if (r->outline) DrawThroughMask(r->outline, x - f->edge, y - f->edge, r->outlineW, r->outlineH, edgeColour | 0xFF000000u);
  if (r->body) DrawThroughMask(r->body, x, y, r->bodyW, r->bodyH, colour | 0xFF000000u);
  return 0;
}

int PrepareText(const char* text, int font) {
  Font* f = GetFont(font);
  if (!f) return -1;
  if (!text || !*text) return 0;
  TextState& t = T();
#if ORBELLE_FACE_SEARCH_ASIDE
  {
    std::lock_guard<std::mutex> hold(t.asideLock);
    if (t.asideTaking) {
      t.aside.push_back({f, font, text, Rendered{}});
      t.asideWake.notify_one();
      return 0;
    }
  }
#endif
  t.prepare.emplace_back(font, text);
  return 0;
}

int MeasureText(const char* text, int font, int length) {
  Rendered* r = Lookup(font, text, length, false);
  return r ? r->width : 0;
}

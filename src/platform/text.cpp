// Text: fonts of the IPAGothic face (any Japanese face when it is missing),
// CP932 strings converted and rendered once and kept as alpha masks, drawn
// in any colour. Where the face is cut down to the game's own characters
// (the browser), a text with any other character is drawn with the whole
// face, opened once its file is there; until then it shows the face's
// empty-box glyph in their place and is drawn again when the face comes.
//
// Choices of ours: the width MeasureText gives is the advance of the glyphs,
// the same for a font with or without an outline, so text laid out by
// widths keeps the same spacing in both; an outline of n pixels surrounds
// the glyphs, reaching n pixels left of and above (x, y). Font handles 0 and
// -1 draw nothing and measure 0, like pictures.
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/archive/arriving.h"
#include "platform/base/cp932.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/state.h"
#include "platform/base/system.h"
#include "platform/graphics.h"
#include "platform/kit.h"

namespace kit {
namespace {

struct Font {
  int size = 16, type = 2, edge = 0;
  // Opened when the font first measures or draws: the game creates all of
  // its fonts at start-up, and most are not needed for the first frame.
  bool opened = false;
  TTF_Font* body = nullptr;
  TTF_Font* outline = nullptr;  // type 3 with an edge
  TTF_Font* wholeBody = nullptr;     // the whole face, where the face is cut
  TTF_Font* wholeOutline = nullptr;
};

struct Rendered {
  int width = 0;  // advance, what MeasureText reports
  bool drawn = false;
  bool lacking = false;  // drawn with boxes for characters the face lacks
  pixman_image_t* body = nullptr;
  int bodyW = 0, bodyH = 0;
  pixman_image_t* outline = nullptr;
  int outlineW = 0, outlineH = 0;
};

// Calls come in this order: TextInit (the kit's start) before any font is
// made; the face is looked for when a font first measures or draws, or when
// its first text asked for ahead is rendered; TextEnd closes every font.
struct TextState {
  bool started = false;   // TextInit ran: fonts can be made
  bool ttfReady = false;  // TTF_Init done
  bool faceKnown = false;  // looked for (kept over kit runs once a face is found)
  std::string facePath;    // "" when no face was found
  std::string wholePath;   // the whole face's file where the face is cut, else ""
  bool wholeAsked = false;  // FetchWholeFace called
  // Faces a test gives in place of the system's (headless::UseFaces).
  std::optional<std::pair<std::string, std::string>> given;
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

// The face's file for the font renderer. Where files may still be arriving
// (arriving.h), each read asks for its bytes first and reads them with no
// buffer in between, so stdio reads nothing beyond what was asked for;
// elsewhere the file is read as SDL reads any file.
std::FILE* FaceFile(SDL_RWops* rw) { return static_cast<std::FILE*>(rw->hidden.unknown.data1); }

Sint64 FaceSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  std::FILE* f = FaceFile(rw);
  if (fseeko(f, off_t(offset), whence == RW_SEEK_END ? SEEK_END : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_SET) != 0)
    return SDL_SetError("cannot seek in the face");
  return ftello(f);
}

Sint64 FaceSize(SDL_RWops* rw) {
  const Sint64 at = FaceSeek(rw, 0, RW_SEEK_CUR);
  const Sint64 end = FaceSeek(rw, 0, RW_SEEK_END);
  FaceSeek(rw, at, RW_SEEK_SET);
  return end;
}

size_t FaceRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
  std::FILE* f = FaceFile(rw);
  const off_t at = ftello(f);
  if (at >= 0) arriving::AwaitBytes(fileno(f), uint64_t(at), size * count);
  return std::fread(buffer, size, count, f);
}

size_t FaceWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int FaceClose(SDL_RWops* rw) {
  const int result = std::fclose(FaceFile(rw));
  SDL_FreeRW(rw);
  return result == 0 ? 0 : -1;
}

TTF_Font* OpenFace(const std::string& path, int size) {
  if (!arriving::Hooked()) return TTF_OpenFont(path.c_str(), size);
  std::FILE* f = files::OpenStream(path, "rb");
  if (f == nullptr) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr || std::setvbuf(f, nullptr, _IONBF, 0) != 0) {
    std::fclose(f);
    if (rw) SDL_FreeRW(rw);
    return nullptr;
  }
  rw->size = FaceSize;
  rw->seek = FaceSeek;
  rw->read = FaceRead;
  rw->write = FaceWrite;
  rw->close = FaceClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = f;
  return TTF_OpenFontRW(rw, 1, size);
}

void OpenWith(Font* f, const std::string& face) {
  if (f->opened) return;
  f->opened = true;
  if (face.empty()) return;
  const TextState& t = T();
  if (!t.ttfReady) return;
  f->body = OpenFace(face, f->size);
  if (f->body && f->edge > 0) {
    f->outline = OpenFace(face, f->size);
    if (f->outline) TTF_SetFontOutline(f->outline, f->edge);
  }
}

// Whether the face of `font` lacks a glyph of the text.
bool Lacks(TTF_Font* font, const std::string& utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  uint32_t cp = 0;
  for (size_t i = 0; i < utf8.size();) {
    const int n = TakeUtf8(s + i, utf8.size() - i, &cp);
    if (n == 0) return false;  // not from the converter: nothing to look for
    i += size_t(n);
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return true;
  }
  return false;
}

// The whole face for `f`, where the face is cut: opened once its file is
// there (asked for the first time it is wanted); false until then.
bool OpenWhole(Font* f) {
  if (f->wholeBody) return true;
  TextState& t = T();
  if (t.wholePath.empty()) return false;
  if (std::FILE* here = files::OpenStream(t.wholePath, "rb")) {
    std::fclose(here);
  } else {
    if (!t.wholeAsked && !t.given) FetchWholeFace();
    t.wholeAsked = true;
    return false;
  }
  f->wholeBody = OpenFace(t.wholePath, f->size);
  if (f->wholeBody && f->edge > 0) {
    f->wholeOutline = OpenFace(t.wholePath, f->size);
    if (f->wholeOutline) TTF_SetFontOutline(f->wholeOutline, f->edge);
  }
  return f->wholeBody != nullptr;
}

// The advance of a text, and with `draw` its masks.
void Render(Font* f, const char* text, size_t n, bool measure, bool draw, Rendered* r) {
  const std::string utf8 = Cp932ToUtf8(text, n);
  TTF_Font* body = f->body;
  TTF_Font* outline = f->outline;
  r->lacking = false;
  if (!T().wholePath.empty() && Lacks(body, utf8)) {
    if (OpenWhole(f)) {
      body = f->wholeBody;
      outline = f->outline ? f->wholeOutline : nullptr;
    } else {
      r->lacking = true;
    }
  }
  int w = 0, h = 0;
  if (measure && TTF_SizeUTF8(body, utf8.c_str(), &w, &h) == 0) r->width = w;
  if (!draw) return;
  r->drawn = true;
  r->body = AlphaMask(body, utf8, &r->bodyW, &r->bodyH);
  if (outline) r->outline = AlphaMask(outline, utf8, &r->outlineW, &r->outlineH);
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
  for (TTF_Font* face : {f->body, f->outline, f->wholeBody, f->wholeOutline}) {
    if (face) TTF_CloseFont(face);
  }
}

// The sizes a face may give the glyph of "あ" at 24 pixels: a face whose
// own scale is far off would make every text as large as the screen or more
// (seconds and gigabytes a frame).
constexpr int kProbeSize = 24;
constexpr int kMostProbeExtent = 4 * kProbeSize;

void Say(const std::string& line) {
  std::fprintf(stderr, "orbelle: %s\n", line.c_str());
  std::fflush(stderr);
}

const std::string& Face() {
  TextState& t = T();
  if (!t.faceKnown) {
    std::vector<std::string> notes;
    if (t.given) {
      std::string why;
      t.facePath = FaceUsable(t.given->first, &why) ? t.given->first : "";
      if (t.facePath.empty()) notes.push_back(t.given->first + " " + why);
      t.wholePath = t.given->second;
    } else {
      t.facePath = ChooseFace(&notes);
      t.wholePath = WholeFacePath();
    }
    t.wholeAsked = false;
    t.faceKnown = true;
    // Said whether the log is on or not: a text-less game needs a reason.
    for (const std::string& note : notes) Say(note);
    if (t.facePath.empty()) {
      Say("no usable Japanese font found; texts will not show. "
          "Install the IPAGothic font (Debian package fonts-ipafont-gothic).");
    } else if (!notes.empty()) {
      Say("texts are drawn with " + t.facePath + " instead");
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
  if (r.lacking && OpenWhole(f)) {  // the whole face has come: drawn again with it
    FreeRendered(r);
    r = Rendered{};
    Render(f, text, n, true, draw, &r);
  } else if (draw && !r.drawn) {
    Render(f, text, n, false, true, &r);
  }
  return &r;
}

}  // namespace

bool FaceUsable(const std::string& path, std::string* why) {
  // A plain file of a sane size, opened without waiting on a pipe.
  const int fd = files::OpenPlainFile(path);
  files::Status st;
  const bool plain = fd >= 0 && files::StatOpen(fd, &st);
  if (!plain) {
    *why = fd < 0 && errno != EINVAL ? std::string("cannot be opened: ") + std::strerror(errno) : "is not a plain file";
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  if (st.size < 12 || st.size > (int64_t(256) << 20)) {
    *why = st.size < 12 ? "is empty or cut short (" + std::to_string(st.size) + " bytes)"
                        : "is too large for a font face (" + std::to_string(st.size >> 20) + " MB)";
    return false;
  }
  const bool mine = TTF_WasInit() == 0;
  if (mine && TTF_Init() != 0) {
    *why = "cannot be read: the font renderer does not start";
    return false;
  }
  bool ok = false;
  if (TTF_Font* font = OpenFace(path, kProbeSize)) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    const int height = TTF_FontHeight(font);
    if (!TTF_GlyphIsProvided32(font, 0x3042)) {
      *why = "has no Japanese characters";
    } else if (TTF_GlyphMetrics32(font, 0x3042, &minX, &maxX, &minY, &maxY, &advance) != 0 ||
               height <= 0 || height > kMostProbeExtent || maxX - minX > kMostProbeExtent ||
               maxY - minY > kMostProbeExtent || advance <= 0 || advance > kMostProbeExtent) {
      *why = "has sizes no text can be drawn with (a line " + std::to_string(height) + " pixels high at " +
             std::to_string(kProbeSize) + ")";
    } else {
      ok = true;
    }
    TTF_CloseFont(font);
  } else {
    *why = "is damaged or not a font face";
  }
  if (mine) TTF_Quit();
  return ok;
}

std::string ChooseFace(std::vector<std::string>* notes) {
  std::vector<std::string> tried;
  for (const bool beyondPackaged : {false, true}) {
    for (const std::string& candidate : JapaneseFaceCandidates(beyondPackaged)) {
      if (std::find(tried.begin(), tried.end(), candidate) != tried.end()) continue;
      tried.push_back(candidate);
      std::string why;
      if (FaceUsable(candidate, &why)) return candidate;
      notes->push_back("the font " + candidate + " " + why);
    }
  }
  return "";
}

bool TextInit() {
  TextState& t = T();
  if (t.started) return true;
  if (!t.ttfReady) t.ttfReady = TTF_Init() == 0;
  if (!t.ttfReady) return false;  // the kit says so
  t.started = true;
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
  t.started = false;
}

int LiveFontCount() { return T().live; }

const std::string& ChosenFace() { return Face(); }

void ForgetFontFace() {
  if (!State().running) T().faceKnown = false;
}

void UseFaces(const std::string& face, const std::string& whole) {
  TextState& t = T();
  if (State().running || (face.empty() && !t.given)) return;
  t.given = face.empty() ? std::nullopt : std::optional(std::make_pair(face, whole));
  t.faceKnown = false;
}

}  // namespace kit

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
  T().prepare.emplace_back(font, text);
  return 0;
}

int MeasureText(const char* text, int font, int length) {
  Rendered* r = Lookup(font, text, length, false);
  return r ? r->width : 0;
}

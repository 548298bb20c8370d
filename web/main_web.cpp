// The game in the browser. The page (web/page.js) has fetched the
// archives and the font into /game and mounted the persistent save folder
// at /save before this runs; SAVE.SYS is written in the working directory,
// so the game runs in /save and reads its data from /game.
//
// The page can watch and drive the game through Module hooks, which tests
// use: orbelleScene(scene, frame) when a scene starts, orbelleTrace(kind,
// text, value, frame) for sounds, music and message boxes (kind named as
// TraceKindName names it),
// orbelleSave(slot, frame) after each save, and orbelleFrame(frame) at the
// start of every frame, from which _orbelle_apply feeds scripted input and
// _orbelle_frame_pixels reads the frame just presented.
//
// The archives and the font arrive in pieces, in the order the game first
// reads them (web/stream-pack): the page makes each a file of its whole size
// at once and fills it as its pieces come. Every read of those files asks
// for its bytes first (platform/archive/arriving.h); bytes that have not
// come yet are waited for here, the frame held, with the page's loading
// mark shown: the game never sees a missing byte.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "app/game_main.h"
#include "app/startup.h"
#include "platform/archive/arriving.h"
#include "platform/base/state.h"
#include "platform/kit_control.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"

namespace {

void SceneStarted(int32_t scene) {
  EM_ASM({ if (Module.orbelleScene) Module.orbelleScene($0, $1); }, scene, headless::FrameNumber());
}

void SaveWritten(int32_t slot) {
  EM_ASM({ if (Module.orbelleSave) Module.orbelleSave($0, $1); }, slot, headless::FrameNumber());
}

// The page's name for each kind of trace entry (window.orbelle.trace).
const char* TraceKindName(kit::TraceKind kind) {
  switch (kind) {
    case kit::TraceKind::SoundStart: return "se";
    case kit::TraceKind::SoundStop: return "se stop";
    case kit::TraceKind::MusicStart: return "bgm";
    case kit::TraceKind::MusicStop: return "bgm stop";
    case kit::TraceKind::MusicVolume: return "bgm volume";
    case kit::TraceKind::MessageBox: return "box";
    case kit::TraceKind::Missing: return "missing";
  }
  return "?";
}

void Traced(const headless::TraceEntry& e) {
  EM_ASM({ if (Module.orbelleTrace) Module.orbelleTrace(UTF8ToString($0), UTF8ToString($1), $2, $3); },
         TraceKindName(e.kind), e.text.c_str(), e.value, e.frame);
}

// What the page passes to orbelle_apply, by name: the scan codes of the
// kit's keys and the input events' types.
struct Named {
  const char* name;
  int code;
};
constexpr Named kKeys[] = {
    {"ESCAPE", KEY_ESCAPE}, {"TAB", KEY_TAB},       {"RETURN", KEY_RETURN}, {"LCONTROL", KEY_LCONTROL},
    {"Z", KEY_Z},           {"X", KEY_X},           {"C", KEY_C},           {"RCONTROL", KEY_RCONTROL},
    {"UP", KEY_UP},         {"PAGEUP", KEY_PAGEUP}, {"LEFT", KEY_LEFT},     {"RIGHT", KEY_RIGHT},
    {"DOWN", KEY_DOWN},
};
constexpr Named kEvents[] = {
    {"KeyDown", headless::KeyDown},     {"KeyUp", headless::KeyUp},     {"MouseMove", headless::MouseMove},
    {"MouseDown", headless::MouseDown}, {"MouseUp", headless::MouseUp}, {"MouseWheel", headless::MouseWheel},
};

std::string JsonObject(const Named* table, size_t n) {
  std::string out = "{";
  for (size_t i = 0; i < n; ++i)
    out += (i ? ", \"" : "\"") + std::string(table[i].name) + "\": " + std::to_string(table[i].code);
  return out + "}";
}

void FrameBegun(int frame) {
  EM_ASM({ if (Module.orbelleFrame) Module.orbelleFrame($0); }, frame);
}

// Whether the bytes [offset, offset + size) of the open file fd are in (1),
// or the page is still bringing them (0). Files the page does not stream
// are always in.
bool BytesIn(int fd, uint64_t offset, size_t size) {
  return EM_ASM_INT({ return Module.orbelleBytesIn ? Module.orbelleBytesIn($0, $1, $2) : 1; }, fd,
                    double(offset), double(size)) != 0;
}

// Holds the game until the bytes are in (the hook of arriving.h).
void AwaitBytes(int fd, uint64_t offset, size_t size) {
  if (BytesIn(fd, offset, size)) return;
  EM_ASM({ if (Module.orbelleWaiting) Module.orbelleWaiting(1); });
  do emscripten_sleep(10);
  while (!BytesIn(fd, offset, size));
  EM_ASM({ if (Module.orbelleWaiting) Module.orbelleWaiting(0); });
}

}  // namespace

extern "C" {

// The save loader's checks on a SAVE.SYS a player brings: 0 when the game
// would read it as it is, 1 when its length is wrong, 2 when its checksum
// does not match (damaged, or not a save of this game).
EMSCRIPTEN_KEEPALIVE int orbelle_check_save(const uint8_t* bytes, int size) {
  if (size != int(kSaveFileSize)) return 1;
  SaveRecord save{};
  DecodeSave(bytes, save);
  return SaveChecksum(save) == save.checksum ? 0 : 2;
}

// The page hidden (0) or shown again (1): the game pauses while hidden, as
// it does natively while its window is not the active one.
EMSCRIPTEN_KEEPALIVE void orbelle_set_active(int active) { kit::InputFocus(active != 0); }

// The codes the page uses, as JSON: {"keys": {kit key name: scan code},
// "events": {event type name: type}, "saveSize": SAVE.SYS's size}.
EMSCRIPTEN_KEEPALIVE const char* orbelle_codes() {
  static const std::string codes = "{\"keys\": " + JsonObject(kKeys, std::size(kKeys)) +
                                   ", \"events\": " + JsonObject(kEvents, std::size(kEvents)) +
                                   ", \"saveSize\": " + std::to_string(kSaveFileSize) + "}";
  return codes.c_str();
}

// The frame as last drawn: 854 x 480 ARGB32, row by row.
EMSCRIPTEN_KEEPALIVE const uint32_t* orbelle_frame_pixels() { return headless::FramePixels(); }

// Input as the headless runner's scripts give it (headless::EventType).
EMSCRIPTEN_KEEPALIVE void orbelle_apply(int type, int a, int b) {
  headless::Apply(static_cast<headless::EventType>(type), a, b);
}

}

int main() {
  if (chdir("/save") != 0) return 1;
  kit::SetDataRoot("/game");
  kit::KeepPlayerFiles("/save");
  arriving::SetHook(AwaitBytes);
  onSceneStart = SceneStarted;
  onSaveWritten = SaveWritten;
  headless::SetTraceHook(Traced);
  headless::SetFrameHook(FrameBegun);
  const int result = GameMain();
  EM_ASM({ if (Module.orbelleEnded) Module.orbelleEnded($0); }, result);
  return result == -1 ? 1 : 0;
}

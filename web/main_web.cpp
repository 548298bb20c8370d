// The game in the browser. The page (web/page.js) has fetched the
// archives and the font into /game and mounted the persistent save folder
// at /save before this runs; SAVE.SYS is written in the working directory,
// so the game runs in /save and reads its data from /game.
//
// The page can watch and drive the game through Module hooks, which tests
// use: orbelleScene(scene, frame) when a scene starts, orbelleTrace(kind,
// text, value, frame) for sounds, music and message boxes,
// orbelleSave(slot, frame) after each save, and orbelleFrame(frame) at the
// start of every frame, from which _orbelle_apply feeds scripted input and
// _orbelle_frame_pixels reads the frame just presented.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>

#include "app/game_main.h"
#include "app/startup.h"
#include "platform/device/headless.h"
#include "save/save_data.h"

namespace {

void SceneStarted(int32_t scene) {
  EM_ASM({ if (Module.orbelleScene) Module.orbelleScene($0, $1); }, scene, headless::FrameNumber());
}

void SaveWritten(int32_t slot) {
  EM_ASM({ if (Module.orbelleSave) Module.orbelleSave($0, $1); }, slot, headless::FrameNumber());
}

void Traced(const headless::TraceEntry& e) {
  EM_ASM({ if (Module.orbelleTrace) Module.orbelleTrace($0, UTF8ToString($1), $2, $3); }, int(e.kind),
         e.text.c_str(), e.value, e.frame);
}

void FrameBegun(int frame) {
  EM_ASM({ if (Module.orbelleFrame) Module.orbelleFrame($0); }, frame);
}

}  // namespace

extern "C" {

// The frame as last drawn: 854 x 480 ARGB32, row by row.
EMSCRIPTEN_KEEPALIVE const uint32_t* orbelle_frame_pixels() { return headless::FramePixels(); }

// Input as the headless runner's scripts give it (headless::EventType).
EMSCRIPTEN_KEEPALIVE void orbelle_apply(int type, int a, int b) {
  headless::Apply(static_cast<headless::EventType>(type), a, b);
}

}

int main() {
  if (chdir("/save") != 0) return 1;
  headless::SetDataRoot("/game");
  onSceneStart = SceneStarted;
  onSaveWritten = SaveWritten;
  headless::SetTraceHook(Traced);
  headless::SetFrameHook(FrameBegun);
  const int result = GameMain();
  EM_ASM({ if (Module.orbelleEnded) Module.orbelleEnded($0); }, result);
  return result == -1 ? 1 : 0;
}

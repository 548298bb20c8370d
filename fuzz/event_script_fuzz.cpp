// Fuzz target: event texts through the loader and both players.
//
// The first input byte chooses the player and how the fake player clicks;
// the rest is the text file. Each input runs a bounded number of frames,
// drawing the event text as the scene would.
// fuzz-library: orbelle_events
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "events/event_player.h"
#include "events/event_text.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "ui/input.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace {

std::string gRoot;

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

// fontconfig keeps its configuration in caches that the leak checker cannot
// see through; they are allocated once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/orbelle_event_fuzz_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  gRoot = tmpl;
  std::system(("mkdir -p " + gRoot + "/TOLE/PINPON " + gRoot + "/TOLE/MENU").c_str());
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(gRoot.c_str());
  if (KitInit() != 0) std::abort();
  // The kit finds its font face on the first text drawn; do that here so the
  // one-time set-up is not counted as a leak of the first input.
  DrawText(0, 0, "A", MakeColor(255, 255, 255), 0, 0);
  MeasureText("A", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t options = data[0];
  const bool talk = (options & 1) != 0;
  const int clickEvery = 1 + ((options >> 1) & 7);
  WriteFile(gRoot + (talk ? "/TOLE/MENU/event_1.txt" : "/TOLE/PINPON/event_1.txt"), data + 1,
            size - 1);

  auto et = std::make_unique<EventText>();
  InitEventText(*et);
  EventFigure figure;
  InitEventFigure(figure);
  BgSprite background;
  InitBgSprite(background);
  BgSprite curtain;
  InitBgSprite(curtain);
  Sprite portrait;
  InitSprite(portrait);
  int32_t portraitOverlay = 0;
  auto script = std::make_unique<ScriptText>();
  ResetInput();

  // Long enough for any single wait or fade, short enough to keep runs quick.
  for (int frame = 0; frame < 3000; ++frame) {
    if (frame % clickEvery == 0) {
      Input.mouseLeftClick = (options & 16) ? 0 : 1;
      Input.decidePressed = (options & 16) ? 1 : 0;
    }
    const bool ended =
        talk ? RunTalkScript(*script, et->balloon, portrait, portraitOverlay, background, 1)
             : RunEventText(*et, 1, figure, background, curtain);
    if (background.shakeTimer != -1) ShakeBg(background, 0);
    if (figure.shakeTimer != -1) ShakeFigure(figure, 0);
    DrawEventText(*et);
    const ScriptText& s = talk ? *script : et->script;
    if (s.length < 0 || s.length > kScriptBufferSize || s.pos < 0 || s.pos > s.length) {
      std::abort();
    }
    if (ended) break;
  }
  ReleaseEventText(*et);
  ReleaseEventFigure(figure);
  ReleaseSprite(portrait);
  if (portraitOverlay != 0) DeleteImage(portraitOverlay);
  // What the run asked of the outside world (missing pictures, sounds) would
  // otherwise pile up and look like a leak, costing a leak scan every run.
  headless::ClearTrace();
  return 0;
}

/*
 * Sets the game up once the save is loaded, then drives the scenes. StartUpGame sets the window
 * options before KitInit and builds everything that needs the kit after it. RunSceneLoop
 * dispatches on the shared sceneId, which each scene function changes to choose what comes next.
 * The hook pointers let a runner watch or steer the loop.
 */
#include "app/startup.h"

#include <cstdio>

#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/fonts.h"
#include "ui/preferences.h"
#include "ui/sound.h"
#include "events/read_lines.h"

void (*beforeFirstScene)() = nullptr;
void (*onSceneStart)(int32_t scene) = nullptr;
void (*onSceneEnd)(int32_t scene, int32_t result) = nullptr;
int32_t sceneLoopResult = 0;

// Fourteen fixed paths plus KUVA\SE\se01.wav to se24.wav, 38 in all.
std::vector<std::string> StartFiles() {
  std::vector<std::string> files = {
      "KUVA\\BG\\black_back.png",       "KUVA\\BG\\title_cledhit.png",  "KUVA\\BG\\title_bg_04.png",
      "KUVA\\BG\\タイトルロゴ.png",     "KUVA\\window\\crsl_yubi.png",  "KUVA\\window\\START.png",
      "KUVA\\window\\END.png",          "KUVA\\window\\frame.png",      "KUVA\\window\\save_854_160.png",
      "KUVA\\window\\wi_question.bmp",  "KUVA\\window\\wi110_30.bmp",   "KUVA\\BGM\\bgm01.mp3",
      "TOLE\\PINPON\\event_1.txt",      "TOLE\\MENU\\event_100.txt",
  };
  for (int32_t n = 1; n <= 24; ++n) {
    char path[32];
    std::snprintf(path, sizeof path, "KUVA\\SE\\se%02d.wav", n);
    files.push_back(path);
  }
  return files;
}

int32_t StartUpGame(const char* archiveKey) {
  EnterScene(SceneId::Splash);

  SetScreenMode(kFrameWidth, kFrameHeight, 32, 60);
  SetWindowed(1);
  SetWindowTitle("Orbelle ver " ORBELLE_VERSION);
  SetRunWhileInactive(0);
  SetKitLogEnabled(0);
  LoadPreferences();  // before the window opens: it scales as the player chose
  if (KitInit() == -1) return -1;
  SetDrawTarget(-2);
  SetCloseButtonEnabled(0);  // the close button only raises a request the scenes poll

  CreateSharedFonts();
  // The first scene's pictures and texts asked for ahead, now that the kit
  // and the fonts exist.
  AnnounceScene(SceneId::Splash, stageNo, roundNo, eventNo);

  KitDateTime now{};
  GetLocalDateTime(&now);
  // The seed is the plain sum of the six fields, so it changes from second to second, but
  // different moments can give the same seed.
  SeedRandom(now.year + now.month + now.day + now.hour + now.minute + now.second);

  stageNo = 1;
  roundNo = 1;
  eventNo = 1;
  lives = 3;
  hubMode = 0;

  SetArchiveExtension("PSF");
  SetArchiveKey(archiveKey);
  SetArchiveEnabled(1);

  // Deleting first keeps a repeated start-up from leaving the previous pointer picture loaded.
  if (cursorImage != 0) DeleteImage(cursorImage);
  cursorImage = LoadImage("KUVA\\window\\crsl_yubi.png", 0);

  LoadSoundEffects();
  LoadReadLines();
  return 0;
}

int32_t RunSceneLoop(const SceneFunction scenes[8]) {
  int32_t result = 0;
  while (result != -1) {
    // Captured before the call because the scene changes sceneId to name the next scene; sceneId 1
    // runs scenes[0].
    const int32_t ran = sceneId;
    if (ran < static_cast<int32_t>(SceneId::Splash) || ran > static_cast<int32_t>(SceneId::StaffRoll)) {  // no such scene: nothing could ever leave it
      result = -1;
      break;
    }
    if (onSceneStart != nullptr) onSceneStart(ran);
    result = scenes[ran - 1]();
    if (onSceneEnd != nullptr) onSceneEnd(ran, result);
    // The splash and the title never save. For example, the hub (3) returning with sceneId set to
    // 4 saves to currentSlot, but a hub that returns with sceneId still 3 does not.
    if (ran >= static_cast<int32_t>(SceneId::Hub) && (result == -1 || sceneId != ran)) {
      WriteSave(SaveData, currentSlot);  // the automatic save
    }
  }
  sceneLoopResult = result;
  return result;
}

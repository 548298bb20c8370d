#include "app/startup.h"

#include "app/game_state.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "ui/sound.h"

void (*beforeFirstScene)() = nullptr;
void (*onSceneStart)(int32_t scene) = nullptr;
void (*onSceneEnd)(int32_t scene, int32_t result) = nullptr;
int32_t sceneLoopResult = 0;
void (*sceneAhead)(int32_t scene, int32_t stage, int32_t round, int32_t event) = nullptr;

void AnnounceScene(int32_t scene, int32_t stage, int32_t round, int32_t event) {
  if (sceneAhead != nullptr) sceneAhead(scene, stage, round, event);
}

void CreateSharedFonts() {
  // size, font type (2 smoothed, 3 smoothed with outline), outline size
  static const int32_t kFonts[8][3] = {
      {12, 2, 1}, {14, 2, 1}, {16, 2, 1}, {28, 2, 1}, {40, 2, 1}, {52, 2, 1}, {14, 3, 2}, {28, 3, 3},
  };
  SetTransparentColor(0, 255, 0);
  SetDefaultFontSize(11);
  SetDefaultFontThickness(1);
  for (int32_t i = 0; i < 8; ++i) {
    fontHandle[i] = CreateFont(kFonts[i][0], 1, kFonts[i][1], kFonts[i][2]);
    fontSize[i] = kFonts[i][0];
  }
}

int32_t StartUpGame(const char* archiveKey) {
  sceneId = 1;

  SetScreenMode(854, 480, 32, 60);
  SetWindowed(1);
  SetWindowTitle("Orbelle ver " ORBELLE_VERSION);
  SetRunWhileInactive(0);
  SetKitLogEnabled(0);
  if (KitInit() == -1) return -1;
  SetDrawTarget(-2);
  SetCloseButtonEnabled(0);  // the close button only raises a request the scenes poll

  CreateSharedFonts();

  KitDateTime now{};
  GetLocalDateTime(&now);
  SeedRandom(now.year + now.month + now.day + now.hour + now.minute + now.second);

  stageNo = 1;
  roundNo = 1;
  eventNo = 1;
  lives = 3;
  hubMode = 0;

  SetArchiveExtension("PSF");
  SetArchiveKey(archiveKey);
  SetArchiveEnabled(1);

  if (cursorImage != 0) DeleteImage(cursorImage);
  cursorImage = LoadImage("KUVA\\window\\crsl_yubi.png", 0);

  LoadSoundEffects();
  return 0;
}

int32_t RunSceneLoop(const SceneFunction scenes[8]) {
  int32_t result = 0;
  while (result != -1) {
    const int32_t ran = sceneId;
    if (ran < 1 || ran > 8) {  // no such scene: nothing could ever leave it
      result = -1;
      break;
    }
    if (onSceneStart != nullptr) onSceneStart(ran);
    result = scenes[ran - 1]();
    if (onSceneEnd != nullptr) onSceneEnd(ran, result);
    if (ran >= 3 && (result == -1 || sceneId != ran)) {
      WriteSave(SaveData, currentSlot);  // the automatic save
    }
  }
  sceneLoopResult = result;
  return result;
}

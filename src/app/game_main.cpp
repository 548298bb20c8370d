// The entry routine: save file, kit, scene loop.
#include <csignal>

#include "app/game_state.h"
#include "app/scenes.h"
#include "app/startup.h"
#include "platform/kit.h"
#include "save/save_data.h"

#ifndef ORBELLE_ARCHIVE_KEY
#define ORBELLE_ARCHIVE_KEY "ruvemo"
#endif

const SceneFunction kGameScenes[8] = {
    SceneSplash, SceneTitle, SceneHub,       SceneStageSelect,
    SceneBattle, SceneEvent, ScenePrologue,  SceneStaffRoll,
};

int32_t GameMain() {
  currentSlot = 0;
  // A write past the file-size limit then fails (and the save says so)
  // instead of ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // Read with plain file functions before the kit exists.
  if (!LoadSave()) ShowErrorBox("Save Fileを初期化しました");
  if (StartUpGame(ORBELLE_ARCHIVE_KEY) == -1) return -1;
  if (beforeFirstScene != nullptr) beforeFirstScene();
  RunSceneLoop(kGameScenes);
  KitEnd();
  return 0;
}

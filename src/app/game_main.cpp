// The entry routine: save file, kit, scene loop.
#include "app/game_main.h"

#include <csignal>

#include "app/startup.h"
#include "battle/battle_scene.h"
#include "events/event_scene.h"
#include "hub/hub_scene.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "screens/prologue.h"
#include "screens/splash.h"
#include "screens/staff_roll.h"
#include "screens/stage_select.h"
#include "screens/title.h"
#include "state/game_state.h"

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

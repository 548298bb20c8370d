// The entry routine: save file, kit, scene loop.
#include "app/game_main.h"

#include <algorithm>

#include "app/startup.h"
#include "battle/battle_scene.h"
#include "events/event_scene.h"
#include "hub/hub_scene.h"
#include "platform/base/files.h"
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

namespace {

// The pictures of the scene about to come, decoded in the background. For
// the map, `stage` is the progress the scene before it earns (0: none).
void DecodeSceneAhead(SceneId scene, int32_t stage, int32_t round, int32_t event) {
  switch (scene) {
    case SceneId::StageMap: {
      // Read straight: the accessor would show its message for a slot out of
      // range, and asking ahead must show nothing.
      const int32_t stored = currentSlot >= 0 && currentSlot <= 2 ? SaveData.progress[currentSlot] : 0;
      DecodeMapPicturesAhead(hubMode, std::max(stage, stored));
      break;
    }
    case SceneId::Splash:
      DecodeSplashPicturesAhead();
      DecodeTitlePicturesAhead();  // the splash may be skipped at once
      break;
    case SceneId::Title: DecodeTitlePicturesAhead(); break;
    case SceneId::Hub: DecodeHubPicturesAhead(); break;
    case SceneId::Prologue: DecodeProloguePicturesAhead(); break;
    case SceneId::Battle: DecodeMatchPicturesAhead(stage, round); break;
    case SceneId::Event: DecodeEventPicturesAhead(event); break;
    case SceneId::StaffRoll: DecodeStaffRollPicturesAhead(); break;
  }
}

}  // namespace

int32_t GameMain() {
  currentSlot = 0;
  sceneAhead = DecodeSceneAhead;
  // A write past the file-size limit then fails (and the save says so)
  // instead of ending the game.
  files::KeepGoingPastSizeLimit();
  // Read with plain file functions before the kit exists.
  if (!LoadSave()) ShowErrorBox("Save Fileを初期化しました");
  if (StartUpGame(ORBELLE_ARCHIVE_KEY) == -1) return -1;
  if (beforeFirstScene != nullptr) beforeFirstScene();
  RunSceneLoop(kGameScenes);
  KitEnd();
  return 0;
}

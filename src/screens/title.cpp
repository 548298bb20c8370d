// Placeholder until this scene is written: hands over at once.
#include "app/game_state.h"
#include "app/scenes.h"

int32_t SceneTitle() {
  sceneId = 7;
  return 0;
}

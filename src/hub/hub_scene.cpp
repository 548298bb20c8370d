// Placeholder until this scene is written: hands over at once.
#include "app/game_state.h"
#include "app/scenes.h"

int32_t SceneHub() {
  sceneId = 4;
  return 0;
}

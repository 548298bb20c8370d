// Placeholder until this scene is written: hands over at once.
#include "app/game_state.h"
#include "app/scenes.h"

int32_t ScenePrologue() {
  sceneId = 3;
  return 0;
}

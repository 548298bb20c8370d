// Placeholder until this scene is written: hands over at once.
#include "app/game_state.h"
#include "app/scenes.h"

int32_t SceneSplash() {
  sceneId = 2;
  return 0;
}

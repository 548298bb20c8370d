// Placeholder entry routine; replaced by the real start-up and scene loop.
#include "app/game_state.h"
#include "app/scenes.h"
#include "platform/kit.h"

int32_t GameMain() {
  if (KitInit() == -1) return -1;
  KitEnd();
  return 0;
}

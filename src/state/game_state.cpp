/*
 * Defines the shared globals of state/game_state.h; with static storage they all start at zero,
 * and sceneAhead at null, until start-up sets them.
 */
#include "state/game_state.h"

int32_t sceneId;
void (*sceneAhead)(SceneId scene, int32_t stage, int32_t round, int32_t event) = nullptr;
int32_t currentSlot;
int32_t stageNo;
int32_t roundNo;
int32_t eventNo;
int32_t lives;
int32_t hubMode;
uint8_t newGameFlag;
int32_t fontSize[8];
int32_t fontHandle[8];
int32_t cursorImage;

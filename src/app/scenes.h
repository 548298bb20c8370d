// The eight scene functions of the scene loop, by sceneId.
#pragma once

#include <cstdint>

int32_t SceneSplash();       // 1
int32_t SceneTitle();        // 2
int32_t SceneHub();          // 3
int32_t SceneStageSelect();  // 4
int32_t SceneBattle();       // 5
int32_t SceneEvent();        // 6
int32_t ScenePrologue();     // 7
int32_t SceneStaffRoll();    // 8

int32_t GameMain();

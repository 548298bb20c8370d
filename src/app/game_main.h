// The entry routine: loads the save file, starts the kit and runs the scene
// loop over the scene functions of kGameScenes (app/startup.h). -1 when the
// kit could not start, else 0.
#pragma once

#include <cstdint>

int32_t GameMain();

// The game's shared state: plain globals, zero before start-up.
#pragma once

#include <cstdint>

// What the stage map is entered for, as hubMode holds it: the story's next
// stage, a free pick of a played one, the extra stage, the last stage.
namespace HubMode {
enum : int32_t { Story = 0, Free = 1, Ex = 2, Final = 3 };
}

// The scenes, by the number the scene loop runs them under (the save and the
// runner's trace carry the number itself).
enum class SceneId : int32_t {
  Splash = 1,
  Title,
  Hub,
  StageMap,
  Battle,
  Event,
  Prologue,
  StaffRoll,
};

// The scene the loop runs next; a number outside 1..8 ends the loop.
extern int32_t sceneId;

inline void EnterScene(SceneId next) { sceneId = static_cast<int32_t>(next); }
inline bool InScene(SceneId scene) { return sceneId == static_cast<int32_t>(scene); }

// The next scene, known while the current one fades out or the stage map
// zooms: the entry routine decodes that scene's pictures in the background
// meanwhile (app/game_main.cpp). Null (tests that run a scene alone):
// nothing is done. Nothing the game shows depends on it.
extern void (*sceneAhead)(SceneId scene, int32_t stage, int32_t round, int32_t event);
inline void AnnounceScene(SceneId scene, int32_t stage, int32_t round, int32_t event) {
  if (sceneAhead != nullptr) sceneAhead(scene, stage, round, event);
}
extern int32_t currentSlot;
extern int32_t stageNo;
extern int32_t roundNo;
extern int32_t eventNo;
extern int32_t lives;
extern int32_t hubMode;
extern uint8_t newGameFlag;
extern int32_t fontSize[8];
extern int32_t fontHandle[8];
extern int32_t cursorImage;

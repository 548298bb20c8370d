// Start-up and the scene loop, split out of GameMain so that tests and the
// headless runner can use the pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using SceneFunction = int32_t (*)();

// Sets the game up once its save file is loaded, leaving sceneId at the
// splash: the kit and its window ("Orbelle ver " and the version, 854 x 480,
// the kit's log off), the shared fonts, the splash's pictures and texts asked
// for ahead, the random seed from the date and time, GameState's start
// values, archive access with `archiveKey`, the pointer picture and the 24
// sound effects. -1 when KitInit fails (nothing after it is done then), else 0.
int32_t StartUpGame(const char* archiveKey);

// Runs scenes[sceneId - 1] until one returns -1. Leaving the hub or a later
// scene (SceneId::Hub..StaffRoll) with a changed sceneId or -1 writes the save
// file stamped for currentSlot. A sceneId outside 1..8 ends the loop (no save). Returns the last result.
int32_t RunSceneLoop(const SceneFunction scenes[8]);

// The result that ended the last RunSceneLoop: -1 when the player confirmed
// quitting (or no scene could run).
extern int32_t sceneLoopResult;

// The data files without which the first screens cannot show (the splash,
// the title and its question, the pointer, the 24 effects, the title's
// music, the first story text and the hub's first talk), by data path: the
// game and the headless runner check they are there before the first
// frame.
std::vector<std::string> StartFiles();

// The real scene table, by sceneId - 1.
extern const SceneFunction kGameScenes[8];

// Hook for the headless runner: when set, GameMain calls it once after
// start-up and before the first scene (to pick the start scene, preset
// GameState or reseed). The game binary leaves it null.
extern void (*beforeFirstScene)();
// Hook for the headless runner and the web page (which tells the page the
// scene): called each time the scene loop starts a scene function, with its
// sceneId. Null in the desktop game.
extern void (*onSceneStart)(int32_t scene);
// Hook for the headless runner: called each time a scene function has
// returned (its pictures released), with its sceneId and its result, before
// the automatic save. Null in the game (desktop and web).
extern void (*onSceneEnd)(int32_t scene, int32_t result);

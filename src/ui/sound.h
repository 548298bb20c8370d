// Music and the 24 numbered sound effects.
//
// Effects: 1 decide, 2 cancel, 3 balloon typing, 4 pointer enters a button,
// 7 dialog opens, 8 system menu opens; the rest belong to the scenes that play
// them. SaveData.bgmOff / SaveData.seOff mute music and effects.
#pragma once

#include <cstdint>

// Kit sound handle of effect n at index n - 1 (-1 when its file is missing).
extern int32_t seHandle[24];
// 1 = the next PlaySe of effect n (index n - 1) only stops it, then clears.
// Set seSkipOnce[4 - 1] = 1 to keep the next hover sound quiet.
extern uint8_t seSkipOnce[24];

// Starts looping "KUVA\BGM\<fileName>" at the volume bgmOff allows; replaces
// the piece that is playing.
void PlayBgm(const char* fileName);
// Loads "KUVA\SE\se01.wav" .. "se24.wav" (once, at start-up).
void LoadSoundEffects();
// Restarts effect `number` (1..24; others do nothing): stops it if playing,
// then mode 1 plays it once, mode 2 loops it, any other mode only stops it.
// A pending skip-once or seOff leaves it stopped.
void PlaySe(int32_t number, int32_t mode);

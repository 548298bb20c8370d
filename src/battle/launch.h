// When UFOs enter the field: the first launches, the timed launches by
// difficulty, the cancel key's extra UFO and the refill of an empty field.
#pragma once

#include <cstdint>

#include "battle/ufo.h"

// Frames between timed launches: 240 / (maxUfos - 1), or 10800 with one UFO.
int32_t LaunchInterval(int32_t maxUfos);

// The launches of set-up: maxUfos UFOs into slots 0.., silently.
void FirstLaunches(UfoLauncher& launcher, Ufo ufos[10], int32_t maxUfos, int32_t& activeUfos,
                   int32_t& launchTimer);
// Runs while fewer than maxUfos UFOs fly; stops at 0.
void CountDownLaunch(int32_t& launchTimer, int32_t activeUfos, int32_t maxUfos);
// The timed launch, or one at once on the cancel key. Clears pendingPhrase
// when it launches.
void DecideLaunch(bool cancelPressed, UfoLauncher& launcher, Ufo ufos[10], int32_t maxUfos,
                  int32_t& activeUfos, int32_t& launchTimer, int32_t& pendingPhrase);
// An empty field is refilled at once, without touching the countdown.
void RefillLaunch(UfoLauncher& launcher, Ufo ufos[10], int32_t& activeUfos);

/*
 * Decides when UFOs enter play. Set-up fills the first maxUfos slots silently, and a countdown
 * runs while fewer than maxUfos fly. DecideLaunch launches into the first slot not in play when
 * the countdown reaches 0 or cancel is pressed, and RefillLaunch puts one UFO back when none fly;
 * every launch goes through LaunchUfo.
 */
#include "battle/launch.h"

#include "ui/sound.h"

namespace {

// A slot is free unless it is in play; fading UFOs still hold theirs.
int FirstFreeSlot(const Ufo ufos[10]) {
  for (int i = 0; i < 10; ++i) {
    if (ufos[i].active != 1) return i;
  }
  return -1;
}

}  // namespace

// Example: maxUfos 5 gives 240 / 4 = 60 frames. Below 2 the guard avoids a division by zero.
int32_t LaunchInterval(int32_t maxUfos) { return maxUfos >= 2 ? 240 / (maxUfos - 1) : 10800; }

void FirstLaunches(UfoLauncher& launcher, Ufo ufos[10], int32_t maxUfos, int32_t& activeUfos,
                   int32_t& launchTimer) {
  launchTimer = LaunchInterval(maxUfos);
  for (int32_t i = 0; i < maxUfos && i < 10; ++i) {
    // ActivateUfo plays Se::UfoLaunch on every launch, so skipping it first keeps set-up silent.
    SkipNextSe(Se::UfoLaunch);
    LaunchUfo(launcher, ufos[i]);
  }
  activeUfos = maxUfos;
}

void CountDownLaunch(int32_t& launchTimer, int32_t activeUfos, int32_t maxUfos) {
  if (activeUfos >= maxUfos) return;
  launchTimer -= 1;
  if (launchTimer < 0) launchTimer = 0;
}

void DecideLaunch(bool cancelPressed, UfoLauncher& launcher, Ufo ufos[10], int32_t maxUfos,
                  int32_t& activeUfos, int32_t& launchTimer, int32_t& pendingPhrase) {
  if (cancelPressed) {
    // Cancel launches before the countdown ends; the countdown restarts only if it had already
    // reached 0.
    if (launchTimer == 0) launchTimer = LaunchInterval(maxUfos);
  } else {
    if (launchTimer != 0) return;
    launchTimer = LaunchInterval(maxUfos);
  }
  pendingPhrase = 0;
  if (activeUfos >= 10) return;
  const int slot = FirstFreeSlot(ufos);
  if (slot < 0) return;
  LaunchUfo(launcher, ufos[slot]);
  activeUfos += 1;
}

void RefillLaunch(UfoLauncher& launcher, Ufo ufos[10], int32_t& activeUfos) {
  if (activeUfos >= 1) return;
  const int slot = FirstFreeSlot(ufos);
  if (slot < 0) return;
  LaunchUfo(launcher, ufos[slot]);
  activeUfos += 1;
}

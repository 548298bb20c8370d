/*
 * Plays the music pieces and the 24 numbered effects from files under KUVA, at volumes taken from
 * the preferences. LoadSoundEffects fills seHandle once. PlaySe, SkipNextSe and SePlaying index it
 * by effect number minus one.
 */
#include "ui/sound.h"

#include <cstdio>

#include "platform/kit.h"
#include "save/save_data.h"
#include "ui/preferences.h"

int32_t seHandle[24];
uint8_t seSkipOnce[24];

void PlayBgm(const char* fileName) {
  char path[128];
  snprintf(path, sizeof path, "KUVA\\BGM\\%s", fileName);
  StartMusic(path, 3);
  SetMusicVolume(MusicVolume());  // 0 while switched off, else the player's level
}

void LoadSoundEffects() {
  for (int32_t n = 1; n <= 24; ++n) {
    char path[100];
    snprintf(path, sizeof path, "KUVA\\SE\\se%02d.wav", n);
    seHandle[n - 1] = LoadSound(path, 3, -1);
    SetSoundVolume(255 * Prefs.effectsLevel / 100, seHandle[n - 1]);
    seSkipOnce[n - 1] = 0;
  }
}

void PlaySe(int32_t number, int32_t mode) {
  if (number < 1 || number > 24) return;
  const int32_t handle = seHandle[number - 1];
  // An effect never overlaps itself: a new play restarts it.
  if (IsSoundPlaying(handle) == 1) StopSound(handle);
  // This check comes after the stop, so a skipped play still silences a running instance. The flag
  // is cleared after one use.
  if (seSkipOnce[number - 1] == 1) {
    seSkipOnce[number - 1] = 0;
    return;
  }
  if (SaveData.seOff == 1) return;
  if (mode == 1) {
    PlaySound(handle, 1, 1);
  } else if (mode == 2) {
    PlaySound(handle, 3, 1);
  }
}

void SkipNextSe(Se effect) { seSkipOnce[static_cast<int32_t>(effect) - 1] = 1; }

bool SePlaying(Se effect) { return IsSoundPlaying(seHandle[static_cast<int32_t>(effect) - 1]) == 1; }

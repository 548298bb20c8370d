// Music and the 24 numbered sound effects.
// SaveData.bgmOff / SaveData.seOff mute music and effects.
#pragma once

#include <cstdint>

// The sound effects the game plays, by the number of their file
// "KUVA\SE\seNN.wav" (story scripts name effects by that number too).
enum class Se : int32_t {
  Decide = 1,
  Cancel = 2,
  BalloonTyping = 3,
  Hover = 4,          // the pointer enters a button
  DialogOpen = 7,
  MenuOpen = 8,       // the system menu
  StageBanner = 9,
  MatchWon = 10,
  MatchLost = 11,
  ClockTick = 12,     // each of the match's last ten seconds
  MapMove = 13,       // the marker sets off for the next point
  MapArrive = 14,
  UfoLaunch = 15,
  UfoExit = 16,       // a UFO leaves the field
  CompanionVoice = 17,
  RacketFlash = 18,
  ChargeUp = 19,      // a special charge gained
  PairScored = 20,
  TripleScored = 21,
  CutIn = 22,
  MapArriveLast = 24, // the marker reaches the last stage
};

// Kit sound handle of effect n at index n - 1 (-1 when its file is missing).
extern int32_t seHandle[24];
// 1 = the next PlaySe of effect n (index n - 1) only stops it, then clears;
// set through SkipNextSe.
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
inline void PlaySe(Se effect, int32_t mode) { PlaySe(static_cast<int32_t>(effect), mode); }
// The next PlaySe of `effect` only stops it (a set-up that would sound it
// stays quiet).
void SkipNextSe(Se effect);
// Is `effect` sounding?
bool SePlaying(Se effect);

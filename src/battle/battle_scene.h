// The match: one round of one stage, from the fade-in through the banner and
// the play to the won or lost round and the way out.
#pragma once

#include <cstdint>

#include "battle/battle_character.h"
#include "battle/cut_in.h"
#include "battle/match_hud.h"
#include "battle/opponent_ai.h"
#include "battle/racket.h"
#include "battle/ufo.h"
#include "battle/wall_block.h"
#include "battle/word_bar.h"
#include "ui/frame.h"
#include "ui/sprite.h"
#include "words/word_types.h"

enum class MatchState : int32_t {
  FadeIn = 0,
  Intro = 1,        // 180 frames: stage banner, "Start" after 120
  Play = 2,
  WinWait = 3,      // 120 frames
  WinBanner = 4,    // 240 frames, "Clear" after 120
  WinFadeOut = 5,
  WinExit = 6,
  LoseWait = 7,     // 120 frames
  LoseBanner = 8,   // 240 frames, "Lose" after 120
  LoseFadeOut = 9,
  LoseExit = 10,
  TitleFadeOut = 12,
  TitleExit = 13,
};

struct BattleScene {
  // Overlays, the two questions, the system menu and the curtain (frame.fade:
  // black_back.png, fade step 4).
  SceneFrame frame;
  MatchState matchState;
  int32_t stateTimer;           // frames left in the timed states
  int32_t stageAtEntry, roundAtEntry;
  int32_t maxUfos;              // difficulty + 1: UFOs the timer keeps in play
  int32_t activeUfos;           // UFOs in flight
  int32_t launchTimer;          // frames to the next timed launch
  PhraseId pendingPhrase;       // answer request for the cut-in; 1 the reveal ability
  ReactionCode companionReaction, opponentReaction;
  uint8_t timeUp;
  uint8_t wonOnTime;
  PhraseEventFlag phraseEventFlag;
  uint8_t opponentPresent;
  UfoLauncher launcher;
  OpponentAi ai;
  int32_t racketX[2], racketY[2];  // racket centres, player first
  Racket playerRacket;
  Racket opponentRacket;
  Ufo ufos[10];
  WallBlock walls[4];
  WordBar wordBar;
  Gauges gauges;
  SpCounter spCounter;
  StageBanner banner;
  LivesIcon livesIcon;
  BgSprite background;
  Sprite spawnMarker;           // (427, 75)
  Sprite vanishMarker;          // (427, 415): the vanish point
  BattleCharacter companion;
  BattleCharacter opponent;
  CutIn cutIn;
};

// Builds the field for stageNo and roundNo, starts the music and launches the
// first UFOs.
void SetUpBattle(BattleScene& scene);
// One frame; HandedOver when the round has left (the shared state says what
// comes next).
StepResult StepBattle(BattleScene& scene);
// Frees every picture the scene loaded.
void ReleaseBattle(BattleScene& scene);

// Hook for the headless runner, like the scene loop's (app/startup.h):
// called at the start of every StepBattle, before the frame is played (the
// runner's win and lose verbs set the gauges there). Null in the game.
extern void (*onBattleFrame)(BattleScene& scene);

// The pictures of the match of `stage` and `round` decoded in the
// background (the kit's DecodeImageAhead), for a set-up a while later.
void DecodeMatchPicturesAhead(int32_t stage, int32_t round);

// The win and loss decision at the end of a running frame.
void DecideMatch(BattleScene& scene);

// The scene function of the scene loop (RunScene of the frame cycle).
int32_t SceneBattle();

// The match timer and the head-up display: gauges, reveal charges, the stage
// banner and the lives shown during the intro.
#pragma once

#include <cstdint>

#include "ui/sprite.h"

struct WordBar;

struct Gauges {
  Sprite sprite;          // at (40, 400); never drawn as a picture
  int32_t playerGauge;    // 0 loses
  int32_t opponentGauge;  // 0 wins
};

struct SpCounter {
  Sprite sprite;        // "KUVA\PINPON\sp_counter.png" at (175, 450)
  int32_t charge;       // reveal charges, 0..12
  int32_t chargeTimer;  // frames to the next charge
};

struct StageBanner {
  Sprite sprite;  // the dark veil "KUVA\BG\black_back.png", alpha 192
  char title[16];
  char subtitle[16];
  int32_t subtitleDelay;      // frames until the subtitle shows
  int32_t subtitleDelayPrev;  // subtitleDelay at the previous draw
};

struct LivesIcon {
  Sprite sprite;  // "KUVA\PINPON\racket_player_0.png" at (385, 340), alpha 180
  int32_t livesShown;
};

// Starts the match clock at `frames` (silently).
void SetMatchTimer(WordBar& bar, int32_t frames);
// Counts the clock one frame down (not below 0); ticks Se::ClockTick as the
// shown seconds drop below 10. Returns timeLeft.
int32_t StepMatchTimer(WordBar& bar);

void InitGauges(Gauges& gauges);
void DrawGauges(const Gauges& gauges);

void InitSpCounter(SpCounter& counter);
void StepSpCounter(SpCounter& counter);
void DrawSpCounter(const SpCounter& counter);

void InitStageBanner(StageBanner& banner, int32_t stage, int32_t round);
// The texts of a match's first frame (banner, clock, gauges, lives) rendered
// ahead, while the map zooms or a scene fades out.
void PrepareMatchTexts(int32_t stage, int32_t round);
// True in the one draw after the subtitle has appeared.
bool DrawStageBanner(StageBanner& banner);

void InitLivesIcon(LivesIcon& icon);
void DrawLivesIcon(const LivesIcon& icon);

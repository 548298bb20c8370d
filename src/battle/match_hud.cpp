/*
 * Runs the match clock and draws the head-up display: gauge numbers, reveal-charge icons, the
 * stage banner with its delayed subtitle, and the lives count beside a racket picture. Each part
 * has an Init that places its sprite and a Draw called each frame; the clock and the charges also
 * have a Step. StageTitle is shared by the banner and PrepareMatchTexts, so both build the same
 * title text.
 */
#include "battle/match_hud.h"

#include <cstdio>

#include "battle/word_bar.h"
#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/sound.h"

namespace {

void DrawCentred(const char* text, int32_t y, uint32_t colour) {
  const int32_t w = MeasureText(text, fontHandle[7]);
  // The left edge is half the width left over beside the measured text.
  DrawText((kFrameWidth - w) / 2, y, text, colour, fontHandle[7], MakeColor(255, 255, 255));
}

void StageTitle(char* out, size_t size, int32_t stage, int32_t round) {
  // Stages 6 and 7 have fixed titles; stage 2, round 3 reads "Stage 2-3".
  if (stage == 6) {
    snprintf(out, size, "EX Stage");
  } else if (stage == 7) {
    snprintf(out, size, "Last Stage");
  } else {
    snprintf(out, size, "Stage %d-%d", stage, round);
  }
}

}  // namespace

void SetMatchTimer(WordBar& bar, int32_t frames) { bar.timeLeft = bar.timeLeftPrev = frames; }

int32_t StepMatchTimer(WordBar& bar) {
  bar.timeLeftPrev = bar.timeLeft;
  bar.timeLeft -= 1;
  if (bar.timeLeft < 0) bar.timeLeft = 0;
  // Ticks when the whole second changes below 10: 600 to 599 goes from 10 to 9 and ticks, while
  // 599 to 598 stays at 9 and stays silent.
  if (bar.timeLeft / 60 < 10 && bar.timeLeft / 60 != bar.timeLeftPrev / 60) PlaySe(Se::ClockTick, 1);
  return bar.timeLeft;
}

void InitGauges(Gauges& g) {
  InitSprite(g.sprite);
  g.sprite.x = 40;
  g.sprite.y = 400;
  g.playerGauge = 4000;
  g.opponentGauge = 4000;
}

void DrawGauges(const Gauges& g) {
  char text[16];
  const int32_t y = g.sprite.y + g.sprite.pivotY - fontSize[3] / 2;
  const uint32_t black = MakeColor(0, 0, 0);
  const uint32_t white = MakeColor(255, 255, 255);
  snprintf(text, sizeof text, "%04d", g.playerGauge);
  DrawText(g.sprite.x, y, text, black, fontHandle[7], white);
  snprintf(text, sizeof text, "%04d", g.opponentGauge);
  // The opponent's number sits 690 pixels right of the player's, on the same line.
  DrawText(g.sprite.x + 690, y, text, black, fontHandle[7], white);
}

void InitSpCounter(SpCounter& c) {
  InitSprite(c.sprite);
  c.sprite.image = LoadImage("KUVA\\PINPON\\sp_counter.png", 0);
  c.sprite.x = 175;
  c.sprite.y = 450;
  c.charge = 0;
  c.chargeTimer = 300;
}

void StepSpCounter(SpCounter& c) {
  c.chargeTimer -= 1;
  // A charge is added every 300 frames. At 12 the count stays capped, but the sound still plays
  // each time.
  if (c.chargeTimer > 0) return;
  c.chargeTimer = 0;
  c.charge += 1;
  if (c.charge > 12) c.charge = 12;
  PlaySe(Se::ChargeUp, 1);
  c.chargeTimer = 300;
}

void DrawSpCounter(const SpCounter& c) {
  for (int32_t i = 0; i < c.charge; ++i) {
    Sprite icon = c.sprite;
    // Icons sit 44 pixels apart from x 175, so twelve charges reach x 175 + 44 * 11 = 659.
    icon.x = 175 + 44 * i;
    DrawSprite(icon);
  }
}

void InitStageBanner(StageBanner& b, int32_t stage, int32_t round) {
  InitSprite(b.sprite);
  b.sprite.image = LoadImage("KUVA\\BG\\black_back.png", 0);
  b.sprite.alpha = 192;
  StageTitle(b.title, sizeof b.title, stage, round);
  snprintf(b.subtitle, sizeof b.subtitle, "Start");
  b.subtitleDelay = 0;
  b.subtitleDelayPrev = 0;
}

bool DrawStageBanner(StageBanner& b) {
  DrawSprite(b.sprite);
  const uint32_t blue = MakeColor(30, 60, 255);
  DrawCentred(b.title, 120, blue);
  // True only when the delay was nonzero at the previous draw and is 0 now. With subtitleDelay set
  // to 2, draws see 2, 1 and 0; the subtitle first shows on the second draw and the third returns
  // true. After InitStageBanner both values are 0, so it never returns true until subtitleDelay is
  // set.
  const bool result = b.subtitleDelay == 0 && b.subtitleDelayPrev != 0;
  b.subtitleDelayPrev = b.subtitleDelay;
  b.subtitleDelay -= 1;
  // While frames remain, only the veil and the title are drawn.
  if (b.subtitleDelay >= 1) return result;
  b.subtitleDelay = 0;
  DrawCentred(b.subtitle, 180, blue);
  return result;
}

void InitLivesIcon(LivesIcon& i) {
  InitSprite(i.sprite);
  i.sprite.image = LoadImage("KUVA\\PINPON\\racket_player_0.png", 0);
  i.sprite.pivotX = 30;
  i.sprite.pivotY = 30;
  i.sprite.x = 385;
  i.sprite.y = 340;
  i.sprite.alpha = 180;
  // Takes the global lives count at init time.
  i.livesShown = lives;
}

void PrepareMatchTexts(int32_t stage, int32_t round) {
  char text[64];
  StageTitle(text, sizeof text, stage, round);
  PrepareText(text, fontHandle[7]);
  PrepareText("Start", fontHandle[7]);
  // Built with the same format and font as DrawLivesIcon's text.
  snprintf(text, sizeof text, "×%d", lives);
  PrepareText(text, fontHandle[7]);
  // Every digit once: the clock, the gauges and the counters are made of them.
  PrepareText("0123456789", fontHandle[7]);
}

void DrawLivesIcon(const LivesIcon& i) {
  DrawSprite(i.sprite);
  char text[16];
  snprintf(text, sizeof text, "×%d", i.livesShown);
  DrawText(425, 340 - fontSize[7] / 2, text, MakeColor(30, 60, 255), fontHandle[7],
           MakeColor(255, 255, 255));
}

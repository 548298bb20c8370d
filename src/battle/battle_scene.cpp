/*
 * Runs one round of a stage as a per-frame state machine over a BattleScene. SetUpBattle copies
 * the global stageNo and roundNo, looks the pair up in kStages and builds the field: opponent
 * picture, music, walls, opponent gauge and, for racket rounds, the racket speed, word set and AI
 * mode. StepBattle then moves matchState through fade-in, intro, play, a win or lose wait, a
 * banner, a curtain and an exit; RunningFrame drives each play frame and DecideMatch judges it.
 * AfterRound turns the result, the entry stage and round, lives and the phrase event flag into the
 * next scene, and LeaveRound writes that into the shared globals. SceneBattle hands set-up, step
 * and release to RunScene in that order, and DecodeMatchPicturesAhead decodes a match's pictures
 * before its set-up runs.
 */
#include "battle/battle_scene.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "battle/launch.h"
#include "battle/scoring.h"
#include "battle/ufo_flight.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"
#include "words/phrase.h"

namespace {

// Alpha change per frame for the curtain, also handed to the frame's fade as its step; a curtain
// rising from 0 reaches 255 after 64 frames (64 * 4 = 256, clamped).
constexpr int32_t kFadeStep = 4;

// Selects the OpponentStep formula; NoStep rows have no racket, so SetUpBattle never reads their
// step.
enum StepKind : int32_t { NoStep, TwiceDPlus3, Quarter, Half, ThreeQuarters, DPlus1 };

// One row per stage and round; only the first wallCount entries of walls are used, each a position
// handed to PlaceWall, and mode is copied into the AI only for racket rows.
struct StageRow {
  int32_t stage, round;
  const char* music;
  CharacterId character;
  bool racket;
  int32_t mode;
  StepKind step;
  int32_t wordSet;
  int32_t opponentGauge;
  int32_t wallCount;
  int32_t walls[4];
};

// Rounds 1 to 3 of stages 1 to 5 are played against a mascot head (8 when
// stage + round is even, 9 when odd), without an opponent racket.
const StageRow kStages[] = {
    {1, 1, "bgm07.mp3", 8, false, 0, NoStep, 0, 1000, 0, {}},
    {1, 2, "bgm07.mp3", 9, false, 0, NoStep, 0, 1000, 1, {3}},
    {1, 3, "bgm07.mp3", 8, false, 0, NoStep, 0, 1000, 1, {7}},
    {1, 4, "bgm08.mp3", 1, true, OpponentMode::Patrol, TwiceDPlus3, 1, 3000, 0, {}},
    {2, 1, "bgm07.mp3", 9, false, 0, NoStep, 0, 1500, 0, {}},
    {2, 2, "bgm07.mp3", 8, false, 0, NoStep, 0, 1500, 1, {0}},
    {2, 3, "bgm07.mp3", 9, false, 0, NoStep, 0, 1500, 1, {11}},
    {2, 4, "bgm09.mp3", 2, true, OpponentMode::Chase, Quarter, 2, 4000, 0, {}},
    {3, 1, "bgm07.mp3", 8, false, 0, NoStep, 0, 2000, 2, {3, 4}},
    {3, 2, "bgm07.mp3", 9, false, 0, NoStep, 0, 2000, 2, {1, 2}},
    {3, 3, "bgm07.mp3", 8, false, 0, NoStep, 0, 2000, 2, {7, 8}},
    {3, 4, "bgm10.mp3", 3, true, OpponentMode::Chase, Half, 3, 5000, 0, {}},
    {4, 1, "bgm13.mp3", 9, false, 0, NoStep, 0, 2500, 2, {3, 7}},
    {4, 2, "bgm13.mp3", 8, false, 0, NoStep, 0, 2500, 4, {3, 4, 5, 6}},
    {4, 3, "bgm13.mp3", 9, false, 0, NoStep, 0, 2500, 2, {12, 13}},
    {4, 4, "bgm11.mp3", 4, true, OpponentMode::Intercept, Half, 4, 5000, 0, {}},
    {5, 1, "bgm13.mp3", 8, false, 0, NoStep, 0, 3000, 4, {7, 8, 9, 10}},
    {5, 2, "bgm13.mp3", 9, false, 0, NoStep, 0, 3000, 4, {3, 4, 7, 8}},
    {5, 3, "bgm13.mp3", 8, false, 0, NoStep, 0, 3000, 4, {5, 9, 3, 7}},
    {5, 4, "bgm03.mp3", 5, true, OpponentMode::Intercept, ThreeQuarters, 5, 6000, 0, {}},
    {6, 1, "bgm03.mp3", 6, true, OpponentMode::Intercept, ThreeQuarters, 6, 7000, 0, {}},
    {7, 1, "bgm03.mp3", 7, true, OpponentMode::Intercept, DPlus1, 7, 9999, 0, {}},
};

// Linear search over kStages; a pair with no row, such as stage 6 round 2, gives nullptr, and the
// callers then skip everything the row would set.
const StageRow* FindStage(int32_t stage, int32_t round) {
  for (const StageRow& row : kStages) {
    if (row.stage == stage && row.round == round) return &row;
  }
  return nullptr;
}

// Pixels per frame of the opponent racket at difficulty d (0..3).
double OpponentStep(StepKind kind, int32_t d) {
  // Worked values at d = 2: TwiceDPlus3 7, Quarter 0.75, Half 1.5, ThreeQuarters 2.25, DPlus1 3.
  switch (kind) {
    case TwiceDPlus3: return 2 * d + 3;
    case Quarter: return (d + 1) * 0.25;
    case Half: return (d + 1) * 0.5;
    case ThreeQuarters: return (d + 1) * 0.75;
    case DPlus1: return d + 1;
    default: return 4.0;
  }
}

// Both markers share this set-up and differ only in y: 75 for the spawn marker and 415 for the
// vanish marker.
void InitMarker(Sprite& marker, int32_t y) {
  InitSprite(marker);
  snprintf(marker.dir, sizeof marker.dir, "%s", "KUVA\\PINPON\\");
  marker.pivotX = 25;
  marker.pivotY = 25;
  marker.x = kFrameWidth / 2;
  marker.y = y;
}

// Reads the stage captured at set-up, not the global stageNo, so LeaveRound's rewrite of the
// globals cannot change the answer. Stage 7 skips the companion's reactions, the SP counter and
// the reveal ability.
bool LastStage(const BattleScene& s) { return s.stageAtEntry == 7; }

void DrawWalls(const BattleScene& s) {
  // Only walls switched on by the stage row are drawn; the rest of the four stay in the array
  // unused.
  for (const WallBlock& w : s.walls) {
    if (w.active) DrawSprite(w.sprite);
  }
}

void DrawCharacters(BattleScene& s) {
  // Each overlay is drawn right after its own character so that it lands on top of that picture.
  DrawSprite(s.companion.sprite);
  DrawCharacterOverlay(s.companion);
  DrawSprite(s.opponent.sprite);
  DrawCharacterOverlay(s.opponent);
}

// The field before play: rackets drawn plain, and no character overlays, balloons or UFOs.
void DrawIntro(BattleScene& s) {
  DrawSprite(s.background);
  DrawSprite(s.companion.sprite);
  DrawSprite(s.opponent.sprite);
  DrawWordBar(s.wordBar);
  DrawSprite(s.spawnMarker);
  DrawSprite(s.vanishMarker);
  DrawRacketPlain(s.playerRacket);
  DrawRacketPlain(s.opponentRacket);
  DrawSpCounter(s.spCounter);
  DrawGauges(s.gauges);
  DrawWalls(s);
  // DrawIntro also runs during FadeIn, so the state check keeps the banner sound to the Intro
  // frames in which DrawStageBanner returns true.
  if (DrawStageBanner(s.banner) && s.matchState == MatchState::Intro) PlaySe(Se::StageBanner, 1);
  DrawLivesIcon(s.livesIcon);
}

// The field as play and the end of a round show it, up to the UFOs.
void DrawField(BattleScene& s) {
  // The call order is the paint order: the balloons cover the rackets and HUD, and the walls are
  // painted over everything here; callers add the UFOs afterwards.
  DrawSprite(s.background);
  DrawCharacters(s);
  DrawWordBar(s.wordBar);
  DrawSprite(s.spawnMarker);
  DrawSprite(s.vanishMarker);
  DrawRacket(s.playerRacket);
  DrawRacket(s.opponentRacket);
  DrawSpCounter(s.spCounter);
  DrawGauges(s.gauges);
  DrawBalloon(s.companion.balloon);
  DrawBalloon(s.opponent.balloon);
  DrawWalls(s);
}

// The UFOs stand still and no exit step runs.
void DrawEnd(BattleScene& s, bool withBanner) {
  // UFOs are only drawn, never stepped through StepUfoExit, so none can leave and drain a gauge
  // once the match is decided.
  DrawField(s);
  for (Ufo& u : s.ufos) UpdateAndDrawUfo(u);
  DrawUfoLabels(s.ufos);
  DrawCutIn(s.cutIn);
  if (withBanner) DrawStageBanner(s.banner);
}

// A running reaction finishes its course; no new one starts.
void ReactionStepZero(BattleScene& s) {
  // Called with code 0 from the end states; stage 7 skips the companion just as RunningFrame does.
  if (!LastStage(s)) CompanionReact(s.companion, 0);
  OpponentReact(s.opponent, 0);
}

// Won and Lost are reached from DecideMatch inside RunningFrame, before its React calls, so codes
// 6 and 7 start their reactions in that same frame.
void Won(BattleScene& s) {
  s.matchState = MatchState::WinWait;
  s.stateTimer = 120;
  s.companionReaction = s.opponentReaction = 6;
  PlaySe(Se::MatchWon, 1);
}

void Lost(BattleScene& s) {
  s.matchState = MatchState::LoseWait;
  s.stateTimer = 120;
  s.companionReaction = s.opponentReaction = 7;
  PlaySe(Se::MatchLost, 1);
}

// What a UFO that has just left the field means for the match.
void UfoLeft(BattleScene& s, Ufo& u) {
  // Every exit frees a slot and refills the launcher; only sides -1 and 1 change anything else.
  s.activeUfos -= 1;
  if (u.exitSide == -1) {
    Gauges& g = s.gauges;
    s.companionReaction = s.opponentReaction = 2;
    // Example: gauge 1200 hit by a value of 300 crosses 1000 and gives code 4 instead of 2; from
    // exactly 1000 the crossing does not count, because the old gauge must be above 1000.
    if (g.playerGauge > 1000 && g.playerGauge - u.value <= 1000) {
      s.companionReaction = s.opponentReaction = 4;
    }
    g.playerGauge -= u.value;
    // Clamping at 0 matters because DecideMatch reads exactly 0 as a loss.
    if (g.playerGauge < 0) g.playerGauge = 0;
    // Words 48 to 51 also cost 20 SP charge, clamped at 0.
    if (u.word >= 48 && u.word <= 51) {
      s.spCounter.charge -= 20;
      if (s.spCounter.charge < 0) s.spCounter.charge = 0;
    }
  } else if (u.exitSide == 1) {
    PushWord(s.wordBar.slots, u.word);
  }
  // Runs for every exit, so the launcher sees the count that has just dropped.
  RefillLaunch(s.launcher, s.ufos, s.activeUfos);
}

// Every frame of Play, also while an overlay is open or a cut-in plays.
void DrawPlay(BattleScene& s) {
  // Also runs on frames where RunningFrame is skipped, so a UFO can leave and drain the gauge
  // then; DecideMatch judges that gauge on the next running frame whose pendingPhrase is 0.
  DrawField(s);
  for (Ufo& u : s.ufos) {
    if (StepUfoExit(s.vanishMarker, u)) UfoLeft(s, u);
    UpdateAndDrawUfo(u);
  }
  DrawUfoLabels(s.ufos);
  DrawCutIn(s.cutIn);
}

void RunningFrame(BattleScene& s) {
  // While a cut-in fades or holds, RunCutIn returns false and the whole frame pauses, including
  // timers, rackets and UFOs; true means the request has been answered, so it is cleared.
  if (!RunCutIn(s.pendingPhrase, s.cutIn, s.phraseEventFlag)) return;
  s.pendingPhrase = 0;
  CountDownLaunch(s.launchTimer, s.activeUfos, s.maxUfos);
  for (Ufo& u : s.ufos) {
    // Counts down the reveal's 600 frames only on running frames, so the reveal's own cut-in does
    // not eat into them; at 0 the word hides again.
    u.revealTimer -= 1;
    if (u.revealTimer <= 0) {
      u.revealTimer = 0;
      u.revealFlag = 0;
    }
  }
  // Only one input is handled per frame, in this order: time up, decide, special, then the launch
  // decision. Each pressed flag is cleared by the branch that uses it, so one press acts once.
  if (StepMatchTimer(s.wordBar) == 0) {
    s.timeUp = 1;
  } else if (Input.decidePressed) {
    Input.decidePressed = 0;
    // ScorePhrase may set pendingPhrase, the reactions and the gauges; any result other than Word,
    // Pair or Triple plays the cancel sound.
    const ScoreResult r =
        ScorePhrase(s.pendingPhrase, s.wordBar, s.opponentReaction, s.companionReaction, s.gauges);
    PlaySe(r == ScoreResult::Word     ? Se::Decide
           : r == ScoreResult::Pair   ? Se::PairScored
           : r == ScoreResult::Triple ? Se::TripleScored
                                      : Se::Cancel,
           1);
  } else if (Input.specialPressed && !LastStage(s)) {
    // The reveal ability: every word shows for 600 frames.
    Input.specialPressed = 0;
    // With fewer than 3 charges the press is spent and nothing happens; pendingPhrase 1 makes the
    // next frames play the reveal's cut-in.
    if (s.spCounter.charge >= 3) {
      s.spCounter.charge -= 3;
      for (Ufo& u : s.ufos) {
        u.revealFlag = 1;
        u.revealTimer = 600;
      }
      s.pendingPhrase = 1;
    }
  } else {
    // Cancel is read and cleared only on this branch, so a cancel press in a frame taken by
    // another branch waits for a later frame.
    const bool cancel = Input.cancelPressed != 0;
    if (cancel) Input.cancelPressed = 0;
    DecideLaunch(cancel, s.launcher, s.ufos, s.maxUfos, s.activeUfos, s.launchTimer, s.pendingPhrase);
  }
  if (!LastStage(s)) StepSpCounter(s.spCounter);
  MoveRacket(s.playerRacket, Input.upHeld, Input.downHeld, Input.leftHeld, Input.rightHeld, s.ufos);
  // The AI plans and steers even without an opponent; only the move is gated, which leaves the
  // absent racket at (-500, -500).
  PlanOpponentTarget(s.ai, s.ufos, s.opponentRacket.sprite.x);
  const OpponentKeys keys = SteerOpponent(s.ai, s.opponentRacket.sprite.x, s.opponentRacket.sprite.y);
  if (s.opponentPresent) MoveRacket(s.opponentRacket, keys.up, keys.down, keys.left, keys.right, s.ufos);
  // Snapshot taken after both rackets have moved and before MoveUfo, so the UFOs meet this frame's
  // racket positions.
  s.racketX[0] = s.playerRacket.sprite.x;
  s.racketY[0] = s.playerRacket.sprite.y;
  s.racketX[1] = s.opponentRacket.sprite.x;
  s.racketY[1] = s.opponentRacket.sprite.y;
  for (Ufo& u : s.ufos) MoveUfo(u, s.walls, s.racketX, s.racketY, s.playerRacket, s.opponentRacket);
  s.spawnMarker.angle += kHalfDegreeTurn;
  s.vanishMarker.angle += kHalfDegreeTurn;
  // A phrase or the reveal waits for its cut-in before the match is judged.
  if (s.pendingPhrase == 0) DecideMatch(s);
  // The codes are consumed, then zeroed, so each code set this frame starts one reaction only.
  if (!LastStage(s)) CompanionReact(s.companion, s.companionReaction);
  OpponentReact(s.opponent, s.opponentReaction);
  s.companionReaction = s.opponentReaction = 0;
}

// Curtain steps: true once it is fully open or closed.
bool CurtainDown(BattleScene& s) {
  // Raises the curtain's alpha from wherever the fade left it, 4 per frame, until it reaches 255.
  Sprite& c = s.frame.fade.sprite;
  c.alpha += kFadeStep;
  if (c.alpha >= 255) {
    c.alpha = 255;
    return true;
  }
  return false;
}

void ShowSubtitle(BattleScene& s, const char* text) {
  snprintf(s.banner.subtitle, sizeof s.banner.subtitle, "%s", text);
  // The subtitle appears 120 frames into the banner's 240.
  s.banner.subtitleDelay = 120;
}

// Where the story goes when the round is left: the scene that comes next
// and the stage, round and event it starts with.
struct RoundExit {
  SceneId scene;
  int32_t stage, round, event;
};

// Starts from the current globals, so any field a branch leaves alone keeps its present value;
// stages 6 and 7 keep roundNo. It reads state and writes none, so StepBattle can call it early for
// AnnounceScene and LeaveRound can call it again with the same answer.
RoundExit AfterRound(const BattleScene& s, bool won) {
  RoundExit next{static_cast<SceneId>(sceneId), stageNo, roundNo, eventNo};
  const int32_t stage = s.stageAtEntry;
  const int32_t round = s.roundAtEntry;
  if (!won) {
    // lives has already been lowered in the wait state, so a loss that leaves 0 goes to event 7,
    // or 67 on stage 7; with lives left, the same round is set up again.
    if (lives <= 0) {
      next.event = stage == 7 ? 67 : 7;
      next.scene = SceneId::Event;
    } else {
      next.scene = SceneId::Battle;  // the same round again
    }
    return next;
  }
  if (stage == 6) {
    next.stage = 6;
    next.event = 36;
    next.scene = SceneId::Event;
  } else if (stage == 7) {
    next.stage = 7;
    next.event = s.phraseEventFlag == 1 ? 37 : 47;
    next.scene = SceneId::Event;
  } else if (stage >= 1 && stage <= 5) {
    // Example: winning stage 3 round 2 keeps the scene and sets round 3; winning round 3 goes to
    // event 3 with round 4.
    if (round == 1 || round == 2) {
      next.round = round + 1;  // the scene stays the match: the next round starts at once
    } else if (round == 3) {
      next.event = stage;
      next.round = 4;
      next.scene = SceneId::Event;
    } else if (round == 4) {
      next.stage = stage;
      if (stage == 1) {
        next.event = 31;
      } else {
        // Example for stage 2: won on time gives event 12; otherwise a raised phrase flag gives
        // 22, and otherwise 32. Stage 1 always gives 31.
        next.event = s.wonOnTime ? 10 + stage : s.phraseEventFlag == 1 ? 20 + stage : 30 + stage;
      }
      next.round = 1;
      next.scene = SceneId::Event;
    }
  }
  return next;
}

void LeaveRound(const BattleScene& s, bool won) {
  const RoundExit next = AfterRound(s, won);
  // The globals are written after EnterScene; for rounds 1 and 2 the scene stays and only roundNo
  // advances, which the next SetUpBattle reads.
  EnterScene(next.scene);
  stageNo = next.stage;
  roundNo = next.round;
  eventNo = next.event;
}

}  // namespace

void DecideMatch(BattleScene& s) {
  // The player's gauge is checked first, so with both at 0 the round is lost.
  if (s.gauges.playerGauge == 0) {
    Lost(s);
  } else if (s.gauges.opponentGauge == 0) {
    Won(s);
  }
  // Time up overrides a gauge at 0 in the same frame.
  if (s.timeUp) {
    s.stateTimer = 120;
    // Example at time up: opponent 800 against player 1200 wins on time; equal gauges lose.
    if (s.gauges.opponentGauge < s.gauges.playerGauge) {
      Won(s);
      s.wonOnTime = 1;
    } else {
      Lost(s);
    }
  }
}

void SetUpBattle(BattleScene& s) {
  // Everything later in the round uses these copies, not the globals.
  s.stageAtEntry = stageNo;
  s.roundAtEntry = roundNo;
  InitSceneFrame(s.frame, FrameWithSystemMenu);
  // The curtain starts opaque, and the FadeIn state lifts it with FadeOutStep.
  s.frame.fade.sprite.alpha = 255;
  s.frame.fade.sprite.fadeStep = kFadeStep;
  s.matchState = MatchState::FadeIn;
  InitStageBanner(s.banner, s.stageAtEntry, s.roundAtEntry);
  s.stateTimer = 0;
  InitBgSprite(s.background);
  InitCompanionCharacter(s.companion);
  InitOpponentCharacter(s.opponent);
  InitWordBar(s.wordBar);
  s.timeUp = 0;
  s.wonOnTime = 0;
  s.phraseEventFlag = 0;
  s.opponentPresent = 0;
  InitMarker(s.spawnMarker, 75);
  InitMarker(s.vanishMarker, 415);
  InitRacket(s.playerRacket, 1);
  InitRacket(s.opponentRacket, 0);
  for (Ufo& u : s.ufos) InitUfo(u);
  InitSpCounter(s.spCounter);
  InitGauges(s.gauges);
  InitCutIn(s.cutIn);
  s.pendingPhrase = 0;
  // Zeroed, so wordSet stays 0 unless a racket row sets it.
  std::memset(&s.launcher, 0, sizeof s.launcher);
  InitOpponentAi(s.ai, 0);
  for (WallBlock& w : s.walls) InitWallBlock(w);
  LoadSpriteImage(s.companion.sprite, "wena_bt_01_side.png");
  s.companionReaction = 0;
  LoadSpriteImage(s.background, "道中画面・背景B.png");

  if (const StageRow* row = FindStage(s.stageAtEntry, s.roundAtEntry)) {
    s.opponent.characterId = row->character;
    // characterId 1..9 maps to picture index 0..8.
    SetOpponentPicture(row->character - 1, s.opponent);
    PlayBgm(row->music);
    // Walls fill from the front of the array; stage 4 round 2 switches on all four, at positions
    // 3, 4, 5 and 6.
    for (int32_t i = 0; i < row->wallCount; ++i) {
      s.walls[i].active = 1;
      PlaceWall(s.walls[i], row->walls[i]);
    }
    s.gauges.opponentGauge = row->opponentGauge;
    if (row->racket) {
      s.opponentPresent = 1;
      // Example: stage 3 round 4 uses Half, which gives 1.0 pixel per frame at difficulty 1.
      s.opponentRacket.step = OpponentStep(row->step, GetDifficulty());
      s.launcher.wordSet = row->wordSet;
      s.ai.mode = row->mode;
    }
  }
  if (LastStage(s)) {
    // The companion is the opponent: every word shows, and her picture
    // beside the player is cleared (released rather than replaced by a load
    // of an empty name, which draws the same nothing but reports a missing
    // file).
    for (Ufo& u : s.ufos) u.alwaysShown = 1;
    ReleaseSprite(s.companion.sprite);
  }

  s.opponentReaction = 0;
  LoadSpriteImage(s.wordBar.sprite, "盤面案_01.png");
  SetMatchTimer(s.wordBar, 10800);
  LoadSpriteImage(s.spawnMarker, "UFO出現場所（仮）.png");
  LoadSpriteImage(s.vanishMarker, "UFO消滅場所（仮）.png");
  // Set for every round; rounds without an opponent then move the racket to (-500, -500), far off
  // the field, and never steer it.
  s.opponentRacket.sprite.x = 604;
  InitLivesIcon(s.livesIcon);
  if (!s.opponentPresent) {
    s.opponentRacket.sprite.x = -500;
    s.opponentRacket.sprite.y = -500;
  }
  // Filled now so the first running frame's MoveUfo has valid racket positions.
  s.racketX[0] = s.playerRacket.sprite.x;
  s.racketY[0] = s.playerRacket.sprite.y;
  s.racketX[1] = s.opponentRacket.sprite.x;
  s.racketY[1] = s.opponentRacket.sprite.y;
  // GetDifficulty reports a slot number outside 0..2 and gives 0 then.
  s.maxUfos = GetDifficulty() + 1;
  // Must come last: it needs maxUfos and the cleared launcher and UFOs.
  FirstLaunches(s.launcher, s.ufos, s.maxUfos, s.activeUfos, s.launchTimer);
}

void (*onBattleFrame)(BattleScene& scene) = nullptr;

StepResult StepBattle(BattleScene& s) {
  // Runs before the frame, so gauges the hook sets are judged in this frame's RunningFrame.
  if (onBattleFrame != nullptr) onBattleFrame(s);
  BeginFrame(s.frame);
  // Timers and play advance only while no overlay is open; drawing goes on regardless, and the
  // curtain states ignore this.
  const bool free = s.frame.overlay == Overlay::None;
  switch (s.matchState) {
    case MatchState::FadeIn:
      // Once the curtain is lifted, the intro runs for 180 frames.
      if (free && FadeOutStep(s.frame.fade)) {
        s.stateTimer = 180;
        s.matchState = MatchState::Intro;
      }
      DrawIntro(s);
      s.banner.subtitleDelay = 120;  // the count starts with the intro
      break;
    case MatchState::Intro:
      if (free) {
        s.stateTimer -= 1;
        if (s.stateTimer <= 0) {
          s.stateTimer = 0;
          s.matchState = MatchState::Play;
        }
      }
      DrawIntro(s);
      break;
    case MatchState::Play:
      if (free) RunningFrame(s);
      DrawPlay(s);
      break;
    case MatchState::WinWait:
    case MatchState::LoseWait: {
      // After 120 free frames the banner takes over for 240 frames. A loss costs one life here,
      // before AfterRound, so both AfterRound calls see the new count, and AnnounceScene gets the
      // same answer that LeaveRound will use.
      const bool won = s.matchState == MatchState::WinWait;
      if (free) {
        s.stateTimer -= 1;
        if (s.stateTimer <= 0) {
          s.matchState = won ? MatchState::WinBanner : MatchState::LoseBanner;
          s.stateTimer = 240;
          ShowSubtitle(s, won ? "Clear" : "Lose");
          if (!won) lives -= 1;
          // The banner and the fade-out give the next scene's pictures
          // time to be decoded.
          const RoundExit next = AfterRound(s, won);
          AnnounceScene(next.scene, next.stage, next.round, next.event);
        }
      }
      // Lets a running reaction finish while no new one starts.
      ReactionStepZero(s);
      DrawEnd(s, false);
      break;
    }
    case MatchState::WinBanner:
    case MatchState::LoseBanner: {
      const bool won = s.matchState == MatchState::WinBanner;
      if (free) {
        s.stateTimer -= 1;
        if (s.stateTimer <= 0) {
          s.stateTimer = 0;
          s.matchState = won ? MatchState::WinFadeOut : MatchState::LoseFadeOut;
        }
      }
      ReactionStepZero(s);
      DrawEnd(s, true);
      break;
    }
    case MatchState::WinFadeOut:
    case MatchState::LoseFadeOut: {
      const bool won = s.matchState == MatchState::WinFadeOut;
      // The fade goes on under an open menu or dialog.
      if (CurtainDown(s)) s.matchState = won ? MatchState::WinExit : MatchState::LoseExit;
      DrawEnd(s, true);
      break;
    }
    case MatchState::TitleFadeOut:
      // Entered from any state when EndFrame returns FrameToTitle; the UFOs freeze because DrawEnd
      // is used.
      if (CurtainDown(s)) s.matchState = MatchState::TitleExit;
      DrawEnd(s, false);
      break;
    case MatchState::WinExit:
    case MatchState::LoseExit:
      // The exit states return before EndFrame, so no frame is ended for them.
      LeaveRound(s, s.matchState == MatchState::WinExit);
      return StepResult::HandedOver;
    case MatchState::TitleExit:
      EnterScene(SceneId::Title);
      return StepResult::HandedOver;
    default:
      break;
  }
  // FrameQuit stops at once; FrameToTitle starts the curtain, which the next frame's TitleFadeOut
  // case runs.
  switch (EndFrame(s.frame)) {
    case FrameQuit:
      return StepResult::Quit;
    case FrameToTitle:
      s.matchState = MatchState::TitleFadeOut;
      break;
    default:
      break;
  }
  return StepResult::Continue;
}

void ReleaseBattle(BattleScene& s) {
  // Releases the frame, the characters, the rackets, the UFOs and each separate sprite, wall
  // included.
  ReleaseSceneFrame(s.frame);
  ReleaseSprite(s.background);
  ReleaseBattleCharacter(s.companion);
  ReleaseBattleCharacter(s.opponent);
  ReleaseSprite(s.wordBar.sprite);
  ReleaseSprite(s.spawnMarker);
  ReleaseSprite(s.vanishMarker);
  ReleaseRacket(s.playerRacket);
  ReleaseRacket(s.opponentRacket);
  for (Ufo& u : s.ufos) ReleaseUfo(u);
  for (WallBlock& w : s.walls) ReleaseSprite(w.sprite);
  ReleaseSprite(s.spCounter.sprite);
  ReleaseSprite(s.banner.sprite);
  ReleaseSprite(s.livesIcon.sprite);
  ReleaseCutIn(s.cutIn);
}

// RunScene calls set-up, then the steps, then the release.
int32_t SceneBattle() { return RunScene(SetUpBattle, StepBattle, ReleaseBattle); }

void DecodeMatchPicturesAhead(int32_t stage, int32_t round) {
  // What the set-up loads, in its order, then what the first seconds of
  // play show: the animation frames and both characters' reactions.
  static const char* const kSetUp[] = {
      "KUVA\\window\\fukidasi.png",
      "KUVA\\window\\ya.png",
      "KUVA\\window\\fukidasi2.png",
      "KUVA\\PINPON\\racket_player_0.png",
      "KUVA\\PINPON\\ATフィールド_アニメ01.png",
      "KUVA\\PINPON\\ATフィールド_アニメ02.png",
      "KUVA\\PINPON\\ATフィールド_アニメ03.png",
      "KUVA\\PINPON\\PCラケット_常駐エフェクト01.png",
      "KUVA\\PINPON\\racket_enemy_0.png",
      "KUVA\\PINPON\\enemy_effect_01.png",
      "KUVA\\PINPON\\sp_counter.png",
      "KUVA\\BG\\cutin_kuroobi.png",
      "KUVA\\PINPON\\wall.png",
      "KUVA\\PINPON\\wena_bt_01_side.png",
      "KUVA\\BG\\道中画面・背景B.png",
  };
  // Loaded by the set-up after the opponent's picture, so they are decoded after it, keeping the
  // set-up's order.
  static const char* const kSetUpAfterOpponent[] = {
      "KUVA\\PINPON\\盤面案_01.png",
      "KUVA\\PINPON\\UFO出現場所（仮）.png",
      "KUVA\\PINPON\\UFO消滅場所（仮）.png",
      "KUVA\\PINPON\\UFO_r01.png",
      "KUVA\\PINPON\\UFO_g01.png",
      "KUVA\\PINPON\\UFO_b01.png",
  };
  DecodeDialogPicturesAhead();
  for (const char* path : kSetUp) DecodeImageAhead(path);
  PrepareMatchTexts(stage, round);
  // The same lookup as the set-up; a pair with no row skips the opponent's picture and passes 0
  // for the reactions.
  const StageRow* row = FindStage(stage, round);
  if (row != nullptr) DecodeOpponentPictureAhead(row->character);
  for (const char* path : kSetUpAfterOpponent) DecodeImageAhead(path);
  char path[64];
  // Frames 2 and 3 of each colour, for example "UFO_r02.png"; frame 01 is in the list above.
  for (int32_t frame = 2; frame <= 3; ++frame) {
    for (const char colour : {'r', 'g', 'b'}) {
      snprintf(path, sizeof path, "KUVA\\PINPON\\UFO_%c%02d.png", colour, frame);
      DecodeImageAhead(path);
    }
  }
  // Enemy racket frames 1 to 7, effect frames 02 to 08 (one ahead, since 01 is in the list above),
  // and player racket frames 1 to 3.
  for (int32_t frame = 1; frame <= 7; ++frame) {
    snprintf(path, sizeof path, "KUVA\\PINPON\\racket_enemy_%d.png", frame);
    DecodeImageAhead(path);
    snprintf(path, sizeof path, "KUVA\\PINPON\\enemy_effect_%02d.png", frame + 1);
    DecodeImageAhead(path);
    if (frame <= 3) {
      snprintf(path, sizeof path, "KUVA\\PINPON\\racket_player_%d.png", frame);
      DecodeImageAhead(path);
    }
  }
  DecodeReactionPicturesAhead(row != nullptr ? row->character : 0);
}

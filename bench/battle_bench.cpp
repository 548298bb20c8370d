// The cost of a match frame with ten UFOs in flight, on the headless device
// over the default data set.
//
// Figures printed:
//   BM_MatchFrame       one whole frame of the match: frame cycle, running
//                       frame, drawing pass and composing (one core)
//   BM_MatchSimulation  the running frame's simulation alone: both rackets,
//                       the opponent's plan and ten UFOs' flight
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "battle/battle_scene.h"
#include "battle/ufo_flight.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/fonts.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace {

std::unique_ptr<BattleScene> scene;

void TopUp(BattleScene& s) {
  for (Ufo& u : s.ufos) {
    if (u.active == 1) continue;
    LaunchUfo(s.launcher, u);
    s.activeUfos += 1;
  }
}

void StartMatch() {
  const char* data = std::getenv("ORBELLE_DATA_DIR");
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(data ? data : ORBELLE_DATA_DIR);
  KitInit();
  CreateSharedFonts();
  LoadSoundEffects();
  SaveData.difficulty[0] = 3;
  currentSlot = 0;
  stageNo = 4;
  roundNo = 4;
  lives = 3;
  SeedRandom(7);
  scene = std::make_unique<BattleScene>();
  std::memset(scene.get(), 0, sizeof(BattleScene));
  SetUpBattle(*scene);
  while (scene->matchState != MatchState::Play) StepBattle(*scene);
}

void BM_MatchFrame(benchmark::State& state) {
  BattleScene& s = *scene;
  for (auto _ : state) {
    TopUp(s);
    s.gauges.playerGauge = 4000;
    s.wordBar.timeLeft = 10800;
    StepBattle(s);
  }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond);

void BM_MatchSimulation(benchmark::State& state) {
  BattleScene& s = *scene;
  for (auto _ : state) {
    TopUp(s);
    MoveRacket(s.playerRacket, 0, 0, 0, 0, s.ufos);
    PlanOpponentTarget(s.ai, s.ufos, s.opponentRacket.sprite.x);
    const OpponentKeys keys = SteerOpponent(s.ai, s.opponentRacket.sprite.x, s.opponentRacket.sprite.y);
    MoveRacket(s.opponentRacket, keys.up, keys.down, keys.left, keys.right, s.ufos);
    s.racketX[0] = s.playerRacket.sprite.x;
    s.racketY[0] = s.playerRacket.sprite.y;
    s.racketX[1] = s.opponentRacket.sprite.x;
    s.racketY[1] = s.opponentRacket.sprite.y;
    for (Ufo& u : s.ufos) MoveUfo(u, s.walls, s.racketX, s.racketY, s.playerRacket, s.opponentRacket);
    for (Ufo& u : s.ufos) {
      // Leaving UFOs are put back in flight without the drawing pass.
      if (u.sprite.x < 130 || u.sprite.x > 724) {
        u.sprite.x = 427;
        u.sprite.y = 75;
      }
    }
    benchmark::DoNotOptimize(s.ufos);
  }
}
BENCHMARK(BM_MatchSimulation)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  StartMatch();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ReleaseBattle(*scene);
  KitEnd();
  return 0;
}

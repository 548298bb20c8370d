// The heaviest frame of the match, the event scene and the hub, the match's
// set-up from the packed archives, and start-up to the first frame.
//
// A frame benchmark plays its scene on the headless device over the default
// data set up to the moment named below, keeps a copy of the scene record and
// then times one frame from that copy, again and again. Counters of single
// frames, in milliseconds: median_ms, p99_ms, max_ms.
//   BM_MatchFrame        ten UFOs in flight with their words shown, three
//                        words in the bar, both balloons open, and a phrase's
//                        cut-in fading out over it all
//   BM_EventFlashFrame   the last stage's closing event in its slow white
//                        flash, over the figure with both of its overlays
//   BM_HubTalkFrame      the arrival talk typed out in the balloon, waiting
//                        for a click, the pointer on an item
//   BM_HubCommentFrame   an item's comment held open under the pointer
// And:
//   BM_MatchSetUp        SetUpBattle (stage 4, round 4) with the data served
//                        from KUVA.PSF and TOLE.PSF alone; released untimed
//   BM_ColdSetUps        the first set-up after start-up of every match and
//                        every event, each after a fresh start, its pictures
//                        asked for ahead as the game asks for them (and the
//                        worker given the time the fade gives it): worst
//                        and median of each kind, the same with decoding
//                        ahead off, and the heaviest frame of asking
//   BM_StartUpToFirstFrame  orbelle-play as a new process up to the end of
//                        its first frame (splash), then exit
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "battle/battle_scene.h"
#include "battle/word_bar.h"
#include "events/event_scene.h"
#include "hub/hub_scene.h"
#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "words/cut_in_responses.h"
#include "words/phrase.h"

extern char** environ;

namespace {

double ClockMs(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Frames and set-up are timed on the thread's own CPU clock: the cost on one
// core, whatever else the machine runs at the time. The browser has no CPU
// clock: there the page's monotonic clock (performance.now()) times them.
#ifdef __EMSCRIPTEN__
double CpuMs() { return ClockMs(CLOCK_MONOTONIC); }
#else
double CpuMs() { return ClockMs(CLOCK_THREAD_CPUTIME_ID); }
#endif
double WallMs() { return ClockMs(CLOCK_MONOTONIC); }

// With ORBELLE_BENCH_FRAMES set to a directory, each frame benchmark leaves
// there a picture of the frame it times.
void SaveFrame(benchmark::State& state, const char* name) {
  const char* dir = std::getenv("ORBELLE_BENCH_FRAMES");
  if (dir == nullptr || *dir == '\0') return;
  const std::string file = std::string(dir) + "/" + name;
  if (headless::SaveFramePng(file.c_str())) state.SetLabel(file);
}

std::string DataDir() {
  const char* data = std::getenv("ORBELLE_DATA_DIR");
  return data != nullptr && *data != '\0' ? data : ORBELLE_DATA_DIR;
}

std::string MakeTempDir() {
  char pattern[] = "/tmp/orbelle-scene-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return "";
  return pattern;
}

// The kit on the headless device, started as the game starts it (fonts,
// archive settings, pointer, sound effects), over `dataRoot`. The working
// directory is a fresh one so that no SAVE.SYS of the caller is touched.
void StartGame(const std::string& dataRoot) {
  static std::string work;
  if (work.empty()) {
    work = MakeTempDir();
    if (work.empty() || chdir(work.c_str()) != 0) std::abort();
  }
  headless::Reset();
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(dataRoot.c_str());
  LoadSave();
  if (StartUpGame(ORBELLE_ARCHIVE_KEY) == -1) std::abort();
  SaveData.difficulty[0] = 3;
  currentSlot = 0;
}

// Key taps and clicks as the player gives them: down for one frame, then up.
void TapZ(int frameNumber) {
  headless::Schedule(frameNumber, headless::KeyDown, KEY_Z);
  headless::Schedule(frameNumber + 1, headless::KeyUp, KEY_Z);
}

void SetCounters(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, size_t(q * double(samples.size() - 1) + 0.5))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = samples.back();
}

// Times `step` on a fresh copy of `saved` at each iteration.
template <typename Scene, typename Step>
void TimeFrames(benchmark::State& state, const Scene& saved, Scene& scene, Step step) {
  std::vector<double> samples;
  samples.reserve(4096);
  for (auto _ : state) {
    scene = saved;
    const double start = CpuMs();
    step(scene);
    const double ms = CpuMs() - start;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
    if (samples.size() % 256 == 0) headless::ClearTrace();
  }
  SetCounters(state, samples);
}

// ---- the match ------------------------------------------------------------

// A phrase whose answer has two lines, for the fullest cut-in.
int32_t TwoLinePhrase() {
  int32_t count = 0;
  const CutInResponse* rows = CutInResponses(&count);
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].lines == 2) return rows[i].phrase;
  }
  return count > 0 ? rows[0].phrase : 10;
}

void FillField(BattleScene& s) {
  for (Ufo& u : s.ufos) {
    if (u.active != 1) {
      LaunchUfo(s.launcher, u);
      s.activeUfos += 1;
    }
    u.revealFlag = 1;
    u.revealTimer = 600;
  }
}

void BM_MatchFrame(benchmark::State& state) {
  StartGame(DataDir());
  stageNo = 4;
  roundNo = 4;
  lives = 3;
  SeedRandom(7);
  auto scene = std::make_unique<BattleScene>();
  auto saved = std::make_unique<BattleScene>();
  BattleScene& s = *scene;
  std::memset(&s, 0, sizeof s);
  SetUpBattle(s);
  for (int i = 0; i < 2000 && s.matchState != MatchState::Play; ++i) StepBattle(s);
  if (s.matchState != MatchState::Play) return state.SkipWithError("the match never started");

  // Words in the bar, every UFO up with its word shown, both characters
  // answering a hit in their balloons.
  for (int i = 0; i < 3; ++i) PushWord(s.wordBar.slots, WordId(i));
  FillField(s);
  s.companionReaction = s.opponentReaction = 2;
  for (int i = 0; i < 8; ++i) {
    FillField(s);
    s.gauges.playerGauge = s.gauges.opponentGauge = 4000;
    StepBattle(s);
  }
  // A phrase's cut-in: through its fade-in and hold to the first frames of
  // its fade-out.
  s.pendingPhrase = TwoLinePhrase();
  for (int i = 0; i < 600 && s.cutIn.state != 3; ++i) StepBattle(s);
  if (s.cutIn.state != 3) return state.SkipWithError("the cut-in never faded out");
  StepBattle(s);
  FillField(s);
  *saved = s;
  SaveFrame(state, "match_frame.png");
  TimeFrames(state, *saved, s, [](BattleScene& b) { StepBattle(b); });
  *scene = *saved;
  ReleaseBattle(*scene);
}
BENCHMARK(BM_MatchFrame)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

// The match's set-up with the data served from the archives alone: the first
// one after start-up (cold: every picture decoded) and the median of the
// following ones (the pictures already decoded).
void BM_MatchSetUp(benchmark::State& state) {
  const std::string packed = MakeTempDir();
  for (const char* name : {"KUVA.PSF", "TOLE.PSF"}) {
    const std::string from = DataDir() + "/" + name;
    if (symlink(from.c_str(), (packed + "/" + name).c_str()) != 0 || access(from.c_str(), R_OK) != 0) {
      return state.SkipWithError("no packed data set beside the data directories");
    }
  }
  StartGame(packed);
  stageNo = 4;
  roundNo = 4;
  lives = 3;
  auto scene = std::make_unique<BattleScene>();
  std::vector<double> samples;
  const int before = headless::LiveImages();
  int pictures = 0;
  for (auto _ : state) {
    std::memset(scene.get(), 0, sizeof(BattleScene));
    SeedRandom(7);
    const double start = CpuMs();
    SetUpBattle(*scene);
    const double ms = CpuMs() - start;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
    pictures = headless::LiveImages() - before;
    ReleaseBattle(*scene);
  }
  state.counters["pictures"] = pictures;
  // The first set-up decodes every picture; later ones find them decoded.
  if (!samples.empty()) state.counters["cold_ms"] = samples.front();
  int missing = 0;
  for (const headless::TraceEntry& e : headless::Trace()) missing += e.kind == headless::TraceKind::Missing;
  state.counters["missing_files"] = missing;
  SetCounters(state, samples);
  headless::Reset();
  for (const char* name : {"KUVA.PSF", "TOLE.PSF"}) unlink((packed + "/" + name).c_str());
  rmdir(packed.c_str());
}
BENCHMARK(BM_MatchSetUp)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The first set-up after start-up of every match (stage and round of the
// story, the extra and the last stage) and every story event, on the game's
// thread. Each starts from a fresh kit, so that nothing is decoded yet;
// the pictures are asked for ahead as the map's zoom or a fade asks for
// them, and the worker is given the time to decode them (a fade lasts a
// second or more; the worker needs a few tens of milliseconds).
struct ColdFigures {
  std::vector<double> ahead, set_up, no_ahead;
};

void ColdSetUp(bool decodeAhead, const std::function<void()>& ask, const std::function<void()>& setUp,
               const std::function<void()>& release, std::vector<double>& askMs, std::vector<double>& setUpMs) {
  StartGame(DataDir());
  SetDecodeAheadEnabled(decodeAhead ? 1 : 0);
  if (decodeAhead) {
    // Asking, then the frames that read the files a few at a time: the
    // heaviest of them.
    double start = CpuMs();
    ask();
    double heaviest = CpuMs() - start;
    for (int frame = 0; frame < 120 && headless::DecodingAheadNow(); ++frame) {
      start = CpuMs();
      FlipScreen();
      heaviest = std::max(heaviest, CpuMs() - start);
    }
    askMs.push_back(heaviest);
    headless::WaitDecodeAhead();
  }
  const double start = CpuMs();
  setUp();
  setUpMs.push_back(CpuMs() - start);
  release();
  SetDecodeAheadEnabled(1);
}

void BM_ColdSetUps(benchmark::State& state) {
  static const int kMatches[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 4}, {3, 1}, {3, 4},
                                    {4, 1}, {4, 4}, {5, 1}, {5, 4}, {6, 1}, {7, 1}};
  static const int kEvents[] = {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 23, 24, 31, 33, 34, 36, 37, 47, 57};
  std::vector<double> matchAsk, matchMs, matchOff, eventAsk, eventMs, eventOff, unused;
  auto battle = std::make_unique<BattleScene>();
  auto event = std::make_unique<EventScene>();
  for (auto _ : state) {
    for (const auto& m : kMatches) {
      for (const bool ahead : {true, false}) {
        ColdSetUp(
            ahead, [&] { DecodeMatchPicturesAhead(m[0], m[1]); },
            [&] {
              stageNo = m[0];
              roundNo = m[1];
              lives = 3;
              SeedRandom(7);
              std::memset(battle.get(), 0, sizeof(BattleScene));
              SetUpBattle(*battle);
            },
            [&] { ReleaseBattle(*battle); }, matchAsk, ahead ? matchMs : matchOff);
      }
    }
    for (const int e : kEvents) {
      for (const bool ahead : {true, false}) {
        ColdSetUp(
            ahead, [&] { DecodeEventPicturesAhead(e); },
            [&] {
              eventNo = e;
              stageNo = e >= 1 && e <= 5 ? e : 1;
              *event = EventScene{};
              SetUpEventScene(*event);
            },
            [&] { ReleaseEventScene(*event); }, eventAsk, ahead ? eventMs : eventOff);
      }
    }
    state.SetIterationTime(1e-3);
  }
  const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["match_worst_ms"] = worst(matchMs);
  state.counters["match_median_ms"] = median(matchMs);
  state.counters["match_no_ahead_worst_ms"] = worst(matchOff);
  state.counters["match_ask_median_ms"] = median(matchAsk);
  state.counters["match_ask_worst_ms"] = worst(matchAsk);
  state.counters["event_worst_ms"] = worst(eventMs);
  state.counters["event_median_ms"] = median(eventMs);
  state.counters["event_no_ahead_worst_ms"] = worst(eventOff);
  state.counters["event_ask_median_ms"] = median(eventAsk);
  state.counters["event_ask_worst_ms"] = worst(eventAsk);
  headless::Reset();
}
BENCHMARK(BM_ColdSetUps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the event scene -------------------------------------------------------

void BM_EventFlashFrame(benchmark::State& state) {
  StartGame(DataDir());
  stageNo = 7;
  eventNo = 37;
  auto scene = std::make_unique<EventScene>();
  auto saved = std::make_unique<EventScene>();
  EventScene& s = *scene;
  SetUpEventScene(s);
  // Read on (Z whenever the text waits) until the white flash is half gone.
  bool found = false;
  for (int i = 0; i < 20000 && !found; ++i) {
    if (s.text.balloon.showArrow) TapZ(headless::FrameNumber() + 1);
    if (StepEventScene(s) != StepResult::Continue) break;
    found = s.text.script.state == ScriptWhiteOut && s.text.white.sprite.alpha <= 128 &&
            s.text.white.sprite.alpha > 64;
  }
  headless::ClearSchedule();
  if (!found) return state.SkipWithError("event 37 never flashed");
  *saved = s;
  SaveFrame(state, "event_frame.png");
  TimeFrames(state, *saved, s, [](EventScene& e) { StepEventScene(e); });
  *scene = *saved;
  ReleaseEventScene(*scene);
}
BENCHMARK(BM_EventFlashFrame)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

// ---- the hub -----------------------------------------------------------------

// The hub of a new game, the pointer on the difficulty item; it runs until
// `ready` says the moment has come and three frames more, so that the last
// frame shows it (Z is tapped whenever the talk waits, unless `keepTalk`).
template <typename Ready>
bool ReachHubMoment(HubScene& s, bool keepTalk, Ready ready) {
  StartGame(DataDir());
  SaveData.slotUsed[0] = 1;
  SetProgress(3);
  newGameFlag = 1;
  SeedRandom(11);
  s = HubScene{};
  SetUpHub(s);
  headless::Apply(headless::MouseMove, 130, 180);
  int after = -1;  // frames run since the moment came
  for (int i = 0; i < 4000; ++i) {
    if (after < 0 && ready(s)) after = 0;
    if (after == 3) return ready(s);
    if (!keepTalk && s.talk.balloon.showArrow) TapZ(headless::FrameNumber() + 1);
    if (StepHub(s) != StepResult::Continue) return false;
    if (after >= 0) ++after;
  }
  return false;
}

void BM_HubTalkFrame(benchmark::State& state) {
  auto scene = std::make_unique<HubScene>();
  auto saved = std::make_unique<HubScene>();
  HubScene& s = *scene;
  // The first page of the arrival talk, typed out and waiting.
  if (!ReachHubMoment(s, true, [](const HubScene& h) {
        return h.talkNo != 0 && h.talk.balloon.showArrow != 0;
      })) {
    return state.SkipWithError("the arrival talk never waited for a click");
  }
  *saved = s;
  SaveFrame(state, "hub_talk_frame.png");
  TimeFrames(state, *saved, s, [](HubScene& h) { StepHub(h); });
  *scene = *saved;
  ReleaseHub(*scene);
}
BENCHMARK(BM_HubTalkFrame)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

void BM_HubCommentFrame(benchmark::State& state) {
  auto scene = std::make_unique<HubScene>();
  auto saved = std::make_unique<HubScene>();
  HubScene& s = *scene;
  // After the arrival talk, the comment on the item under the pointer.
  if (!ReachHubMoment(s, false, [](const HubScene& h) {
        return h.talkNo == 0 && h.talk.commentState == 2 && h.hubState == HubMenu;
      })) {
    return state.SkipWithError("no comment was held open");
  }
  headless::ClearSchedule();
  *saved = s;
  SaveFrame(state, "hub_comment_frame.png");
  TimeFrames(state, *saved, s, [](HubScene& h) { StepHub(h); });
  *scene = *saved;
  ReleaseHub(*scene);
}
BENCHMARK(BM_HubCommentFrame)->UseManualTime()->Iterations(1500)->Unit(benchmark::kMillisecond);

// ---- start-up ------------------------------------------------------------------

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const std::string play = std::string(ORBELLE_BIN_DIR) + "/orbelle-play";
  if (access(play.c_str(), X_OK) != 0) return state.SkipWithError("orbelle-play is not built");
  const std::string data = DataDir();
  std::vector<double> samples, cpu;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    const std::string work = MakeTempDir();
    std::vector<std::string> args = {play, "--frames", "1", "--workdir", work, "--data", data};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const double start = WallMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, play.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
      return state.SkipWithError("cannot start orbelle-play");
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double ms = WallMs() - start;
    state.SetIterationTime(ms / 1e3);
    samples.push_back(ms);
    cpu.push_back((double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                  (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3);
    unlink((work + "/SAVE.SYS").c_str());
    rmdir(work.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("orbelle-play failed");
  }
  // The floor under it: the same program loaded with all its libraries and
  // ended before the game starts (its help text).
  std::vector<double> floor;
  for (int i = 0; i < 30; ++i) {
    char* argv[] = {const_cast<char*>(play.c_str()), const_cast<char*>("--help"), nullptr};
    const double start = WallMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, play.c_str(), &quiet, nullptr, argv, environ) != 0) break;
    int status = 0;
    waitpid(pid, &status, 0);
    floor.push_back(WallMs() - start);
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::sort(cpu.begin(), cpu.end());
  if (!cpu.empty()) state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
  std::sort(floor.begin(), floor.end());
  if (!floor.empty()) state.counters["loader_median_ms"] = floor[floor.size() / 2];
  SetCounters(state, samples);
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

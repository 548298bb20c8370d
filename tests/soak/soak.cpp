// orbelle-soak: plays the game for a long time on random input through the
// headless runner and fails on a crash, a sanitizer report, a message box or
// a picture, font or sound still alive after the scene that loaded it has
// returned (the runner's --check-leaks).
//
//   orbelle-soak --play BIN [--frames N] [--segment F] [--seed S]
//                [--workdir DIR] [--data DIR]
//
// The frames are played in runs of at most F frames (default 20000) until N
// (default 200000) have gone by. Each run starts in a scene chosen at random
// with a matching game state and gets its own random script (from --seed
// and the run's number, so the same seed plays the same game); the working
// directory, and with it SAVE.SYS, is kept from run to run. A run the player
// quits ends early and the next one goes on. At the end it prints the frames
// played, how often each scene was started and the peak resident memory of
// the runner.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Options {
  std::string play;
  long frames = 200000;
  long segment = 20000;
  unsigned seed = 1;
  std::string workdir;
  std::string data;
};

[[noreturn]] void Usage(const std::string& why) {
  fprintf(stderr,
          "orbelle-soak: %s\n"
          "usage: orbelle-soak --play BIN [--frames N] [--segment F] [--seed S] [--workdir DIR] "
          "[--data DIR]\n",
          why.c_str());
  exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage("option " + arg + " needs a value");
    const std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--play") {
      o.play = value;
    } else if (arg == "--workdir") {
      o.workdir = value;
    } else if (arg == "--data") {
      o.data = value;
    } else if (arg == "--frames" || arg == "--segment" || arg == "--seed") {
      const long v = strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || v < 1 || v > 100000000) Usage("bad number: " + value);
      if (arg == "--frames") o.frames = v;
      if (arg == "--segment") o.segment = v;
      if (arg == "--seed") o.seed = static_cast<unsigned>(v);
    } else {
      Usage("unknown option " + arg);
    }
  }
  if (o.play.empty()) Usage("--play is required");
  return o;
}

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

 private:
  std::mt19937 engine_;
};

// Story progress of a slot in SAVE.SYS (0 when there is none yet).
int SlotProgress(const std::string& workdir, int slot) {
  std::ifstream in(workdir + "/SAVE.SYS", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != 122) return 0;
  int32_t progress = 0;
  memcpy(&progress, bytes.data() + 23 + 33 * slot + 1, sizeof progress);
  return progress;
}

// Where a run starts: a scene and the state the scenes before it would
// have left, as runner options.
std::vector<std::string> StartOptions(Random& r, const std::string& workdir) {
  static const int kSceneWeights[8] = {15, 15, 20, 10, 15, 15, 5, 5};
  int pick = r.Below(100), scene = 1;
  while (pick >= kSceneWeights[scene - 1]) pick -= kSceneWeights[scene - 1], ++scene;
  const int slot = r.Below(3);
  std::vector<std::string> o = {"--start", std::to_string(scene), "--set",
                                "slot=" + std::to_string(slot)};
  const auto set = [&](const char* name, int value) {
    o.push_back("--set");
    o.push_back(std::string(name) + "=" + std::to_string(value));
  };
  switch (scene) {
    case 3:
    case 7:
      set("newgame", r.Below(2));
      break;
    case 4: {
      // The story mode is entered at progress 0 to 5 only.
      const int mode = SlotProgress(workdir, slot) <= 5 ? r.Below(4) : r.Between(1, 3);
      set("hubmode", mode);
      break;
    }
    case 5: {
      const int stage = r.Between(1, 7);
      set("stage", stage);
      set("round", stage <= 5 ? r.Between(1, 4) : 1);
      set("lives", r.Between(1, 3));
      break;
    }
    case 6: {
      static const int kEvents[] = {1,  2,  3,  4,  5,  6,  7,  12, 13, 14, 15, 22, 23,
                                    24, 25, 31, 32, 33, 34, 35, 36, 37, 47, 57, 67};
      const int event = r.Pick(kEvents);
      int stage = event <= 6 ? event : event % 10;
      if (event == 7) stage = r.Between(1, 6);
      if (event == 57) stage = 6;
      if (event == 37 || event == 47 || event == 67) stage = 7;
      set("event", event);
      set("stage", stage);
      set("round", event <= 5 ? 4 : 1);
      set("hubmode", event >= 12 && event <= 35 && r.Below(2) ? 1 : 0);
      break;
    }
    default:
      break;
  }
  return o;
}

// A random script for one run: every kind of input, held keys and
// released ones, clicks on the places where the scenes have their buttons
// more often than elsewhere, now and then a forced match result, rarely a
// request to end the game.
std::string RandomScript(Random& r, long frames) {
  static const int kPoints[][2] = {
      {130, 130}, {130, 180}, {130, 230}, {130, 280}, {130, 330}, {130, 380}, {130, 430},  // hub
      {427, 320}, {427, 420}, {427, 80},  {427, 240}, {427, 400}, {787, 80},  {787, 240},   // title
      {370, 275}, {484, 275},                                                               // yes, no
      {427, 35},  {427, 135}, {427, 235}, {427, 435},                                       // menu
      {630, 200}, {620, 120}, {620, 70},  {600, 400}, {610, 240}, {130, 30},                // portrait
      {347, 190}, {347, 240}, {347, 290}, {347, 340},                                       // settings
  };
  static const char* const kArrows[] = {"Up", "Down", "Left", "Right"};
  static const char* const kPad[] = {"1", "2", "3", "4", "9", "Up", "Down", "Left", "Right"};
  std::ostringstream s;
  s << "# random input\n";
  for (long f = 1; f < frames;) {
    f += r.Between(2, 10);
    const int roll = r.Below(1000);
    if (roll < 250) {
      s << f << " tap Z\n";
    } else if (roll < 310) {
      s << f << " tap X\n";
    } else if (roll < 340) {
      s << f << " tap C\n";
    } else if (roll < 355) {
      s << f << " tap Return\n";
    } else if (roll < 500) {
      s << f << " tap " << r.Pick(kArrows) << "\n";
    } else if (roll < 560) {
      const char* key = r.Pick(kArrows);
      s << f << " press " << key << "\n" << f + r.Between(5, 90) << " release " << key << "\n";
    } else if (roll < 720) {
      const auto& p = r.Pick(kPoints);
      s << f << " click " << p[0] + r.Between(-8, 8) << " " << p[1] + r.Between(-8, 8) << "\n";
    } else if (roll < 760) {
      s << f << " click " << r.Between(-20, 874) << " " << r.Between(-20, 500) << "\n";
    } else if (roll < 800) {
      s << f << " move " << r.Between(0, 854) << " " << r.Between(0, 480) << "\n";
    } else if (roll < 815) {
      s << f << " rclick " << r.Between(0, 854) << " " << r.Between(0, 480) << "\n";
    } else if (roll < 840) {
      const char* button = r.Pick(kPad);
      s << f << " pad " << button << " down\n" << f + r.Between(1, 20) << " pad " << button << " up\n";
    } else if (roll < 845) {
      s << f << " focus off\n" << f + r.Between(5, 60) << " focus on\n";
    } else if (roll < 870) {
      s << f << " win\n";
    } else if (roll < 885) {
      s << f << " lose\n";
    } else if (roll == 885) {
      s << f << " tap Esc\n";
    } else if (roll == 886 && r.Below(4) == 0) {
      s << f << (r.Below(2) ? " close\n" : " quit\n");
    }
  }
  return s.str();
}

struct RunResult {
  int status = -1;
  long maxRssKb = 0;
  std::vector<std::string> lines;
};

RunResult RunPlay(const std::vector<std::string>& args, const std::string& logFile) {
  RunResult r;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    r.lines.push_back(std::string("cannot start ") + argv[0] + ": " + strerror(error));
    return r;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.maxRssKb = usage.ru_maxrss;
  std::ifstream in(logFile);
  for (std::string l; std::getline(in, l);) r.lines.push_back(l);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o = ParseOptions(argc, argv);
  const bool ownDir = o.workdir.empty();
  if (ownDir) {
    char pattern[] = "/tmp/orbelle-soak-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Usage("cannot create a working directory");
    o.workdir = pattern;
  } else if (mkdir(o.workdir.c_str(), 0777) != 0 && errno != EEXIST) {
    Usage("cannot create " + o.workdir);
  }

  long played = 0, peakKb = 0;
  int runs = 0;
  std::map<int, long> sceneStarts;
  std::vector<std::string> problems;
  while (played < o.frames && problems.empty()) {
    Random r(o.seed * 7919u + static_cast<unsigned>(runs));
    const long frames = std::min(o.segment, o.frames - played);
    const std::string script = o.workdir + "/soak-" + std::to_string(runs) + ".play";
    std::ofstream(script) << RandomScript(r, frames);
    std::vector<std::string> args = {o.play,       "--workdir",      o.workdir + "/game",
                                     "--script",   script,           "--frames",
                                     std::to_string(frames), "--seed", std::to_string(r.Below(100000)),
                                     "--check-leaks"};
    if (!o.data.empty()) {
      args.push_back("--data");
      args.push_back(o.data);
    }
    mkdir((o.workdir + "/game").c_str(), 0777);
    const std::vector<std::string> start = StartOptions(r, o.workdir + "/game");
    args.insert(args.end(), start.begin(), start.end());
    const std::string log = o.workdir + "/soak-" + std::to_string(runs) + ".log";
    const RunResult run = RunPlay(args, log);
    peakKb = std::max(peakKb, run.maxRssKb);

    std::string command;
    for (const std::string& a : args) command += a + " ";
    long runFrames = -1;
    std::string result;
    for (const std::string& l : run.lines) {
      std::istringstream words(l);
      std::string first, second, third;
      words >> first >> second >> third;
      if (first == "frames") runFrames = strtol(second.c_str(), nullptr, 10);
      if (first == "result") result = second;
      if (first == "frame" && third == "scene") {
        int scene = 0;
        words >> scene;
        if (l.find(" leak ") == std::string::npos) ++sceneStarts[scene];
      }
      if ((first == "frame" && (third == "leak" || third == "box")) ||
          l.find("runtime error") != std::string::npos || l.find("Sanitizer") != std::string::npos) {
        problems.push_back(l);
      }
    }
    if (run.status != 0 || runFrames < 0 || result.empty()) {
      problems.push_back("exit status " + std::to_string(run.status) + ", " +
                         (run.lines.empty() ? std::string("no output") : run.lines.back()));
    }
    printf("run %d: %ld frames, result %s, %s\n", runs, runFrames, result.c_str(),
           start.size() > 1 ? (start[0] + " " + start[1]).c_str() : "");
    if (!problems.empty()) {
      fprintf(stderr, "orbelle-soak: run %d failed (script %s, output %s):\n  %s\n", runs,
              script.c_str(), log.c_str(), command.c_str());
      for (const std::string& p : problems) fprintf(stderr, "  %s\n", p.c_str());
      return 1;
    }
    played += std::max(runFrames, 1L);
    ++runs;
    remove(script.c_str());
    remove(log.c_str());
  }
  std::string scenes;
  for (const auto& [scene, count] : sceneStarts) {
    scenes += " " + std::to_string(scene) + ":" + std::to_string(count);
  }
  printf("soak: %ld frames in %d runs, scenes started%s, peak memory %ld kB\n", played, runs,
         scenes.c_str(), peakKb);
  if (ownDir) {
    std::error_code ignored;
    std::filesystem::remove_all(o.workdir, ignored);
  }
  return 0;
}

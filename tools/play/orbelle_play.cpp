// orbelle-play: runs GameMain on the headless device.
//
//   orbelle-play [--workdir DIR] [--data DIR] [--script FILE] [--frames N]
//                [--seed N] [--date "YYYY-MM-DD HH:MM:SS"] [--shots DIR] [--trace]
//                [--start SCENE] [--set NAME=VALUE]... [--check-leaks]
//                [--frame-digest] [--frame-times] [--no-decode-ahead] [--face FILE]
//                [--allow-missing-data]
//                [--keep-settings]
//
// Output (UTF-8, one line each; flows parse it, keep it stable):
//   frame F scene S stage N round R event E lives L slot C hubmode H
//   frame F box TEXT
//   with --trace also: frame F se N | frame F bgm NAME | frame F bgm stop |
//                      frame F save SLOT (-1: defaults written) | frame F missing PATH
//   frames F scenes S1,S2,...
//   result R            how the game ended: -1 when the player quit (the value
//                       that ended the scene loop) or the kit could not start;
//                       "none" when the frame limit stopped it
//   with --check-leaks also: frame F leak scene S images I fonts N sounds D
//                       when scene S has returned and more (or fewer)
//                       pictures, fonts or sounds are alive than before the
//                       first scene (the differences)
//   with --frame-digest also, at the end: digest HEX, a hash of every frame
//                       presented, in order
//   with --frame-times also, at the end: worst frame F scene S cpu MS for the
//                       eight frames that took the game's thread the most CPU
//                       time (set-ups, loads and saves included), heaviest
//                       first, and frame-ms median MS p99 MS. The runner
//                       then keeps to 60 frames a second while pictures are
//                       being decoded ahead, so the worker gets the time the
//                       player's frames give it.
// --no-decode-ahead: pictures are decoded only when the game loads them, as
// with ORBELLE_DECODE_AHEAD=0; the output is the same either way.
// --keep-settings: the player's settings (settings.ini) and the lines read
// (read-lines.txt) are kept in the working directory, as the installed game
// keeps them; without it nothing but SAVE.SYS is read or written.
// --face FILE: texts are drawn with that face file instead of the system's
// (the browser's face, cut down to the game's characters, is traced so).
// Script lines are "FRAME VERB ARGS"; FRAME may also be "FIRST-LAST/EVERY", the
// verb then repeating every EVERY frames from FIRST through LAST, and either
// may end in "@S1,S2,...": input that only reaches the game while one of
// those scenes runs (the release of a tap or click always does).
// win and lose go to matches one by one: each match takes the oldest verb
// that is due, when it starts or, when none was due then, while it runs.
// "win time" wins as the time runs out with the opponent behind, "win phrase"
// with the special phrase's event flag set.
// Exit status 0 when the game ended or the frame limit was reached, 2 for a
// bad option or script line, 3 when another copy holds the working directory.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/startup.h"
#include "battle/battle_scene.h"
#include "platform/base/files.h"
#include "platform/base/trace.h"
#include "platform/data_check.h"
#include "platform/kit.h"
#include "platform/kit_probe.h"
#include "platform/launch.h"
#include "platform/save_folder.h"
#include "platform/text.h"
#include "save/save_data.h"
#include "state/game_state.h"

#ifndef ORBELLE_DATA_DIR
#define ORBELLE_DATA_DIR "game"
#endif

namespace {

constexpr int kDefaultFrames = 36000;  // ten minutes of play
constexpr size_t kMostScriptEvents = 2000000;  // about 200 MB queued

struct Options {
  std::string workdir;
  bool keepSettings = false;
  std::string data;  // "": DefaultData()
  std::string script;
  std::string shots;
  long frames = kDefaultFrames;
  bool haveSeed = false;
  long seed = 0;
  KitDateTime date{2026, 1, 1, 12, 0, 0};
  bool trace = false;
  int start = 0;  // 0: the splash, as the game starts
  std::vector<std::pair<std::string, long>> sets;
  bool checkLeaks = false;
  bool frameDigest = false;
  bool frameTimes = false;
  bool decodeAhead = true;
  bool allowMissingData = false;
  std::string face;  // "" for the system's
};

// Frame-bound actions that the device does not know: shots and match results.
struct Action {
  enum Kind { Shot, Win, Lose } kind;
  std::string name;
  int32_t result = 0;  // Win, Lose: what ForceMatchResult does
};

Options options;
std::multimap<int, Action> actions;
std::vector<int> scenesStarted;

// Input that only reaches the game while one of the listed scenes runs
// ("FRAME@S1,S2 VERB ..."): applied by the frame hook, not scheduled.
struct SceneInput {
  headless::EventType type;
  int a, b;
  uint32_t scenes;  // bit S: scene S
};
std::multimap<int, SceneInput> sceneInputs;

// Match results that are due and wait for a match, oldest first.
std::deque<int32_t> pendingResults;
int32_t runningScene = 0;
bool matchHasResult = false;
int32_t forcedResult = 0;  // given to the running match, taken by its next frame

// The match's next frame plays with its result forced: 1 the opponent's
// gauge emptied, 2 the player's; 3 the opponent's, with the special phrase's
// event flag set; 4 the opponent one point behind and the time running out
// at the next running frame.
void ForceMatchResult(BattleScene& s) {
  const int32_t result = forcedResult;
  forcedResult = 0;
  if (result == 1 || result == 3) s.gauges.opponentGauge = 0;
  if (result == 2) s.gauges.playerGauge = 0;
  if (result == 3) s.phraseEventFlag = 1;
  if (result == 4) {
    if (s.gauges.opponentGauge >= s.gauges.playerGauge) s.gauges.opponentGauge = s.gauges.playerGauge - 1;
    SetMatchTimer(s.wordBar, 1);
  }
}

// Picture, font and sound counts before the first scene (--check-leaks).
int baseImages = 0, baseFonts = 0, baseSounds = 0;

struct FrameLimitReached {};

[[noreturn]] void Fail(const std::string& message) {
  fprintf(stderr, "orbelle-play: %s\n", message.c_str());
  exit(2);
}

bool ParseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool ParseDate(const std::string& text, KitDateTime& out) {
  KitDateTime d{};
  char tail = 0;
  if (sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute,
             &d.second, &tail) != 6) {
    return false;
  }
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 ||
      d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59) {
    return false;
  }
  out = d;
  return true;
}

bool KeyCode(const std::string& name, int& code) {
  static const std::pair<const char*, int> kKeys[] = {
      {"Z", KEY_Z},   {"X", KEY_X},         {"C", KEY_C},          {"Return", KEY_RETURN},
      {"Esc", KEY_ESCAPE}, {"Up", KEY_UP}, {"Down", KEY_DOWN}, {"Left", KEY_LEFT},
      {"Right", KEY_RIGHT}, {"Ctrl", KEY_LCONTROL}, {"Tab", KEY_TAB}, {"PageUp", KEY_PAGEUP},
  };
  for (const auto& k : kKeys) {
    if (name == k.first) {
      code = k.second;
      return true;
    }
  }
  return false;
}

// One script line (its words) for one frame; `bad` names the line and exits.
void ParseLine(const std::vector<std::string>& w, int frame, uint32_t scenes,
               const std::function<void(const std::string&)>& bad) {
  // The press half of an input; the release half of tap and click is always
  // delivered, so that nothing stays held when the scene changes.
  const auto put = [&](int at, headless::EventType type, int a = 0, int b = 0) {
    if (scenes == 0) {
      headless::Schedule(at, type, a, b);
    } else {
      sceneInputs.emplace(at, SceneInput{type, a, b, scenes});
    }
  };
  const std::string& verb = w[1];
  const size_t args = w.size() - 2;
  const auto needArgs = [&](size_t n) {
    if (args != n) bad("'" + verb + "' takes " + std::to_string(n) + " argument(s)");
  };
  const auto coord = [&](const std::string& text) {
    long v = 0;
    if (!ParseLong(text, v) || v < -100000 || v > 100000) bad("bad coordinate");
    return static_cast<int>(v);
  };
  if (verb == "press" || verb == "release" || verb == "tap") {
    needArgs(1);
    int code = 0;
    if (!KeyCode(w[2], code)) bad("unknown key (Z X C Return Esc Up Down Left Right Ctrl Tab PageUp)");
    if (verb != "release") put(frame, headless::KeyDown, code);
    if (verb == "release") put(frame, headless::KeyUp, code);
    if (verb == "tap") headless::Schedule(frame + 1, headless::KeyUp, code);
  } else if (verb == "move") {
    needArgs(2);
    put(frame, headless::MouseMove, coord(w[2]), coord(w[3]));
  } else if (verb == "click" || verb == "rclick") {
    needArgs(2);
    const int button = verb == "click" ? 1 : 2;
    put(frame, headless::MouseMove, coord(w[2]), coord(w[3]));
    put(frame, headless::MouseDown, button);
    headless::Schedule(frame + 1, headless::MouseUp, button);
  } else if (verb == "pad") {
    needArgs(2);
    int mask = 0;
    long n = 0;
    if (ParseLong(w[2], n) && n >= 1 && n <= 10) {
      mask = headless::PadButtonMask(static_cast<int>(n));
    } else if (w[2] == "Up") {
      mask = PAD_UP;
    } else if (w[2] == "Down") {
      mask = PAD_DOWN;
    } else if (w[2] == "Left") {
      mask = PAD_LEFT;
    } else if (w[2] == "Right") {
      mask = PAD_RIGHT;
    } else {
      bad("pad button is 1..10 or Up Down Left Right");
    }
    if (w[3] == "down") {
      put(frame, headless::PadDown, mask);
    } else if (w[3] == "up") {
      put(frame, headless::PadUp, mask);
    } else {
      bad("pad takes down or up");
    }
  } else if (verb == "wheel") {
    // wheel up|down [NOTCHES]
    if (args != 1 && args != 2) bad("'wheel' takes up or down and a count of notches");
    long notches = 1;
    if (args == 2 && (!ParseLong(w[3], notches) || notches < 1 || notches > 100)) bad("notches are 1..100");
    if (w[2] != "up" && w[2] != "down") bad("wheel takes up or down");
    put(frame, headless::MouseWheel, static_cast<int>(w[2] == "up" ? notches : -notches));
  } else if (verb == "focus") {
    needArgs(1);
    if (w[2] == "on") {
      put(frame, headless::FocusOn);
    } else if (w[2] == "off") {
      put(frame, headless::FocusOff);
    } else {
      bad("focus takes on or off");
    }
  } else if (verb == "close") {
    needArgs(0);
    put(frame, headless::CloseButton);
  } else if (verb == "quit") {
    needArgs(0);
    put(frame, headless::Quit);
  } else if (scenes != 0) {
    bad("a scene list goes with input verbs only");
  } else if (verb == "shot") {
    needArgs(1);
    if (w[2].find('/') != std::string::npos || w[2] == "." || w[2] == "..") {
      bad("shot name must be a plain file name");
    }
    actions.emplace(frame, Action{Action::Shot, w[2]});
  } else if (verb == "lose") {
    needArgs(0);
    actions.emplace(frame, Action{Action::Lose, "", 2});
  } else if (verb == "win") {
    // ForceMatchResult: 1 the opponent's gauge emptied, 3 the same with the
    // special phrase's flag, 4 the time running out with the opponent behind.
    int32_t result = 1;
    if (args == 1 && w[2] == "phrase") {
      result = 3;
    } else if (args == 1 && w[2] == "time") {
      result = 4;
    } else if (args != 0) {
      bad("'win' takes nothing, 'time' or 'phrase'");
    }
    actions.emplace(frame, Action{Action::Win, "", result});
  } else {
    bad("unknown verb");
  }
}

// The next line of `in` without its end; false at the end of the file.
bool ReadLine(std::FILE* in, std::string* line) {
  line->clear();
  char part[4096];
  while (std::fgets(part, sizeof part, in)) {
    line->append(part);
    if (!line->empty() && line->back() == '\n') {
      line->pop_back();
      return true;
    }
  }
  return !line->empty();
}

void ParseScript(const std::string& file) {
  // (By its UTF-8 name: a script in a folder of any name, on Windows too.)
  std::FILE* in = files::OpenStream(file, "r");
  if (!in) Fail("cannot read script " + file);
  std::string line;
  int number = 0;
  size_t queued = 0;
  while (ReadLine(in, &line)) {
    ++number;
    const auto bad = [&](const std::string& why) {
      Fail(file + ":" + std::to_string(number) + ": " + why + ": " + line);
    };
    const size_t hash = line.find('#');
    std::istringstream words(hash == std::string::npos ? line : line.substr(0, hash));
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    // FRAME, or FIRST-LAST/EVERY for a line that repeats; either may end in
    // @S1,S2,... (input delivered only while one of those scenes runs).
    std::string when = w[0];
    uint32_t scenes = 0;
    if (const size_t at = when.find('@'); at != std::string::npos) {
      std::istringstream list(when.substr(at + 1));
      for (std::string item; std::getline(list, item, ',');) {
        long scene = 0;
        if (!ParseLong(item, scene) || scene < 1 || scene > 8) bad("bad scene list (@S1,S2,...)");
        scenes |= 1u << scene;
      }
      if (scenes == 0) bad("bad scene list (@S1,S2,...)");
      when.resize(at);
    }
    long first = 0, last = 0, every = 1;
    const size_t dash = when.find('-', 1);
    const size_t slash = when.find('/');
    if (dash == std::string::npos && slash == std::string::npos) {
      if (!ParseLong(when, first)) bad("bad frame number");
      last = first;
    } else if (dash == std::string::npos || slash == std::string::npos || slash < dash ||
               !ParseLong(when.substr(0, dash), first) ||
               !ParseLong(when.substr(dash + 1, slash - dash - 1), last) ||
               !ParseLong(when.substr(slash + 1), every) || every < 1 || last < first) {
      bad("bad frame range (FIRST-LAST/EVERY)");
    }
    if (first < 0 || last > INT_MAX - 1) bad("bad frame number");
    if (w.size() < 2) bad("missing verb");
    // A frame the run never reaches takes no room: a range is cut at the
    // frame limit, and the whole script may queue so many events, so that a
    // range of two billion frames is no reason to run out of memory.
    last = std::min(last, options.frames);
    for (long at = first; at <= last; at += every) {
      if (++queued > kMostScriptEvents) bad("more than " + std::to_string(kMostScriptEvents) + " events in the script");
      ParseLine(w, static_cast<int>(at), scenes, bad);
    }
  }
  std::fclose(in);
}

int32_t* StateField(const std::string& name) {
  if (name == "stage") return &stageNo;
  if (name == "round") return &roundNo;
  if (name == "lives") return &lives;
  if (name == "event") return &eventNo;
  if (name == "slot") return &currentSlot;
  if (name == "hubmode") return &hubMode;
  return nullptr;
}

void ParseOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("option " + arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--workdir") {
      options.workdir = value();
    } else if (arg == "--data") {
      options.data = value();
    } else if (arg == "--script") {
      options.script = value();
    } else if (arg == "--shots") {
      options.shots = value();
    } else if (arg == "--frames") {
      const std::string v = value();
      if (!ParseLong(v, options.frames) || options.frames < 0 || options.frames > INT_MAX - 1) {
        Fail("--frames: not a frame count: " + v);
      }
    } else if (arg == "--seed") {
      const std::string v = value();
      if (!ParseLong(v, options.seed) || options.seed < INT_MIN || options.seed > INT_MAX) {
        Fail("--seed: not a number: " + v);
      }
      options.haveSeed = true;
    } else if (arg == "--date") {
      const std::string v = value();
      if (!ParseDate(v, options.date)) Fail("--date: expected \"YYYY-MM-DD HH:MM:SS\": " + v);
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--check-leaks") {
      options.checkLeaks = true;
    } else if (arg == "--frame-digest") {
      options.frameDigest = true;
    } else if (arg == "--frame-times") {
      options.frameTimes = true;
    } else if (arg == "--keep-settings") {
      options.keepSettings = true;
    } else if (arg == "--no-decode-ahead") {
      options.decodeAhead = false;
    } else if (arg == "--allow-missing-data") {
      options.allowMissingData = true;
    } else if (arg == "--face") {
      options.face = value();
      if (!files::CanRead(options.face)) Fail("--face " + options.face + ": cannot read it");
    } else if (arg == "--start") {
      const std::string v = value();
      long scene = 0;
      if (!ParseLong(v, scene) || scene < 1 || scene > 8) Fail("--start: scene is 1..8: " + v);
      options.start = static_cast<int>(scene);
    } else if (arg == "--set") {
      const std::string v = value();
      const size_t eq = v.find('=');
      long number = 0;
      const std::string name = eq == std::string::npos ? v : v.substr(0, eq);
      if (eq == std::string::npos || !ParseLong(v.substr(eq + 1), number) || number < INT_MIN ||
          number > INT_MAX) {
        Fail("--set: expected NAME=NUMBER: " + v);
      }
      if (name != "newgame" && StateField(name) == nullptr) {
        Fail("--set: unknown field " + name +
             " (stage round lives event slot hubmode newgame)");
      }
      options.sets.emplace_back(name, number);
    } else if (arg == "--version") {
      printf("orbelle-play %s\n", ORBELLE_VERSION);
      exit(0);
    } else if (arg == "--help" || arg == "-h") {
      printf(
          "Usage: orbelle-play [OPTION]...\n"
          "Runs Orbelle without a window or a sound device, from a script of input\n"
          "events, and prints one line each time a scene starts, each message box,\n"
          "and at the end the scenes in order and how the game ended.\n"
          "\n"
          "Options:\n"
          "  --workdir DIR      where SAVE.SYS is read and written (default: a new\n"
          "                     temporary folder)\n"
          "  --data DIR         the folder holding KUVA.PSF and TOLE.PSF or the KUVA\n"
          "                     and TOLE folders (default: ORBELLE_DATA_DIR, else the\n"
          "                     installed data beside the program, else the build's)\n"
          "  --script FILE      input events, one a line: FRAME VERB ARGS\n"
          "  --frames N         stop after N frames (default 36000)\n"
          "  --seed N           the random seed instead of the start-up one\n"
          "  --date D           the clock's start (default \"2026-01-01 12:00:00\")\n"
          "  --shots DIR        where the script's shot verbs write their pictures\n"
          "  --trace            also print effects, music, saves and missing data files\n"
          "  --start SCENE      enter the scene loop at SCENE (1..8)\n"
          "  --set NAME=VALUE   preset stage, round, lives, event, slot, hubmode or\n"
          "                     newgame before the first scene\n"
          "  --check-leaks      report pictures, fonts and sounds left alive by a scene\n"
          "  --frame-digest     end with a hash of every frame shown\n"
          "  --frame-times      end with the heaviest frames (CPU time of the game's\n"
          "                     thread) and the median and 99th percentile of all\n"
          "  --no-decode-ahead  decode pictures only when the game loads them (the\n"
          "                     output is the same either way)\n"
          "  --face FILE        draw texts with this face file, not the system's\n"
          "  --allow-missing-data  play on when data the first screens need is\n"
          "                     missing or damaged (a test of the game without it);\n"
          "                     else that is named and the status is 2\n"
          "  --keep-settings    keep the player's settings and the lines read in the\n"
          "                     working directory, as the installed game does\n"
          "  --help, --version  show this help or the version and end\n"
          "\n"
          "Script verbs: press, release, tap KEY (Z X C Return Esc Up Down Left\n"
          "Right Ctrl Tab PageUp); move X Y; click X Y; rclick X Y; wheel up|down [N];\n"
          "pad N down|up; focus on|off;\n"
          "close; quit; shot NAME; win; win time; win phrase; lose.\n"
          "\n"
          "Exit status: 0 when the game ended or the frame limit was reached, 2 for\n"
          "a bad option or script line or data the first screens need missing or\n"
          "damaged, 3 when another copy of the game holds the\n"
          "working directory's save.\n");
      exit(0);
    } else {
      Fail("unknown option " + arg);
    }
  }
}

std::string Absolute(const std::string& path) {
  if (path.empty()) return path;
  return launch::AbsolutePath(path);
}

// The last backslash-separated part of a data path.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PrintTraceEntry(const headless::TraceEntry& e) {
  using kit::TraceKind;
  switch (e.kind) {
    case TraceKind::MessageBox:
      printf("frame %d box %s\n", e.frame, e.text.c_str());
      break;
    case TraceKind::SoundStart: {
      if (!options.trace) break;
      int n = 0;
      if (sscanf(BaseName(e.path).c_str(), "se%d.wav", &n) == 1) printf("frame %d se %d\n", e.frame, n);
      break;
    }
    case TraceKind::MusicStart:
      if (options.trace) printf("frame %d bgm %s\n", e.frame, BaseName(e.text).c_str());
      break;
    case TraceKind::MusicStop:
      if (options.trace) printf("frame %d bgm stop\n", e.frame);
      break;
    case TraceKind::Missing:
      if (options.trace) printf("frame %d missing %s\n", e.frame, e.text.c_str());
      break;
    default:
      break;
  }
}

// Queues the win and lose verbs of every frame up to `frame` not yet taken.
void TakeDueResults(int frame) {
  static auto next = actions.begin();  // the script is read before the game starts
  for (; next != actions.end() && next->first <= frame; ++next) {
    if (next->second.kind != Action::Shot) pendingResults.push_back(next->second.result);
  }
}

// The running match takes the oldest due result, once.
void GiveMatchResult() {
  if (matchHasResult || pendingResults.empty()) return;
  forcedResult = pendingResults.front();
  pendingResults.pop_front();
  matchHasResult = true;
}

// Every frame presented, folded into one hash: four lanes of 64-bit words,
// multiplied and rotated, so that hashing keeps up with the frames (a frame
// of 854 x 480 pixels is a whole number of four-word steps).
struct FrameDigest {
  uint64_t lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                      0x27D4EB2F165667C5ull};
  void Add(const uint32_t* pixels, size_t count) {
    const auto* words = reinterpret_cast<const uint64_t*>(pixels);
    const size_t n = count / 2;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      for (int k = 0; k < 4; ++k) {
        uint64_t x = lane[k] ^ words[i + k];
        x *= 0xFF51AFD7ED558CCDull;
        lane[k] = (x << 31) | (x >> 33);
      }
    }
  }
  uint64_t Value() const {
    uint64_t h = 0;
    for (uint64_t l : lane) h = (h ^ l) * 0x100000001B3ull + (h >> 29);
    return h;
  }
} digest;

// CPU time of the game's thread frame by frame (--frame-times).
double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double frameStartMs = -1;
struct FrameTime {
  double ms;
  int frame, scene;
};
std::vector<FrameTime> frameTimes;

void MeasureFrames(int frame) {
  if (frameStartMs >= 0) frameTimes.push_back({ThreadCpuMs() - frameStartMs, frame - 1, runningScene});
  static timespec due{};
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (headless::DecodingAheadNow() && (now.tv_sec < due.tv_sec || (now.tv_sec == due.tv_sec && now.tv_nsec < due.tv_nsec))) {
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    now = due;
  }
  due = now;
  due.tv_nsec += 16666667;
  if (due.tv_nsec >= 1000000000) {
    due.tv_nsec -= 1000000000;
    due.tv_sec += 1;
  }
}

void OnFrame(int frame) {
  if (options.frameTimes) MeasureFrames(frame);
  if (options.frameDigest) digest.Add(headless::FramePixels(), 854 * 480);
  // A shot shows the frame as it was presented: taken when the next one begins.
  const auto shots = actions.equal_range(frame - 1);
  for (auto it = shots.first; it != shots.second; ++it) {
    if (it->second.kind != Action::Shot) continue;
    const std::string file = options.shots + "/" + it->second.name + ".png";
    if (!headless::SaveFramePng(file.c_str())) {
      fprintf(stderr, "orbelle-play: cannot write %s\n", file.c_str());
    }
  }
  // Scene-bound input of this frame (and of frame 0, before the first hook).
  static auto nextInput = sceneInputs.begin();
  for (; nextInput != sceneInputs.end() && nextInput->first <= frame; ++nextInput) {
    const SceneInput& in = nextInput->second;
    if (in.scenes & (1u << runningScene)) headless::Apply(in.type, in.a, in.b);
  }
  TakeDueResults(frame);
  // A match that started with no result due takes the first one that falls due.
  if (runningScene == 5) GiveMatchResult();
  if (options.frameTimes) frameStartMs = ThreadCpuMs();
  if (frame >= options.frames) throw FrameLimitReached{};
}

// The counts of live pictures, fonts and sounds once start-up is done: every
// scene frees what it loaded before it returns.
void TakeBaseline() {
  baseImages = headless::LiveImages();
  baseFonts = headless::LiveFonts();
  baseSounds = headless::LiveSounds();
}

void OnSceneEnd(int32_t scene, int32_t /*result*/) {
  const int images = headless::LiveImages() - baseImages;
  const int fonts = headless::LiveFonts() - baseFonts;
  const int sounds = headless::LiveSounds() - baseSounds;
  if (images != 0 || fonts != 0 || sounds != 0) {
    printf("frame %d leak scene %d images %d fonts %d sounds %d\n", headless::FrameNumber(), scene,
           images, fonts, sounds);
  }
}

void BeforeFirstScene() {
  TakeBaseline();
  if (options.haveSeed) SeedRandom(static_cast<int>(options.seed));
  if (options.start != 0) sceneId = options.start;
  for (const auto& [name, number] : options.sets) {
    if (name == "newgame") {
      newGameFlag = static_cast<uint8_t>(number);
    } else {
      *StateField(name) = static_cast<int32_t>(number);
    }
  }
}

void OnSceneStart(int32_t scene) {
  runningScene = scene;
  matchHasResult = false;
  forcedResult = 0;
  if (scene == 5) {
    TakeDueResults(headless::FrameNumber());
    GiveMatchResult();
  }
  scenesStarted.push_back(scene);
  printf("frame %d scene %d stage %d round %d event %d lives %d slot %d hubmode %d\n",
         headless::FrameNumber(), scene, stageNo, roundNo, eventNo, lives, currentSlot, hubMode);
}

void OnSaveWritten(int32_t slot) {
  if (options.trace) printf("frame %d save %d\n", headless::FrameNumber(), slot);
}

}  // namespace

// Without --data: ORBELLE_DATA_DIR, the installed data beside the program
// (on Windows in the program's folder), else the build's own data set.
std::string DefaultData() {
  const launch::Environment env = launch::Environment::Current();
  if (!env.dataDirVariable.empty()) return env.dataDirVariable;
  // The Windows zip: the archives beside the program.
  if (env.windowsLayout && launch::HoldsData(env.executableDir)) return env.executableDir;
  const std::string installed = env.executableDir + "/../share/orbelle";
  if (!env.executableDir.empty() && launch::HoldsData(installed)) return installed;
  return ORBELLE_DATA_DIR;
}

int main(int argc, char** argv) {
  launch::KeepStandardFiles();
  ParseOptions(argc, argv);
  if (!options.data.empty()) {
    // A --data that holds no data is a mistake to name, not a run with every
    // file missing.
    const std::string given = Absolute(options.data);
    files::Status st;
    if (!files::Stat(given, &st)) Fail("--data " + given + ": no such folder");
    if (!st.IsFolder()) Fail("--data " + given + ": not a folder");
    if (!launch::HoldsData(given)) Fail("--data " + given + ": holds neither KUVA.PSF, TOLE.PSF nor a KUVA or TOLE folder");
  }
  if (options.data.empty()) options.data = DefaultData();
  options.data = Absolute(options.data);
  if (!options.face.empty()) {
    // A face that is no plain file (a pipe would never end its read) or no
    // usable face is a bad option, as a bad --data is.
    std::string why;
    if (!kit::FaceUsable(options.face, &why)) Fail("--face " + options.face + " " + why);
    headless::UseFaces(options.face, "");
  }
  {
    // Data the first screens need, missing or damaged, is named before a frame.
    std::string problem;
    std::vector<std::string> warnings;
    const bool playable = data_check::CheckStart(options.data, ORBELLE_ARCHIVE_KEY, StartFiles(), &problem, &warnings);
    for (const std::string& line : warnings) fprintf(stderr, "orbelle-play: %s\n", line.c_str());
    if (!playable && !options.allowMissingData) {
      fprintf(stderr, "orbelle-play: %s\n", problem.c_str());
      exit(2);
    }
  }
  if (!options.script.empty()) {
    files::Status st;
    if (!files::Stat(options.script, &st)) Fail("cannot read script " + options.script + ": " + strerror(errno));
    if (!st.IsFile() && st.kind != files::Kind::kPipe) Fail("script " + options.script + " is not a file");
    ParseScript(options.script);
  }

  if (options.workdir.empty()) {
    options.workdir = files::MakeTemporaryFolder("/tmp/orbelle-play-");
    if (options.workdir.empty()) Fail("cannot create a working directory");
  } else if (!files::MakeFolder(options.workdir) && errno != EEXIST) {
    Fail("cannot create working directory " + options.workdir);
  }
  options.workdir = Absolute(options.workdir);
  if (options.shots.empty()) options.shots = options.workdir;
  options.shots = Absolute(options.shots);
  if (!files::MakeFolder(options.shots) && errno != EEXIST) {
    Fail("cannot create shots directory " + options.shots);
  }
  if (!files::ChangeFolder(options.workdir)) Fail("cannot enter " + options.workdir);
  // One copy on a save folder at a time, as in the game.
  std::string why;
  switch (save_folder::ClaimSaveFolder("", &why)) {
    case save_folder::Claim::kOwned:
    case save_folder::Claim::kUnlocked: break;
    case save_folder::Claim::kTaken:
      fprintf(stderr, "orbelle-play: %s\n", save_folder::FolderTakenMessage(options.workdir).c_str());
      exit(launch::kExitFolderTaken);
    case save_folder::Claim::kFailed: Fail(why);
  }

  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(options.data.c_str());
  if (options.keepSettings) kit::KeepPlayerFiles(options.workdir);
  if (!options.decodeAhead) SetDecodeAheadEnabled(0);
  kit::SetStartTime(options.date);
  headless::SetTraceHook(PrintTraceEntry);
  headless::SetFrameHook(OnFrame);
  beforeFirstScene = BeforeFirstScene;
  onSceneStart = OnSceneStart;
  onBattleFrame = ForceMatchResult;
  if (options.checkLeaks) onSceneEnd = OnSceneEnd;
  onSaveWritten = OnSaveWritten;

  launch::CatchEndSignals();
  std::string result;
  try {
    const int32_t returned = GameMain();
    result = std::to_string(returned == -1 ? -1 : sceneLoopResult);
  } catch (const FrameLimitReached&) {
    result = "none";
  }
  std::string list;
  for (size_t i = 0; i < scenesStarted.size(); ++i) {
    if (i != 0) list += ',';
    list += std::to_string(scenesStarted[i]);
  }
  printf("frames %d scenes %s\n", headless::FrameNumber(), list.c_str());
  printf("result %s\n", result.c_str());
  if (options.frameDigest) printf("digest %016llx\n", static_cast<unsigned long long>(digest.Value()));
  if (options.frameTimes && !frameTimes.empty()) {
    std::sort(frameTimes.begin(), frameTimes.end(),
              [](const FrameTime& a, const FrameTime& b) { return a.ms > b.ms; });
    for (size_t i = 0; i < frameTimes.size() && i < 8; ++i) {
      printf("worst frame %d scene %d cpu %.3f\n", frameTimes[i].frame, frameTimes[i].scene, frameTimes[i].ms);
    }
    const size_t n = frameTimes.size();
    printf("frame-ms median %.3f p99 %.3f\n", frameTimes[n / 2].ms, frameTimes[n / 100].ms);
  }
  fflush(stdout);
  // Exit without unwinding the game's globals: the kit may still be running
  // when the frame limit stopped the game.
  _exit(0);
}

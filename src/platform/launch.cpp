#include "platform/launch.h"

#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#endif

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/state.h"
#include "platform/kit.h"
#include "platform/kit_control.h"
#include "platform/kit_core.h"
#include "platform/save_folder.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/windows/error_log.h"
#endif

namespace {
void OnEndSignal(int) { kit::NoteEndSignal(); }
}  // namespace

int EndRequested() { return kit::EndSignalled() ? 1 : 0; }

namespace launch {

void CatchEndSignals() {
#ifdef _WIN32
  // Windows has no sigaction: Ctrl+C in a console, and the end of a console
  // session, come as SIGINT and SIGTERM through signal().
  std::signal(SIGTERM, OnEndSignal);
  std::signal(SIGINT, OnEndSignal);
#else
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;  // the second signal takes its default course
  // A closed terminal (SIGHUP), Ctrl+\\ (SIGQUIT) and the signals a shell or
  // a launcher may send to end a program it started (SIGUSR1, SIGALRM) end
  // the game the same way, with its automatic save, instead of killing it.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) sigaction(signal, &action, nullptr);
#endif
}

void KeepStandardFiles() {
#ifndef _WIN32
  // Started with stdin, stdout or stderr closed (`orbelle >&- 2>&-`, as some
  // launchers do), the next file the program opens would take that number:
  // the display's socket as fd 2 would receive every library warning. Each
  // closed one is opened on /dev/null first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = files::Open(files::NullDevice(), fd == 0 ? files::kRead : files::kWrite);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
#endif
}

namespace {

bool IsDirectory(const std::string& path) {
  files::Status st;
  return files::Stat(path, &st) && st.IsFolder();
}

// How long the root `path` starts with is: 1 for "/", on Windows 3 for a
// drive's "C:/" (or "C:\\"); 0 for a relative path.
size_t RootLength(const std::string& path) {
#ifdef _WIN32
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      (path[2] == '/' || path[2] == '\\'))
    return 3;
#endif
  return !path.empty() && path[0] == '/' ? 1 : 0;
}

// Lexical clean-up: "a/./b/../c/" -> "a/c"; keeps the path absolute (and
// on Windows turns '\\' into '/').
std::string Normal(const std::string& path) {
  std::string out = files::Utf8Name(files::FsPath(path).lexically_normal());
  if (out.size() > RootLength(out) && out.back() == '/') out.pop_back();
  return out.empty() ? "/" : out;
}

// `path` made absolute against `base` and cleaned up; left as it is when
// neither is absolute (the working directory could not be read).
std::string Absolute(const std::string& path, const std::string& base) {
  if (RootLength(path) > 0) return Normal(path);
  if (RootLength(base) == 0) return path;
  return Normal(base + "/" + path);
}

// The file or folder named `name` in `dir` (any letter case), when it is of
// the kind `wanted` says.
bool Holds(const std::string& dir, const char* name, bool (files::Status::*wanted)() const) {
  const std::string path = paths::Find(dir.empty() ? "." : dir, name);
  files::Status st;
  return !path.empty() && files::Stat(path, &st) && (st.*wanted)();
}

// True when `dir` holds a regular file named `name` (any letter case).
bool HoldsFile(const std::string& dir, const char* name) { return Holds(dir, name, &files::Status::IsFile); }

// An XDG base folder: the variable when it holds an absolute path, else
// `fallback` below the home folder.
std::string XdgFolder(const std::string& variable, const std::string& home, const char* fallback) {
  if (!variable.empty() && variable[0] == '/') return variable;
  return home + "/" + fallback;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, Options* out, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    const bool takesValue = arg == "--data" || arg == "--save-dir" || arg == "--scale";
    if (takesValue) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--data") {
      o.data = value;
    } else if (arg == "--save-dir") {
      o.saveDir = value;
    } else if (arg == "--fullscreen") {
      o.fullscreen = 1;
    } else if (arg == "--window") {
      o.fullscreen = 0;
    } else if (arg == "--scale") {
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (errno != 0 || *end != '\0' || n < 1 || n > 8) {
        *error = "--scale: a whole number from 1 to 8: " + value;
        return false;
      }
      o.scale = static_cast<int>(n);
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  *out = o;
  return true;
}

std::string HelpText() {
  return "Usage: orbelle [OPTION]...\n"
         "Orbelle, a 2D action game with a story: your racket strikes word-carrying\n"
         "UFOs, and the words that get past your opponent make the phrases that\n"
         "win the match.\n"
         "\n"
         "Options:\n"
         "  --data DIR      read the game's data from DIR (KUVA.PSF and TOLE.PSF, or\n"
         "                  the KUVA and TOLE folders)\n"
         "  --save-dir DIR  keep the save file SAVE.SYS in DIR\n"
         "  --fullscreen    start in full screen\n"
         "  --window        start in a window\n"
         "  --scale N       play in a window N times 854 by 480 pixels (N from 1 to 8)\n"
         "  -h, --help      show this help and end\n"
         "  --version       show the version and end\n"
         "\n"
#ifdef _WIN32
         "The data is looked for in this order, first match wins: --data, the\n"
         "environment variable ORBELLE_DATA_DIR, the program's folder, then the\n"
         "working directory.\n"
         "\n"
         "SAVE.SYS and the window settings (window.ini: full screen or window,\n"
         "window size) live in %APPDATA%\\Orbelle, and the messages of the game in\n"
         "orbelle.log there. When the program's folder holds a SAVE.SYS or a file\n"
         "named portable (portable mode), the game keeps SAVE.SYS (and its lock,\n"
         "SAVE.SYS.lock) beside the program and writes nothing else.\n"
#else
         "The data is looked for in this order, first match wins: --data, the\n"
         "environment variable ORBELLE_DATA_DIR, the working directory when it holds\n"
         "the data (portable mode), then ../share/orbelle beside the folder of the\n"
         "program (installed mode).\n"
         "\n"
         "In portable mode the game keeps SAVE.SYS (and its lock, SAVE.SYS.lock) in\n"
         "the working directory and writes nothing else. Otherwise SAVE.SYS lives\n"
         "in $XDG_DATA_HOME/orbelle (~/.local/share/orbelle) and the window settings\n"
         "(full screen or window, window size) in $XDG_CONFIG_HOME/orbelle/window.ini\n"
         "(~/.config/orbelle).\n"
#endif
         "Alt+Enter switches between a window and full screen while playing.\n"
         "\n"
         "Only one copy of the game plays on a save folder at a time; another copy\n"
         "started on it says so and ends at once.\n"
         "\n"
         "Exit status: 0 when the game ended normally, 1 when its window could not\n"
         "be opened, 2 for a bad command line, a --data that holds no data or when\n"
         "no data was found, 3 when another copy of the game holds the save folder.\n";
}

bool HoldsData(const std::string& dir) {
  return HoldsFile(dir, "KUVA.PSF") || HoldsFile(dir, "TOLE.PSF") || Holds(dir, "KUVA", &files::Status::IsFolder) ||
         Holds(dir, "TOLE", &files::Status::IsFolder);
}

Environment Environment::Current() {
  Environment env;
  env.dataDirVariable = files::EnvironmentValue("ORBELLE_DATA_DIR");
  env.workingDir = files::CurrentFolder();
  env.executableDir = files::ProgramFolder();
#ifdef _WIN32
  env.windowsLayout = true;
  env.appData = files::ForwardSlashes(files::EnvironmentValue("APPDATA"));
  return env;
#else
  env.xdgDataHome = files::EnvironmentValue("XDG_DATA_HOME");
  env.xdgConfigHome = files::EnvironmentValue("XDG_CONFIG_HOME");
  env.home = files::EnvironmentValue("HOME");
  if (env.home.empty()) {
    if (const passwd* pw = getpwuid(getuid())) env.home = pw->pw_dir ? pw->pw_dir : "";
  }
  return env;
#endif
}

Places FindPlaces(const Options& options, const Environment& env) {
  Places p;
  const auto tryDir = [&](const std::string& what, const std::string& dir) {
    if (p.found) return;
    const std::string path = Absolute(dir, env.workingDir);
    p.looked.push_back(what + " (" + path + ")");
    if (HoldsData(path)) {
      p.found = true;
      p.dataRoot = path;
    }
  };
  if (!options.data.empty()) {
    tryDir("--data", options.data);
    if (!p.found) {
      const std::string path = Absolute(options.data, env.workingDir);
      files::Status st;
      p.dataError = "--data " + path + ": " +
                    (!files::Stat(path, &st) ? "no such folder"
                     : !st.IsFolder()        ? "not a folder"
                                             : "holds neither KUVA.PSF, TOLE.PSF nor a KUVA or TOLE folder");
    }
  }
  if (!p.dataError.empty()) {
    // nowhere else: the player named the place
  } else if (!env.dataDirVariable.empty()) {
    tryDir("ORBELLE_DATA_DIR", env.dataDirVariable);
  }
  if (env.windowsLayout) {
    if (p.dataError.empty()) {
      if (!env.executableDir.empty()) tryDir("beside the program", env.executableDir);
      if (!env.workingDir.empty()) tryDir("the working directory", env.workingDir);
    }
    const std::string programDir = Absolute(env.executableDir, env.workingDir);
    p.portable = !programDir.empty() && (HoldsFile(programDir, "SAVE.SYS") || HoldsFile(programDir, "portable"));
    if (p.portable || env.appData.empty()) {
      p.saveDir = programDir;
    } else {
      p.saveDir = Normal(env.appData + "/Orbelle");
      p.settingsFile = p.saveDir + "/window.ini";
    }
    if (!options.saveDir.empty()) p.saveDir = Absolute(options.saveDir, env.workingDir);
    return p;
  }
  if (!p.found && p.dataError.empty() && !env.workingDir.empty()) {
    tryDir("the working directory", env.workingDir);
    p.portable = p.found;
  }
  if (!env.executableDir.empty() && p.dataError.empty())
    tryDir("beside the program", env.executableDir + "/../share/orbelle");

  if (p.portable) {
    p.saveDir = Absolute(env.workingDir, "");
  } else {
    p.saveDir = XdgFolder(env.xdgDataHome, env.home, ".local/share") + "/orbelle";
    p.settingsFile = XdgFolder(env.xdgConfigHome, env.home, ".config") + "/orbelle/window.ini";
  }
  if (!options.saveDir.empty()) p.saveDir = Absolute(options.saveDir, env.workingDir);
  return p;
}

std::string NoDataMessage(const Places& places) {
  if (!places.dataError.empty()) return "Orbelle cannot read its data: " + places.dataError;
  std::string text = "Orbelle cannot find its data (KUVA.PSF and TOLE.PSF, or the KUVA and TOLE folders).\n"
                     "Looked at:\n";
  for (const std::string& place : places.looked) text += "  " + place + "\n";
  text +=
      "Start the game with --data DIR, set ORBELLE_DATA_DIR to the folder that holds the data, "
      "or start it from that folder.";
  return text;
}

bool ShowMessage(const std::string& text) { return kit::ShowBox("", text); }

void Tell(const std::string& text, bool error) {
#ifdef _WIN32
  // A program started from the desktop has no standard handles.
  const HANDLE h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) {
    MessageBoxW(nullptr, files::Wide(text).c_str(), L"Orbelle",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    return;
  }
#endif
  std::fputs(text.c_str(), error ? stderr : stdout);
  std::fflush(error ? stderr : stdout);
}

std::string AbsolutePath(const std::string& path) { return Absolute(path, files::CurrentFolder()); }

bool MakeDirectories(const std::string& dir, std::string* error) {
  // (Not std::filesystem::create_directories: it cannot make them for the
  // player alone, 0700, which the save folder is.)
  std::string path;
  size_t i = 0;
  while (i <= dir.size()) {
    size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    path = dir.substr(0, j);
    i = j + 1;
    if (path.empty()) continue;
    if (!files::MakeFolder(path, 0700) && errno != EEXIST) {
      *error = "cannot create " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!IsDirectory(dir)) {
    *error = dir + " is not a folder";
    return false;
  }
  return true;
}

bool Apply(const Places& places, const Options& options, std::string* error) {
  kit::Core& s = kit::State();
  s.playerWindow.fullscreen = options.fullscreen;
  s.playerWindow.scale = options.scale;
  s.playerWindow.settingsFile = places.settingsFile;
  // The player's preferences beside the window settings, the lines read
  // beside the save; kept wherever the window settings are (not in portable
  // mode).
  s.kept = kit::KeptFiles{};
  if (!places.settingsFile.empty()) {
    const size_t slash = places.settingsFile.rfind('/');
    s.kept.path[KEPT_PREFERENCES] =
        (slash == std::string::npos ? std::string() : places.settingsFile.substr(0, slash + 1)) + "settings.ini";
    s.kept.path[KEPT_READ_LINES] = places.saveDir + "/read-lines.txt";
  }
  const std::string cwd = files::CurrentFolder();
  if (places.portable && places.saveDir == Absolute(cwd, "")) return true;  // as the game has always run
  if (!MakeDirectories(places.saveDir, error)) return false;
  if (!files::ChangeFolder(places.saveDir)) {
    *error = "cannot enter " + places.saveDir + ": " + std::strerror(errno);
    return false;
  }
  kit::SetDataRoot(places.dataRoot.c_str());
#ifdef _WIN32
  // Started without a standard error (Explorer starts it so): what the game
  // prints goes to the log in the save folder. (Portable mode writes
  // nothing beside the program but SAVE.SYS and its lock.) A log that
  // cannot be opened is no reason not to play.
  std::string why;
  if (!places.portable && !windows_log::HasStandardError() &&
      !windows_log::SendStandardErrorTo(places.saveDir + "/orbelle.log", &why)) {
    OutputDebugStringW(files::Wide("orbelle: " + why + "\n").c_str());
  }
#endif
  return true;
}

int ClaimSaveFolder(const Places& places, std::string* message) {
  std::string why;
  switch (save_folder::ClaimSaveFolder("", &why)) {
    case save_folder::Claim::kOwned:
    case save_folder::Claim::kUnlocked: return 0;
    case save_folder::Claim::kTaken: *message = save_folder::FolderTakenMessage(places.saveDir); return kExitFolderTaken;
    case save_folder::Claim::kFailed: break;
  }
  *message = why;
  return 1;
}

}  // namespace launch

// The game binary's start: its command line, where its data is found, where
// SAVE.SYS and the window settings are kept. Used by src/main.cpp before
// GameMain; the headless runner uses the data search alone.
//
// Where the data is found, first match wins:
//   1. --data DIR
//   2. the environment variable ORBELLE_DATA_DIR
//   3. the working directory, when it holds KUVA.PSF, TOLE.PSF or the KUVA
//      or TOLE folder (portable mode: SAVE.SYS in the working directory,
//      with its lock SAVE.SYS.lock, nothing else read or written)
//   4. <folder of the executable>/../share/orbelle (installed mode)
// Outside portable mode SAVE.SYS lives in $XDG_DATA_HOME/orbelle (default
// ~/.local/share/orbelle) and the window settings in
// $XDG_CONFIG_HOME/orbelle/window.ini (default ~/.config/orbelle).
// --save-dir DIR puts SAVE.SYS in DIR in every mode.
//
// On Windows the program's folder (the unpacked zip) comes before the
// working directory, and the working directory never makes the game
// portable: saves and settings go to %APPDATA%\Orbelle\ (SAVE.SYS,
// window.ini), unless the program's folder holds a SAVE.SYS or a file named
// `portable`, when SAVE.SYS stays beside the program and nothing else is
// written.
#pragma once

#include <string>
#include <vector>

namespace launch {

struct Options {
  std::string data;     // --data
  std::string saveDir;  // --save-dir
  int fullscreen = -1;  // --fullscreen 1, --window 0, -1 neither
  int scale = 0;        // --scale N (1..8), 0 not given
  bool help = false;
  bool version = false;
};

// Parses argv[1..]. False with a one-line reason for a bad command line.
bool ParseCommandLine(int argc, const char* const* argv, Options* out, std::string* error);

// The text of --help (ends with a newline).
std::string HelpText();

// True when `dir` holds KUVA.PSF, TOLE.PSF or the KUVA or TOLE folder (names
// in any letter case, as the data lookup itself treats them).
bool HoldsData(const std::string& dir);

// The environment the search depends on; Current() reads the real one.
struct Environment {
  std::string dataDirVariable;  // ORBELLE_DATA_DIR ("" unset)
  std::string workingDir;       // absolute
  std::string executableDir;    // absolute folder of the running binary
  std::string xdgDataHome, xdgConfigHome, home;
  // Windows' layout (above), with %APPDATA% as appData ('/' separators).
  bool windowsLayout = false;
  std::string appData;
  static Environment Current();
};

// The exit status of a copy that found its save folder held by another.
constexpr int kExitFolderTaken = 3;

struct Places {
  bool found = false;
  // Why --data was refused: it names a place that is missing, not a folder,
  // or holds no data ("" when --data was not given or holds the data).
  std::string dataError;
  bool portable = false;
  std::string dataRoot;      // absolute
  std::string saveDir;       // absolute; where SAVE.SYS goes
  std::string settingsFile;  // window.ini, "" in portable mode
  // Every place looked at, in order, as "what (path)".
  std::vector<std::string> looked;
};

// The search above. `--save-dir` is taken from options.saveDir. A --data
// that does not hold the data ends the search (dataError says why): the
// game never plays from another place than the one it was given.
Places FindPlaces(const Options& options, const Environment& env);

// The message shown when no data was found: every place looked at and how
// to point the game at its data (UTF-8, lines separated by '\n'); for a
// refused --data, the place and what is wrong with it.
std::string NoDataMessage(const Places& places);

// The "Error" message box with a UTF-8 text, before the kit runs. False
// when no box could be shown (no display).
bool ShowMessage(const std::string& text);

// A text for the player from the command line (--help, --version, a bad
// option): on stdout, or stderr when `error`. A Windows program without a
// console (the game's, started from the desktop) shows it in a message box.
void Tell(const std::string& text, bool error);

// `path` made absolute against the working directory and cleaned up
// lexically ("a/./b/../c" -> "a/c"); as it is when the working directory
// cannot be read. On Windows "C:/" and "C:\\" start absolute paths too.
std::string AbsolutePath(const std::string& path);

// Makes `dir` and its missing parents. False with the reason.
bool MakeDirectories(const std::string& dir, std::string* error);

// Prepares the kit for GameMain: outside portable mode the data root, the
// save folder (created, and made the working directory) and the window
// settings file; in every mode the window choices of the command line.
// False with the reason when the save folder cannot be made or entered.
// On Windows, where the game's program has no console, what it would print
// on stderr goes to orbelle.log in the save folder from then on.
bool Apply(const Places& places, const Options& options, std::string* error);

// Takes the save folder (the working directory, after Apply) for this copy
// of the game. 0 when it is this copy's; kExitFolderTaken with the message
// to show when another copy holds it; 1 with the reason when it cannot be
// locked.
int ClaimSaveFolder(const Places& places, std::string* message);

// From now on SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1 and SIGALRM end the
// game as the quit question's "yes" does (EndRequested); a second one ends
// the process at once.
void CatchEndSignals();

// The first call of a program: stdin, stdout and stderr, when closed, are
// opened on /dev/null, so that no file or socket opened later takes their
// numbers (nothing on Windows).
void KeepStandardFiles();

}  // namespace launch

// The game binary's start: its command line, where it finds its data, where
// it keeps SAVE.SYS and the window settings, and the settings file itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit_probe.h"
#include "platform/base/state.h"
#include "platform/window_file.h"
#include "platform/launch.h"
#include "platform/base/window_settings.h"
#include "support/kit_fixture.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder, removed with all it holds afterwards. Dir makes a
// folder and File makes a file with its parents (text "x" unless given). Path only forms the full
// path, so a Path alone names something that does not exist.
class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = kittest::MakeTempDir();
    // Stops the test before any file is made when no temporary folder could be made.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Dir(const std::string& rel) {
    fs::create_directories(root_ / rel);
    return (root_ / rel).string();
  }
  std::string File(const std::string& rel, const std::string& text = "x") {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
    return (root_ / rel).string();
  }
  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  fs::path root_;
};

// Each case is parsed after a program name in argv[0], as a real command line has. A failing
// case's error must contain the expected text as a substring. --scale takes only whole numbers
// from 1 to 8: 0, 9, a trailing letter and a twenty-digit number all fail alike.
TEST(LaunchCommandLine, OptionsAndTheirErrors) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const char* error;  // part of the reason when not ok
  };
  const Case cases[] = {
      {{}, true, ""},
      {{"--data", "d", "--save-dir", "s", "--fullscreen", "--scale", "3"}, true, ""},
      {{"--fullscreen", "--window"}, true, ""},  // the last one counts
      {{"--help"}, true, ""},
      {{"-h"}, true, ""},
      {{"--version"}, true, ""},
      {{"--data"}, false, "--data needs a value"},
      {{"--save-dir", ""}, false, "--save-dir needs a value"},
      {{"--scale", "0"}, false, "1 to 8"},
      {{"--scale", "9"}, false, "1 to 8"},
      {{"--scale", "2x"}, false, "1 to 8"},
      {{"--scale", "99999999999999999999"}, false, "1 to 8"},
      {{"--fulscreen"}, false, "unknown option --fulscreen"},
      {{"KUVA"}, false, "unknown option KUVA"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"orbelle"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    launch::Options o;
    std::string error;
    const bool ok = launch::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &o, &error);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(ok, c.ok) << shown;
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << shown << "-> " << error;
    }
  }
  // A full parse, read back field by field: --window sets fullscreen to 0.
  const char* argv[] = {"orbelle", "--data", "d", "--save-dir", "s", "--window", "--scale", "2"};
  launch::Options o;
  std::string error;
  ASSERT_TRUE(launch::ParseCommandLine(8, argv, &o, &error));
  EXPECT_EQ(o.data, "d");
  EXPECT_EQ(o.saveDir, "s");
  EXPECT_EQ(o.fullscreen, 0);
  EXPECT_EQ(o.scale, 2);
}

// Data is a folder holding the archive files in any letter case, or folders named like the
// archives without the extension (Kuva). Only the right kind counts. A save file alone, an empty
// folder or a missing path holds no data.
TEST_F(TempTree, DataIsTheArchivesOrTheFoldersInAnyCase) {
  File("archives/KUVA.PSF");
  File("lower/tole.psf");
  Dir("folders/Kuva");
  File("plainfile/KUVA");  // a file named like the folder is not data
  Dir("plaindir/KUVA.PSF");  // nor a folder named like the archive
  File("other/SAVE.SYS");
  Dir("empty");
  EXPECT_TRUE(launch::HoldsData(Path("archives")));
  EXPECT_TRUE(launch::HoldsData(Path("lower")));
  EXPECT_TRUE(launch::HoldsData(Path("folders")));
  EXPECT_FALSE(launch::HoldsData(Path("plainfile")));
  EXPECT_FALSE(launch::HoldsData(Path("plaindir")));
  EXPECT_FALSE(launch::HoldsData(Path("other")));
  EXPECT_FALSE(launch::HoldsData(Path("empty")));
  EXPECT_FALSE(launch::HoldsData(Path("missing")));
}

// Places are tried in order: --data, the variable, the working directory, then share/orbelle
// beside the program's bin folder (inst/bin gives inst/share/orbelle). A given --data that holds
// nothing ends the search. Data in the working directory makes the game portable: saves go there
// and the settings path is empty. Otherwise saves go under the XDG data folder and settings under
// the XDG config folder. A relative --save-dir is resolved against the working directory and
// normalized, so saves/../kept becomes cwd/kept; an absolute one is used as given.
TEST_F(TempTree, FirstPlaceHoldingTheDataWinsAndDecidesWhereSavesGo) {
  File("opt/KUVA.PSF");
  File("env/TOLE.PSF");
  File("cwd/KUVA.PSF");
  Dir("cwd-empty");
  File("inst/share/orbelle/KUVA.PSF");
  Dir("inst/bin");
  Dir("bare/bin");

  launch::Environment env;
  env.home = Path("home");
  env.xdgDataHome = Path("xdg-data");
  env.xdgConfigHome = Path("xdg-config");
  const std::string xdgSave = Path("xdg-data/orbelle");
  const std::string xdgSettings = Path("xdg-config/orbelle/window.ini");

  struct Case {
    const char* name;
    std::string data, variable, cwd, exeDir, saveDirOption;
    std::string root;  // "" when nothing is found
    bool portable;
    std::string saveDir, settings;
  };
  const Case cases[] = {
      {"--data beats everything", Path("opt"), Path("env"), Path("cwd"), Path("inst/bin"), "",
       Path("opt"), false, xdgSave, xdgSettings},
      {"the variable beats the working directory", "", Path("env"), Path("cwd"), Path("inst/bin"), "",
       Path("env"), false, xdgSave, xdgSettings},
      {"an empty --data folder is refused, nothing else looked at", Path("cwd-empty"), Path("env"), Path("cwd"),
       Path("inst/bin"), "", "", false, xdgSave, xdgSettings},
      {"a missing --data folder is refused", Path("nowhere"), "", Path("cwd"), Path("inst/bin"), "", "", false,
       xdgSave, xdgSettings},
      {"portable: the working directory", "", "", Path("cwd"), Path("inst/bin"), "",
       Path("cwd"), true, Path("cwd"), ""},
      {"portable with --save-dir, relative to the working directory", "", "", Path("cwd"), Path("inst/bin"),
       "saves/../kept", Path("cwd"), true, Path("cwd/kept"), ""},
      {"installed: beside the program", "", "", Path("cwd-empty"), Path("inst/bin"), "",
       Path("inst/share/orbelle"), false, xdgSave, xdgSettings},
      {"installed with --save-dir", "", "", Path("cwd-empty"), Path("inst/bin"), Path("mine"),
       Path("inst/share/orbelle"), false, Path("mine"), xdgSettings},
      {"nothing anywhere", "", "", Path("cwd-empty"), Path("bare/bin"), "", "", false, xdgSave, xdgSettings},
  };
  for (const Case& c : cases) {
    launch::Options o;
    o.data = c.data;
    o.saveDir = c.saveDirOption;
    // Each case starts from a copy of the shared environment, so what one case sets never carries
    // into the next.
    launch::Environment e = env;
    e.dataDirVariable = c.variable;
    e.workingDir = c.cwd;
    e.executableDir = c.exeDir;
    const launch::Places p = launch::FindPlaces(o, e);
    EXPECT_EQ(p.found, !c.root.empty()) << c.name;
    EXPECT_EQ(p.dataRoot, c.root) << c.name;
    EXPECT_EQ(p.portable, c.portable) << c.name;
    EXPECT_EQ(p.saveDir, c.saveDir) << c.name;
    EXPECT_EQ(p.settingsFile, c.settings) << c.name;
  }
}

// Only absolute XDG values are used. An empty or relative one falls back to .local/share or
// .config under home, with the program's own subfolder appended.
TEST_F(TempTree, TheXdgFoldersFallBackToTheHomeFolder) {
  File("inst/share/orbelle/KUVA.PSF");
  launch::Environment e;
  e.workingDir = Dir("cwd");
  e.executableDir = Dir("inst/bin");
  e.home = Path("home");
  struct Case {
    std::string dataHome, configHome, save, settings;
  };
  const Case cases[] = {
      {"", "", Path("home/.local/share/orbelle"), Path("home/.config/orbelle/window.ini")},
      // relative values are not XDG folders and are ignored
      {"rel/data", "rel/config", Path("home/.local/share/orbelle"), Path("home/.config/orbelle/window.ini")},
      {Path("d"), Path("c"), Path("d/orbelle"), Path("c/orbelle/window.ini")},
  };
  for (const Case& c : cases) {
    e.xdgDataHome = c.dataHome;
    e.xdgConfigHome = c.configHome;
    const launch::Places p = launch::FindPlaces({}, e);
    EXPECT_EQ(p.saveDir, c.save) << c.dataHome;
    EXPECT_EQ(p.settingsFile, c.settings) << c.configHome;
  }
}

// With the Windows layout the program's folder is tried before the working directory, and saves
// and settings go under the appData folder. Data found only in the working directory is used but
// is not portable. Portable needs, beside the program, a save file in any case or a plain file
// named portable, even an empty one. Then saves stay there and the settings path is empty.
TEST_F(TempTree, OnWindowsTheProgramsFolderComesFirstAndOnlyItMakesTheGamePortable) {
  File("zip/KUVA.PSF");
  File("cwd/TOLE.PSF");
  Dir("cwd-empty");
  File("zip-saved/KUVA.PSF");
  File("zip-saved/save.sys");
  File("zip-marked/KUVA.PSF");
  File("zip-marked/portable", "");
  File("zip-folder/KUVA.PSF");
  Dir("zip-folder/portable");
  Dir("bare");

  launch::Environment env;
  env.windowsLayout = true;
  env.appData = Path("roaming");
  // Neither the XDG folders nor the home folder count on Windows.
  env.home = Path("home");
  env.xdgDataHome = Path("xdg-data");
  const std::string appSaves = Path("roaming/Orbelle");
  const std::string appSettings = Path("roaming/Orbelle/window.ini");

  struct Case {
    const char* name;
    std::string exeDir, cwd, saveDirOption;
    std::string root;  // "" when nothing is found
    bool portable;
    std::string saveDir, settings;
  };
  const Case cases[] = {
      {"the unpacked zip", Path("zip"), Path("cwd"), "", Path("zip"), false, appSaves, appSettings},
      {"data in the working directory alone is not portable", Path("bare"), Path("cwd"), "", Path("cwd"), false,
       appSaves, appSettings},
      {"a SAVE.SYS (any case) beside the program", Path("zip-saved"), Path("cwd-empty"), "", Path("zip-saved"),
       true, Path("zip-saved"), ""},
      {"a file named portable", Path("zip-marked"), Path("cwd"), "", Path("zip-marked"), true, Path("zip-marked"),
       ""},
      {"a folder named portable is no mark", Path("zip-folder"), Path("cwd"), "", Path("zip-folder"), false,
       appSaves, appSettings},
      {"--save-dir wins, relative to the working directory", Path("zip"), Path("cwd"), "mine", Path("zip"), false,
       Path("cwd/mine"), appSettings},
      {"nothing anywhere", Path("bare"), Path("cwd-empty"), "", "", false, appSaves, appSettings},
  };
  for (const Case& c : cases) {
    launch::Options o;
    o.saveDir = c.saveDirOption;
    launch::Environment e = env;
    e.executableDir = c.exeDir;
    e.workingDir = c.cwd;
    const launch::Places p = launch::FindPlaces(o, e);
    EXPECT_EQ(p.found, !c.root.empty()) << c.name;
    EXPECT_EQ(p.dataRoot, c.root) << c.name;
    EXPECT_EQ(p.portable, c.portable) << c.name;
    EXPECT_EQ(p.saveDir, c.saveDir) << c.name;
    EXPECT_EQ(p.settingsFile, c.settings) << c.name;
  }
  // A lambda builds the environment in place, from a copy of env with both places pointed at
  // folders that hold no data.
  const launch::Places none = launch::FindPlaces({}, [&] {
    launch::Environment e = env;
    e.executableDir = Path("bare");
    e.workingDir = Path("cwd-empty");
    return e;
  }());
  // The message names each place looked at, with its full path in parentheses.
  const std::string text = launch::NoDataMessage(none);
  EXPECT_NE(text.find("beside the program (" + Path("bare") + ")"), std::string::npos) << text;
  EXPECT_NE(text.find("the working directory (" + Path("cwd-empty") + ")"), std::string::npos) << text;
}

// A --data that holds no data is named with what is wrong with it; the
// game plays from no other place then.
TEST_F(TempTree, ARefusedDataFolderIsNamedWithItsFault) {
  // Data lies beside the program, yet each refused --data still leaves nothing found.
  File("inst/share/orbelle/KUVA.PSF");
  File("a-file");
  Dir("empty");
  launch::Environment e;
  // With the temporary root as working directory, a relative --data such as "empty" resolves to
  // Path("empty"), which the message quotes in full.
  e.workingDir = root_.string();
  e.executableDir = Dir("inst/bin");
  e.home = Path("home");
  struct Case {
    std::string data;
    const char* fault;
  };
  const Case cases[] = {
      {"nowhere", "no such folder"},
      {"a-file", "not a folder"},
      {"empty", "holds neither"},
  };
  for (const Case& c : cases) {
    launch::Options o;
    o.data = c.data;
    const launch::Places p = launch::FindPlaces(o, e);
    EXPECT_FALSE(p.found) << c.data;
    const std::string text = launch::NoDataMessage(p);
    // The message reads "--data <full path>: <fault>". The fault differs for a missing path, a
    // file and a folder without data.
    EXPECT_NE(text.find("--data " + Path(c.data) + ": " + c.fault), std::string::npos) << text;
  }
}

// None of the three folders holds data. So the message must list the variable's folder, the
// working directory and the share folder beside the program, and name both ways to point at data:
// the --data option and the variable.
TEST_F(TempTree, TheNoDataMessageNamesEveryPlaceLookedAtAndTheWayOut) {
  launch::Options o;
  launch::Environment e;
  e.dataDirVariable = Dir("variable");
  e.workingDir = Dir("here");
  e.executableDir = Dir("prog/bin");
  e.home = Path("home");
  const launch::Places p = launch::FindPlaces(o, e);
  ASSERT_FALSE(p.found);
  const std::string text = launch::NoDataMessage(p);
  for (const std::string& place :
       {Path("variable"), Path("here"), Path("prog/share/orbelle"), std::string("--data"),
        std::string("ORBELLE_DATA_DIR")}) {
    EXPECT_NE(text.find(place), std::string::npos) << place << " missing from\n" << text;
  }
}

// Missing parents are created, and a folder that already exists succeeds again. A path whose part
// is a plain file fails, with an error that names it.
TEST_F(TempTree, MakeDirectoriesMakesTheParentsAndNamesWhatFailed) {
  std::string error;
  EXPECT_TRUE(launch::MakeDirectories(Path("a/b/c"), &error)) << error;
  EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
  EXPECT_TRUE(launch::MakeDirectories(Path("a/b/c"), &error)) << "again";
  File("blocked");
  EXPECT_FALSE(launch::MakeDirectories(Path("blocked/d"), &error));
  EXPECT_NE(error.find("blocked"), std::string::npos) << error;
}

// Lines may end in CRLF, keys may come in any order with spaces around =, and # lines and blank
// lines are skipped. Fullscreen accepts only 0 or 1. Width 99 and height 16385 fail, as do empty,
// trailing-letter, negative and overlong numbers, unknown keys, an unknown section and a line
// without =.
TEST(WindowSettingsFile, GoodFilesAndDamagedOnes) {
  using kit::WindowSettings;
  struct Case {
    const char* text;
    bool ok;
    WindowSettings want;  // when ok
  };
  const Case cases[] = {
      {"[window]\nfullscreen=1\nwidth=1708\nheight=960\n", true, {true, 1708, 960}},
      {"# kept by the game\n\n[window]\r\nheight = 600\r\nwidth=800\r\n", true, {false, 800, 600}},
      {"", true, {}},
      {"fullscreen=0", true, {}},
      {"[window]\nfullscreen=2\n", false, {}},
      {"[window]\nwidth=99\n", false, {}},
      {"[window]\nheight=16385\n", false, {}},
      {"[window]\nwidth=\n", false, {}},
      {"[window]\nwidth=12abc\n", false, {}},
      {"[window]\nwidth=-854\n", false, {}},
      {"[window]\nwidth=99999999999999999999\n", false, {}},
      {"[window]\nzoom=2\n", false, {}},
      {"[sound]\n", false, {}},
      {"[window]\nfullscreen\n", false, {}},
      {"\x89PNG\r\n\x1a\n\x00\x00", false, {}},
  };
  for (const Case& c : cases) {
    // Starting from {true, 1, 1} shows a good parse sets every field: an empty file gives the
    // defaults, not what was there before.
    WindowSettings got{true, 1, 1};
    std::string why;
    EXPECT_EQ(kit::ParseWindowSettings(c.text, &got, &why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.want) << c.text;
    } else {
      // Only the word "line" is checked, so the rest of the reason may be worded freely.
      EXPECT_NE(why.find("line "), std::string::npos) << c.text << " -> " << why;
    }
  }
  const WindowSettings s{true, 1281, 721};
  WindowSettings back;
  std::string why;
  // Formatting then parsing gives back the same settings, here with the odd sizes 1281 by 721.
  ASSERT_TRUE(kit::ParseWindowSettings(kit::FormatWindowSettings(s), &back, &why)) << why;
  EXPECT_EQ(back, s);
}

// A missing file loads as the defaults. A save creates the missing config folders and leaves no
// .tmp file behind. A damaged file loads as the defaults, with a stderr line naming the file and
// the bad key. A save under a plain file fails and names it on stderr.
TEST_F(TempTree, WindowSettingsAreWrittenIntoNewFoldersAndADamagedFileIsIgnoredAloud) {
  const std::string file = Path("config/orbelle/window.ini");
  EXPECT_EQ(kit::LoadWindowSettings(file), kit::WindowSettings{}) << "missing: the defaults";
  ASSERT_TRUE(kit::SaveWindowSettings(file, {true, 1708, 960}));
  EXPECT_EQ(kit::LoadWindowSettings(file), (kit::WindowSettings{true, 1708, 960}));
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  File("config/orbelle/window.ini", "[window]\nwidth=lots\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(kit::LoadWindowSettings(file), kit::WindowSettings{});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(file), std::string::npos) << said;
  EXPECT_NE(said.find("width"), std::string::npos) << said;

  File("blocked");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(kit::SaveWindowSettings(Path("blocked/window.ini"), {}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("blocked"), std::string::npos);
}

// Whatever lies under window.ini's name, the game starts at once on the
// defaults, in bounded memory, and says so in a line of bounded length.
TEST_F(TempTree, AWindowSettingsFileThatIsNoFileIsIgnoredAtOnce) {
  // Five names: a fifo, a link to /dev/zero, a link to a good settings file, a 10 MiB value
  // (10<<20 = 10485760 bytes), and a 5000-byte line of #. Each must load as the defaults, set
  // damaged, and be reported in under 400 bytes that name the file. link.ini is refused even
  // though what it points at would parse.
  Dir("c");
  File("c/victim", "[window]\nwidth=1000\n");
  ASSERT_EQ(mkfifo(Path("c/pipe.ini").c_str(), 0600), 0);  // once blocked the start in open()
  ASSERT_EQ(symlink("/dev/zero", Path("c/zero.ini").c_str()), 0);  // once read until memory ran out
  ASSERT_EQ(symlink("victim", Path("c/link.ini").c_str()), 0);
  File("c/long.ini", "[window]\nwidth=" + std::string(10 << 20, '7') + "\n");  // once echoed whole
  File("c/padded.ini", "[window]\n" + std::string(5000, '#') + "\n");
  for (const char* name : {"pipe.ini", "zero.ini", "link.ini", "long.ini", "padded.ini"}) {
    SCOPED_TRACE(name);
    bool damaged = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(kit::LoadWindowSettings(Path(std::string("c/") + name), &damaged), kit::WindowSettings{});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(damaged);
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_LT(said.size(), 400u);
  }
}

// A bad value is quoted, cut short: a line on stderr, not the file.
TEST(WindowSettingsFile, ABadValueIsQuotedShortened) {
  // Only the start of a 4000-byte value is quoted, with its length given as "4000 bytes", and the
  // reason stays under 120 bytes. A 3000-byte key keeps the reason under 120 bytes too.
  kit::WindowSettings s;
  std::string why;
  ASSERT_FALSE(kit::ParseWindowSettings("[window]\nheight=" + std::string(4000, 'x') + "\n", &s, &why));
  EXPECT_NE(why.find("\"xxxxxxxxxx"), std::string::npos) << why;
  EXPECT_NE(why.find("4000 bytes"), std::string::npos) << why;
  EXPECT_LT(why.size(), 120u) << why;
  ASSERT_FALSE(kit::ParseWindowSettings("[window]\n" + std::string(3000, 'k') + "=1\n", &s, &why));
  EXPECT_LT(why.size(), 120u) << why;
}

// Written as the save is: a link under the name or under the old temporary
// name is replaced or passed over, never written through.
TEST_F(TempTree, WindowSettingsAreNeverWrittenThroughALink) {
  // First a link sits under the .tmp name: the save still succeeds and the settings read back.
  // Then the file itself becomes a link to victim: the save leaves a regular file there, and
  // victim still holds "keep". Last, no temporary named window.ini.tmp- with a suffix remains in
  // the folder.
  const std::string file = Path("c/window.ini");
  File("c/victim", "keep");
  ASSERT_EQ(symlink("victim", (file + ".tmp").c_str()), 0);
  ASSERT_TRUE(kit::SaveWindowSettings(file, {false, 1000, 600}));
  EXPECT_EQ(kit::LoadWindowSettings(file), (kit::WindowSettings{false, 1000, 600}));
  fs::remove(file);
  ASSERT_EQ(symlink("victim", file.c_str()), 0);
  ASSERT_TRUE(kit::SaveWindowSettings(file, {true, 900, 500}));
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(kit::LoadWindowSettings(file), (kit::WindowSettings{true, 900, 500}));
  std::ifstream victim(Path("c/victim"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
  for (const auto& entry : fs::directory_iterator(Path("c")))
    EXPECT_EQ(entry.path().filename().string().find("window.ini.tmp-"), std::string::npos) << entry.path();
}

// The window never opens larger than the display it opens on.
TEST(WindowSettingsFile, SizesAreFittedToTheDisplay) {
  // Each side is fitted on its own: 2000 by 500 on a 1280 by 720 display becomes 1280 by 500. A
  // display smaller than the window, even 80 by 60, still gives the display's size. A zero or
  // negative display size leaves the kept size as it is. The fullscreen flag passes through
  // unchanged.
  struct Case {
    kit::WindowSettings kept;
    int displayWidth, displayHeight;
    kit::WindowSettings want;
  };
  const Case cases[] = {
      {{false, 16384, 16384}, 1920, 1080, {false, 1920, 1080}},
      {{true, 1708, 960}, 1920, 1080, {true, 1708, 960}},
      {{false, 2000, 500}, 1280, 720, {false, 1280, 500}},
      {{false, 854, 480}, 640, 360, {false, 640, 360}},
      {{false, 854, 480}, 80, 60, {false, 80, 60}},  // a display smaller than any window
      {{false, 3000, 3000}, 0, -1, {false, 3000, 3000}},  // no display size known
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::FitToDisplay(c.kept, c.displayWidth, c.displayHeight), c.want)
        << c.kept.width << "x" << c.kept.height << " on " << c.displayWidth << "x" << c.displayHeight;
  }
}

}  // namespace

namespace {

// The SDL window (dummy video driver) started with the player's choices and
// ended again: what the settings file holds afterwards.
TEST_F(TempTree, TheWindowKeepsThePlayersChoicesBetweenRuns) {
  // A fullscreen of -1 and a scale of 0 mean nothing was chosen on the command line. Scaled sizes
  // are multiples of 854 by 480: scale 2 gives 1708 by 960 and scale 3 gives 2562 by 1440. A
  // damaged file is rewritten at 854 by 480.
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    int fullscreen, scale;
    const char* after;   // nullptr: still no file
    bool complains;
  };
  const Case cases[] = {
      {"nothing chosen, nothing written", nullptr, -1, 0, nullptr, false},
      {"--scale 2", nullptr, -1, 2, "[window]\nfullscreen=0\nwidth=1708\nheight=960\n", false},
      {"kept as it was", "[window]\nfullscreen=0\nwidth=1000\nheight=700\n", -1, 0,
       "[window]\nfullscreen=0\nwidth=1000\nheight=700\n", false},
      {"--window over a full-screen file", "[window]\nfullscreen=1\nwidth=1000\nheight=700\n", 0, 0,
       "[window]\nfullscreen=0\nwidth=1000\nheight=700\n", false},
      {"--fullscreen keeps the window's size for later", "[window]\nwidth=1000\nheight=700\n", 1, 0,
       "[window]\nfullscreen=1\nwidth=1000\nheight=700\n", false},
      {"--scale leaves full screen for a window of its size", "[window]\nfullscreen=1\n", -1, 3,
       "[window]\nfullscreen=0\nwidth=2562\nheight=1440\n", false},
      {"--scale with --fullscreen: the size is for later", nullptr, 1, 2,
       "[window]\nfullscreen=1\nwidth=1708\nheight=960\n", false},
      {"a damaged file is written anew", "[window]\nwidth=wide\n", -1, 0,
       "[window]\nfullscreen=0\nwidth=854\nheight=480\n", true},
      // (once a 16384 by 16384 window, 2.3 GB, on any screen)
      {"a kept size larger than the display is fitted to it (the test display is 1024 by 768)",
       "[window]\nwidth=16384\nheight=16384\n", -1, 0, "[window]\nfullscreen=0\nwidth=1024\nheight=768\n", false},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, numbered by its index in cases (&c - cases), so no file
    // carries over from an earlier case.
    const std::string file = Path(std::string("config-") + std::to_string(&c - cases) + "/orbelle/window.ini");
    // File takes a path under root_, so the root and its separator are cut off the front.
    if (c.before) File(file.substr(root_.string().size() + 1), c.before);
    headless::Reset();
    // With the headless device off, KitInit opens the window through SDL.
    kit::UseHeadlessDevice(false);
    kit::PlayerWindow& player = kit::State().playerWindow;
    player.settingsFile = file;
    player.fullscreen = c.fullscreen;
    player.scale = c.scale;
    SetWindowTitle("Orbelle settings test");
    testing::internal::CaptureStderr();
    // The file is read back only after KitEnd, with one flip between init and end.
    ASSERT_EQ(KitInit(), 0) << c.name;
    FlipScreen();
    KitEnd();
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the damaged-file case may print "damaged window settings".
    EXPECT_EQ(said.find("damaged window settings") != std::string::npos, c.complains) << c.name << ": " << said;
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.after) {
      EXPECT_EQ(text, c.after) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(file)) << c.name;
    }
  }
  // Restores the headless state and device for the tests that follow.
  headless::Reset();
  kit::UseHeadlessDevice(true);
}

}  // namespace

// The game binary: its command line, where its data and saves are, then
// GameMain.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/startup.h"
#include "platform/data_check.h"
#include "platform/launch.h"

int main(int argc, char** argv) {
  launch::KeepStandardFiles();
  launch::Options options;
  std::string error;
  if (!launch::ParseCommandLine(argc, argv, &options, &error)) {
    launch::Tell("orbelle: " + error + "\nTry 'orbelle --help' for the options.\n", true);
    return 2;
  }
  if (options.help) {
    launch::Tell(launch::HelpText(), false);
    return 0;
  }
  if (options.version) {
    launch::Tell(std::string("orbelle ") + ORBELLE_VERSION + "\n", false);
    return 0;
  }
  const launch::Places places = launch::FindPlaces(options, launch::Environment::Current());
  if (!places.found) {
    // Nothing is written: no save folder, no settings.
    const std::string message = launch::NoDataMessage(places);
    std::fprintf(stderr, "orbelle: %s\n", message.c_str());
    launch::ShowMessage(message);
    return 2;
  }
  if (!launch::Apply(places, options, &error)) {
    std::fprintf(stderr, "orbelle: %s\n", error.c_str());
    launch::ShowMessage("Orbelle cannot keep its save file: " + error);
    return 1;
  }
  // A data set that is missing or damaged where the first screens need it,
  // or no face for the texts, is named now rather than shown as a black or
  // text-less window.
  std::vector<std::string> warnings;
  const bool playable = data_check::CheckStart(places.dataRoot, ORBELLE_ARCHIVE_KEY, StartFiles(), &error, &warnings);
  for (const std::string& line : warnings) std::fprintf(stderr, "orbelle: %s\n", line.c_str());
  if (!playable) {
    std::fprintf(stderr, "orbelle: %s\n", error.c_str());
    launch::ShowMessage(error);
    return 2;
  }
  const int claimed = launch::ClaimSaveFolder(places, &error);
  if (claimed != 0) {
    // Another copy plays on this save folder: nothing is written here.
    std::fprintf(stderr, "orbelle: %s\n", error.c_str());
    launch::ShowMessage(claimed == launch::kExitFolderTaken ? error : "Orbelle cannot keep its save file: " + error);
    return claimed;
  }
  launch::CatchEndSignals();
  return GameMain() == -1 ? 1 : 0;
}

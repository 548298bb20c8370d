// The game binary: its command line, where its data and saves are, then
// GameMain.
#include <cstdio>
#include <string>

#include "app/game_main.h"
#include "platform/launch.h"

int main(int argc, char** argv) {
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

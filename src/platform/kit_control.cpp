/*
 * Setters into the shared kit state that KitInit reads: the device choice, the data root (passed
 * on to the archive layer at once), the headless clock's start and the kept-file paths.
 */
#include "platform/kit_control.h"

#include "platform/archive/archive.h"
#include "platform/base/state.h"
#include "platform/kit.h"

namespace kit {

void UseHeadlessDevice(bool on) { State().headless = on; }

void SetDataRoot(const char* directory) {
  State().dataRoot = directory ? directory : "";
  ArchiveSetRoot(State().dataRoot.c_str());
}

void SetStartTime(const KitDateTime& start) { State().headlessStart = start; }

void KeepPlayerFiles(const std::string& directory) {
  KeptFiles& kept = State().kept;
  kept = KeptFiles{};
  if (directory.empty()) return;
  kept.path[KEPT_PREFERENCES] = directory + "/settings.ini";
  kept.path[KEPT_READ_LINES] = directory + "/read-lines.txt";
}

}  // namespace kit

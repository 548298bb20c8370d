#include "platform/kit_control.h"

#include "platform/archive/archive.h"
#include "platform/base/state.h"
#include "platform/kit.h"

namespace headless {

void Select(bool on) { kit::State().headless = on; }

void SetDataRoot(const char* directory) {
  kit::State().dataRoot = directory ? directory : "";
  ArchiveSetRoot(kit::State().dataRoot.c_str());
}

void SetStartTime(const KitDateTime& start) { kit::State().headlessStart = start; }

void KeepPlayerFiles(const std::string& directory) {
  kit::KeptFiles& kept = kit::State().kept;
  kept = kit::KeptFiles{};
  if (directory.empty()) return;
  kept.path[KEPT_PREFERENCES] = directory + "/settings.ini";
  kept.path[KEPT_READ_LINES] = directory + "/read-lines.txt";
}

}  // namespace headless

/*
 * Fills the mixer table from the linked Mix_ functions in browser and Windows builds; elsewhere it
 * hands LoadLibraryFunctions a name-and-slot table built for kMixerLibrary.
 */
#include "platform/device/mixer_library.h"

#include <iterator>

#include "platform/loaded_library.h"

namespace kit {

bool LoadMixer(MixerFunctions* mixer, std::string* why) {
#if defined(__EMSCRIPTEN__) || defined(_WIN32)
  (void)why;
#define ORBELLE_MIXER_LINKED(name) mixer->name = &Mix_##name;
  ORBELLE_MIXER_FUNCTIONS(ORBELLE_MIXER_LINKED)
#undef ORBELLE_MIXER_LINKED
  return true;
#else
#define ORBELLE_MIXER_ENTRY(name) {"Mix_" #name, FunctionSlot(mixer->name)},
  // Each entry pairs "Mix_" plus the slot's name with its slot, so the table always has one entry
  // per MixerFunctions member.
  const LibraryFunction table[] = {ORBELLE_MIXER_FUNCTIONS(ORBELLE_MIXER_ENTRY)};
#undef ORBELLE_MIXER_ENTRY
  return LoadLibraryFunctions(kMixerLibrary, table, std::size(table), why);
#endif
}

}  // namespace kit

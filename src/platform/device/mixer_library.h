// The SDL_mixer functions the SDL device plays sound with, in a table.
// Natively the library is opened when the device opens (on a thread, while
// the window is made), so the programs that never open a sound device, and
// the game until then, do not load it and its decoders' libraries. The
// browser build links it and fills the table directly.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace kit {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

#define ORBELLE_MIXER_FUNCTIONS(X)                                                                      \
  X(OpenAudio) X(CloseAudio) X(Init) X(Quit) X(AllocateChannels) X(LoadWAV_RW) X(FreeChunk) X(VolumeChunk) \
  X(PlayChannel) X(Playing) X(HaltChannel) X(LoadMUS_RW) X(FreeMusic) X(PlayMusic) X(HaltMusic) X(VolumeMusic)

// mixer.OpenAudio is Mix_OpenAudio, and so on.
struct MixerFunctions {
#define ORBELLE_MIXER_SLOT(name) decltype(&Mix_##name) name = nullptr;
  ORBELLE_MIXER_FUNCTIONS(ORBELLE_MIXER_SLOT)
#undef ORBELLE_MIXER_SLOT
};

// Fills the table (safe on any thread). False when the library or one of
// its functions is missing; `*why` then says what.
bool LoadMixer(MixerFunctions* mixer, std::string* why);

}  // namespace kit

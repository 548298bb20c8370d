// What the window's device (sdl.cpp) and the page's device in the browser
// (web.cpp) share: SDL's start, its events turned into the game's input
// (keys, mouse buttons, the wheel, pads, focus, the close button), the
// pause while the game is not the active window, message boxes, and the
// effects and music through SDL_mixer. Each device adds how the frame is
// shown and paced, where the pointer is, and full screen.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/device.h"

namespace kit {

class SdlDeviceBase : public Device {
 public:
  int Pump() override;
  void FrameStarted(int) override {}
  void LocalTime(KitDateTime* out) override;
  void ShowCursor(bool show) override;
  bool ShowMessage(const char* cp932, const std::string& utf8) override;
  void TitleChanged() override;

  int SoundCreate(const std::vector<uint8_t>& wav, int buffers, int frames) override;
  void SoundDestroy(int slot) override;
  void SoundPlay(int slot, bool loop) override;
  void SoundStop(int slot) override;
  bool SoundPlaying(int slot) override;
  void SoundVolume(int slot, int volume) override;
  bool MusicStart(std::vector<uint8_t>&& bytes, bool loop) override;
  void MusicStop() override;
  void MusicVolume(int volume) override;

 protected:
  // SDL's video, events and timer with the hints both devices want; false
  // (logged) when they do not start.
  bool StartSdl();
  // Once the window is open: no text input, the pads, the sound.
  void StartInputAndSound();
  // Stops the sound and lets the pads go.
  void StopInputAndSound();

  // Shows the frame (nullptr: the last one again, where the device keeps it).
  virtual void Show(const uint32_t* pixels) = 0;
  // The pointer's place in frame pixels into the input state.
  virtual void SyncPointer() = 0;
  // Alt+Enter.
  virtual void ToggleFullScreen() = 0;
  // A mouse motion event came.
  virtual void PointerMoved() {}

  SDL_Window* window_ = nullptr;
  const uint32_t* lastPixels_ = nullptr;

 private:
  // An effect keeps its WAV bytes until it is first played: only then are
  // they converted to the device's format (the 24 effects' conversion at
  // start-up took about 40 ms before the first frame in a window; one
  // conversion at a first play takes a millisecond or two of that frame).
  struct SoundSlot {
    bool used = false;
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> wav;  // not converted yet
    int volume = -1;           // set before the conversion, applied by it
    int firstChannel = -1, channels = 0;
    int nextChannel = 0;
  };

  bool Valid(int slot) const;
  Mix_Chunk* Converted(SoundSlot& s);
  void AddPad(int index);
  void RemovePad(SDL_JoystickID id);
  bool IsPad1(SDL_JoystickID id) const;
  void SyncPad();
  void Handle(const SDL_Event& e);

  bool cursorShown_ = true;
  std::vector<SDL_GameController*> pads_;
  bool audio_ = false;
  std::vector<SoundSlot> sounds_;
  int totalChannels_ = 0;
  Mix_Music* music_ = nullptr;
  std::vector<uint8_t> musicBytes_;
  int musicVolume_ = 255;
};

}  // namespace kit

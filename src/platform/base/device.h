// What a device supplies to the kit's core, one small interface per concern:
// the window that shows the frame, the events that feed the input state, the
// frame clock, and the audio. A device implements all four (the SDL device
// for the game, the headless one for tests and the headless runner); the
// core holds one pointer per concern and reaches the device only through
// them. All pixel data handed over is ARGB32, 854 x 480.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/kit_types.h"
#include "platform/base/state.h"

namespace kit {

// The window and the frame shown in it.
class Screen {
 public:
  virtual ~Screen() = default;
  // Shows the frame and paces to 60 frames per second.
  virtual void Present(const uint32_t* pixels) = 0;
  virtual void TitleChanged() {}
  // The frame at whole multiples of its size, or fitted; false where the
  // device does not scale the frame itself.
  virtual bool SetIntegerScaling(bool) { return false; }
  // False when no box could be shown.
  virtual bool ShowMessage(const char* cp932, const std::string& utf8) = 0;
};

// The events that reach the input state (platform/base/state.h), and the
// system pointer.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Pumps events into the input state; -1 when the system asks the program
  // to end. While the window is inactive and the game does not run inactive,
  // waits for activation.
  virtual int Pump() = 0;
  virtual void WarpMouse(int x, int y) = 0;
  virtual void ShowCursor(bool show) = 0;
};

// The frame clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // Called after the frame counter has advanced (script, simulated sound).
  virtual void FrameStarted(int frame) = 0;
  virtual void LocalTime(KitDateTime* out) = 0;
};

// Effects and music.
class Audio {
 public:
  virtual ~Audio() = default;
  // `frames` is the WAV's play length in frames (rounded up).
  virtual int SoundCreate(const std::vector<uint8_t>& wav, int buffers, int frames) = 0;
  virtual void SoundDestroy(int slot) = 0;
  virtual void SoundPlay(int slot, bool loop) = 0;
  virtual void SoundStop(int slot) = 0;
  virtual bool SoundPlaying(int slot) = 0;
  virtual void SoundVolume(int slot, int volume) = 0;  // 0..255
  virtual bool MusicStart(std::vector<uint8_t>&& bytes, bool loop) = 0;
  virtual void MusicStop() = 0;
  virtual void MusicVolume(int volume) = 0;  // 0..255
};

// A whole device: the four concerns and their life cycle (Config in
// platform/base/state.h).
class Device : public Screen, public EventSource, public Clock, public Audio {
 public:
  virtual bool Open(const Config& config) = 0;
  virtual void Close() = 0;
};


}  // namespace kit

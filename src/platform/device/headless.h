// The headless device: the kit without a window or an audio device, driven
// by a script of input events keyed by frame number. Used by the tests and by
// the headless runner.
//
// Usage (the set-up in platform/kit_control.h):
//   kit::UseHeadlessDevice(true);  // before KitInit
//   kit::SetDataRoot("/path/to/data");
//   kit::SetStartTime({2026, 1, 1, 12, 0, 0});
//   headless::Schedule(10, headless::KeyDown, KEY_Z);
//   KitInit(); ... FlipScreen() ... KitEnd();
//
// Frame numbers count FlipScreen calls since KitInit: frame 0 is drawn
// before the first flip. An event scheduled for frame F takes effect when
// frame F begins (right after the flip that ends frame F - 1; frame 0 events
// at KitInit) and again is looked at by every ProcessMessages.
// Same script, seed and date: same frames, bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/kit_types.h"
#include "platform/base/trace.h"

namespace headless {

using kit::TraceKind;

// ---- scripted input -----------------------------------------------------------
enum EventType {
  KeyDown,      // a = scan code (KitKey)
  KeyUp,        // a = scan code
  MouseMove,    // a = x, b = y (frame pixels; may lie outside the frame)
  MouseDown,    // a = 1 left, 2 right
  MouseUp,      // a = 1 left, 2 right
  PadDown,      // a = KitPadMask bits (directions or buttons)
  PadUp,        // a = KitPadMask bits
  FocusOn,      // the game window becomes the active one
  FocusOff,     // another window becomes the active one
  CloseButton,  // the window's close button
  Quit,         // the system asks the program to end
  MouseWheel,   // a = notches, up (away from the player) positive
};
struct Event {
  int frame;
  EventType type;
  int a = 0, b = 0;
};
void Schedule(int frame, EventType type, int a = 0, int b = 0);
void Schedule(const Event& event);
// Applies an event at once (as if it arrived now).
void Apply(EventType type, int a = 0, int b = 0);
int PadButtonMask(int button);  // 1..10 -> 16..8192
// Drops every scheduled event that has not yet taken effect.
void ClearSchedule();

// ---- observing --------------------------------------------------------------
// (The frame's pixels, the leak counts and the rest of what tests look at
// in the kit: platform/kit_probe.h.)
int FrameNumber();
// Called at the start of every frame (after the frame counter advanced and
// the frame's events were applied), also for frames spent waiting while the
// window is inactive. May throw to stop the game.
void SetFrameHook(std::function<void(int frame)> hook);

using TraceEntry = kit::TraceEntry;
const std::vector<TraceEntry>& Trace();
void ClearTrace();
void SetTraceHook(std::function<void(const TraceEntry&)> hook);

// Message boxes shown (UTF-8), in order.
std::vector<std::string> MessageBoxes();

// Whether the simulated music is running and its volume.
bool MusicPlaying();
int MusicVolume();

}  // namespace headless

namespace kit {

class Device;
Device* NewHeadlessDevice();
// The headless clock: the start time plus one second for every 60 frames.
void HeadlessLocalTime(KitDateTime* out);

}  // namespace kit

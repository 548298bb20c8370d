// The headless device: the kit without a window or an audio device, driven
// by a script of input events keyed by frame number. Used by the tests and by
// the headless runner.
//
// Usage:
//   headless::Select(true);                 // before KitInit
//   headless::SetDataRoot("/path/to/data");
//   headless::SetStartTime({2026, 1, 1, 12, 0, 0});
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

#include "platform/kit.h"
#include "platform/trace.h"

namespace headless {

using kit::TraceKind;

// Device for the next KitInit: true headless, false the SDL window (default).
void Select(bool headless);

// Directory the data paths are relative to (native path, UTF-8; "" = the
// working directory). Also the directory in which archives are looked for.
void SetDataRoot(const char* directory);

// Keeps the player's own files (settings.ini, read-lines.txt: see
// KitKeptFile) in `directory`, as the game does outside portable mode; ""
// (the default) keeps none.
void KeepPlayerFiles(const std::string& directory);

// The clock at KitInit; it advances exactly 1/60 s per FlipScreen.
void SetStartTime(const KitDateTime& start);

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
int FrameNumber();
// The back buffer, 854 x 480 ARGB32 (alpha always 255), row by row.
const uint32_t* FramePixels();
uint32_t Pixel(int x, int y);  // 0 outside the frame
std::vector<uint32_t> GrabFrame();
bool SaveFramePng(const char* fileName);  // native path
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

// Leak checks.
int LiveImages();
int LiveFonts();
int LiveSounds();
int OpenDataFiles();

// Decoding ahead: reads every file still to be read and waits until the
// worker has decoded every picture asked for (true when some are waiting to
// be taken); the pictures decoded on the
// game's thread since the kit started, and those LoadImage took decoded.
bool WaitDecodeAhead();
bool DecodingAheadNow();  // files to read or pictures to decode ahead
int PicturesDecoded();
int PicturesHandedOver();

// The font face is looked for again after the next KitInit, as at the
// program's start.
void ForgetFontFace();
// The face, and the whole face behind a cut one ("" for none), that the
// next KitInit draws texts with instead of the system's; face "" gives the
// system's back, as Reset does.
void UseFaces(const std::string& face, const std::string& whole);

// Whether the simulated music is running and its volume.
bool MusicPlaying();
int MusicVolume();
// The volume last given to effect `sound` (a kit handle), -1 for no such handle.
int SoundVolume(int sound);

// Everything back to the state before the first KitInit: ends the kit if
// running, forgets the schedule, the trace, the hooks, the start time, the
// data root, the faces given; keeps the device choice.
void Reset();

}  // namespace headless

// The state every part of the kit shares: the game's window settings, the
// device in use, the input state the devices feed, the frame counter and
// the kit's switches. Below everything else in the kit: the devices
// (platform/device) and the kit's core (platform) both reach it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/kit_types.h"
#include "platform/base/window_settings.h"

namespace kit {

class Device;
class Screen;
class EventSource;
class Clock;
class Audio;

// The window the game asks for (SetWindowed, SetWindowTitle, ...).
struct Config {
  int width = kFrameWidth, height = kFrameHeight;
  bool windowed = true;
  std::string title;  // UTF-8
  bool runWhileInactive = true;
  bool closeButtonEnabled = true;
};

// Held input as the devices report it. A key, button or pad bit that went
// down at any moment since the last FlipScreen is also latched, so a press
// and release between two frames still reads as held for one frame.
struct InputState {
  uint8_t keyHeld[256] = {};
  uint8_t keyLatch[256] = {};
  // Keys latched in the frame just presented. Checks made after FlipScreen
  // (the quit check for Esc) still see them until the next ProcessMessages,
  // so a tap that the pump delivered within one frame is not lost there.
  uint8_t keyLatchPresented[256] = {};
  int mouseX = 0, mouseY = 0;
  int mouseHeld = 0, mouseLatch = 0;  // 1 left, 2 right
  int wheel = 0;                      // notches since the game last took them, up positive
  int padHeld = 0, padLatch = 0;      // pad 1, KitPadMask bits
  bool active = true;
  // Counts the times the window stopped being the active one, so a pause
  // spent waiting inside the pump is still seen by the input samplers.
  unsigned focusLosses = 0;
  bool closeRequest = false;
  bool quitRequest = false;
};

// The player's own choices for the window, from the game binary's command
// line; the SDL device applies them over the game's Config. Outside portable
// mode the settings file keeps the choices made while playing.
struct PlayerWindow {
  std::string settingsFile;  // window.ini; "" keeps nothing
  int fullscreen = -1;       // 1 full screen, 0 window, -1 not given
  int scale = 0;             // window of scale x 854 x 480, 0 not given
  // The settings file as KitInit read it (before the SDL device opens), and
  // whether it was damaged; what the device leaves to be written when it
  // closes (the player changed the window, or the file was damaged), written
  // by KitEnd.
  WindowSettings kept;
  bool keptDamaged = false;
  std::optional<WindowSettings> toKeep;
};

// Where the player's own files are kept (KitKeptFile order); "" keeps
// nothing. Set by the game binary's start outside portable mode.
struct KeptFiles {
  std::string path[2];
};

constexpr KitDateTime kHeadlessStart{2026, 1, 1, 12, 0, 0};

struct Core {
  Config config;
  PlayerWindow playerWindow;
  KeptFiles kept;
  bool integerScaling = false;
  Device* device = nullptr;  // owns the four below
  Screen* screen = nullptr;
  EventSource* events = nullptr;
  Clock* clock = nullptr;
  Audio* audio = nullptr;
  bool running = false;
  bool headless = false;  // device chosen for the next KitInit
  KitDateTime headlessStart = kHeadlessStart;  // the headless clock at KitInit
  InputState input;
  int frame = 0;
  std::string dataRoot;  // native, UTF-8; "" = the working directory
  bool logEnabled = true;
  bool traceMuted = false;  // reads ahead of time leave no trace
  uint64_t openLimit = UINT64_MAX;  // the largest archive entry the next open decodes
  // The kit's own work once a frame has been shown (reading ahead); set by
  // KitInit.
  void (*afterFrame)() = nullptr;
};
Core& State();

// What the devices report, into the input state.
void InputKey(int code, bool down);
void InputMouseButton(int mask, bool down);
void InputWheel(int notches);
void InputPad(int mask, bool down);
void InputFocus(bool active);
void ClearInputLatches();

std::function<void(int)>& FrameHook();  // called as each frame starts
// The frame counter moves on (FlipScreen, and the frames a device spends
// waiting while the window is inactive): the latches cleared, the clock
// and the frame hook told, then the kit's afterFrame work.
void FrameAdvanced();

// The system asked the program to end (SIGTERM, SIGINT): NoteEndSignal is
// safe inside a signal handler; EndSignalled reads it.
void NoteEndSignal();
bool EndSignalled();

}  // namespace kit

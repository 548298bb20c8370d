/*
 * Holds the one shared Core, made on the first call to State, and the calls that change its input
 * state and frame counter. The devices call the Input functions as events arrive. At each frame,
 * FrameAdvanced moves the key latches to keyLatchPresented and clears them, then advances the
 * counter and tells the clock, the hook and afterFrame. The end flag sits outside Core so that a
 * signal handler can write it.
 */
#include "platform/base/state.h"

#include <csignal>
#include <cstring>

#include "platform/base/device.h"

namespace kit {

Core& State() {
  static Core core;
  return core;
}

// ---- input state ------------------------------------------------------------------

void InputKey(int code, bool down) {
  // Codes outside 0 to 255 are dropped, so the 256-entry arrays are never indexed past their ends.
  if (code < 0 || code > 255) return;
  InputState& in = State().input;
  in.keyHeld[code] = down ? 1 : 0;
  // A release leaves the latch set, so a press and release between two frames still reads as held
  // for one frame.
  if (down) in.keyLatch[code] = 1;
}

namespace {
// Buttons `mask` of a bit set go down (held, and latched until the next
// frame reads them) or up (no longer held; the latch stays).
void SetButtons(int& held, int& latch, int mask, bool down) {
  if (down) {
    held |= mask;
    latch |= mask;
  } else {
    held &= ~mask;
  }
}
}  // namespace

void InputWheel(int notches) { State().input.wheel += notches; }

void InputMouseButton(int mask, bool down) {
  InputState& in = State().input;
  SetButtons(in.mouseHeld, in.mouseLatch, mask, down);
}

void InputPad(int mask, bool down) {
  InputState& in = State().input;
  SetButtons(in.padHeld, in.padLatch, mask, down);
}

void InputFocus(bool active) {
  InputState& in = State().input;
  // Only a change from active to inactive is counted, so repeated reports of inactivity add
  // nothing.
  if (in.active && !active) ++in.focusLosses;
  in.active = active;
}

void ClearInputLatches() {
  InputState& in = State().input;
  std::memcpy(in.keyLatchPresented, in.keyLatch, sizeof in.keyLatch);
  std::memset(in.keyLatch, 0, sizeof in.keyLatch);
  in.mouseLatch = 0;
  in.padLatch = 0;
}

// ---- the frame counter --------------------------------------------------------------

std::function<void(int)>& FrameHook() {
  static std::function<void(int)> hook;
  return hook;
}

void FrameAdvanced() {
  Core& s = State();
  // The latches are cleared first, so any input reported during the clock, the hook or afterFrame
  // counts for the next frame.
  ClearInputLatches();
  ++s.frame;
  if (s.clock) s.clock->FrameStarted(s.frame);
  if (FrameHook()) FrameHook()(s.frame);
  if (s.afterFrame) s.afterFrame();
}

// ---- the end signal -----------------------------------------------------------------

namespace {
// A volatile std::sig_atomic_t is the kind of object a signal handler may write.
volatile std::sig_atomic_t endSignalled = 0;
}  // namespace

void NoteEndSignal() { endSignalled = 1; }
bool EndSignalled() { return endSignalled != 0; }

}  // namespace kit

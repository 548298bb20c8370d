#include "ui/input.h"

#include "platform/kit.h"
#include "save/save_data.h"

InputRecord Input;

namespace {

// Held states of the previous sample, from which the edges are made.
struct SamplerState {
  int32_t leftHeld, rightHeld;  // mouse buttons
  int32_t keyHeld[8];           // up, down, left, right, decide, cancel, special, start
  int32_t toggleHeld, backlogHeld;  // Tab, Page Up / pad button 5
  // The window's focus-loss count each sampler saw last.
  unsigned mouseFocusLosses, keyFocusLosses;
};
SamplerState previous;

// The game waits inside ProcessMessages while another window is active, so
// the samplers run no frame in that time. A pause since the last sample counts
// as one inactive sample: what was held before it gives no release and no
// press, and a key still held afterwards gives a fresh press.
bool PausedSinceLastSample(unsigned& seen) {
  const unsigned losses = WindowFocusLosses();
  if (losses == seen) return false;
  seen = losses;
  return true;
}

// A pad button the player bound to one of the four actions serves only that.
bool FreePadButton(int pad, int32_t mask) {
  for (int32_t binding : SaveData.keyBinding)
    if (binding == mask) return false;
  return (pad & mask) != 0;
}

void SampleTextKeys(int pad) {
  const bool active = IsGameWindowActive();
  const int32_t skip = IsKeyDown(KEY_LCONTROL) || IsKeyDown(KEY_RCONTROL) || FreePadButton(pad, kSkipPadMask);
  const int32_t toggle = IsKeyDown(KEY_TAB) ? 1 : 0;
  const int32_t backlog = IsKeyDown(KEY_PAGEUP) || FreePadButton(pad, kBacklogPadMask);
  Input.skipHeld = active && skip;
  Input.skipTogglePressed = active && toggle && !previous.toggleHeld;
  Input.backlogPressed = active && backlog && !previous.backlogHeld;
  previous.toggleHeld = active && toggle;
  previous.backlogHeld = active && backlog;
}

}  // namespace

void SampleMouse() {
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  if (PausedSinceLastSample(previous.mouseFocusLosses)) previous.leftHeld = previous.rightHeld = 0;
  Input.mouseX = x;
  Input.mouseY = y;
  const int buttons = ReadMouseButtons();
  const int32_t left = (buttons & 1) ? 1 : 0;
  const int32_t right = (buttons & 2) ? 1 : 0;
  Input.mouseLeftClick = previous.leftHeld && !left;
  Input.mouseRightClick = previous.rightHeld && !right;
  Input.wheel = TakeMouseWheel();
  previous.leftHeld = left;
  previous.rightHeld = right;
  if (!IsGameWindowActive()) {
    previous.leftHeld = previous.rightHeld = 0;
    Input.mouseLeftClick = Input.mouseRightClick = 0;
    Input.wheel = 0;
  }
}

void SampleKeys() {
  if (PausedSinceLastSample(previous.keyFocusLosses)) {
    for (int32_t& h : previous.keyHeld) h = 0;
    previous.toggleHeld = previous.backlogHeld = 0;
  }
  const int directions = ReadPad(PAD_INPUT_KEY_PAD1);
  const int pad = ReadPad(PAD_INPUT_1);
  static const int kKeys[4] = {KEY_Z, KEY_X, KEY_C, KEY_RETURN};
  int32_t held[8];
  held[0] = (directions & PAD_UP) ? 1 : 0;
  held[1] = (directions & PAD_DOWN) ? 1 : 0;
  held[2] = (directions & PAD_LEFT) ? 1 : 0;
  held[3] = (directions & PAD_RIGHT) ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    held[4 + i] = ((pad & SaveData.keyBinding[i]) != 0 || IsKeyDown(kKeys[i])) ? 1 : 0;
  }
  if (!IsGameWindowActive()) {
    for (int32_t& h : held) h = 0;
  }
  int32_t pressed[8];
  for (int i = 0; i < 8; ++i) {
    pressed[i] = !previous.keyHeld[i] && held[i];
    previous.keyHeld[i] = held[i];
  }
  Input.upHeld = held[0];
  Input.downHeld = held[1];
  Input.leftHeld = held[2];
  Input.rightHeld = held[3];
  Input.upPressed = pressed[0];
  Input.downPressed = pressed[1];
  Input.leftPressed = pressed[2];
  Input.rightPressed = pressed[3];
  Input.decidePressed = pressed[4];
  Input.cancelPressed = pressed[5];
  Input.specialPressed = pressed[6];
  Input.startPressed = pressed[7];
  SampleTextKeys(pad);
}

void ResetInput() {
  Input = InputRecord{};
  previous = SamplerState{};
}

bool TakeCancel() {
  if (!Input.mouseRightClick && !Input.cancelPressed) return false;
  Input.mouseRightClick = 0;
  Input.cancelPressed = 0;
  return true;
}

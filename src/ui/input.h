// The input record: pointer, buttons and keys, sampled once per frame.
//
// The frame cycle (ui/frame.h) calls SampleMouse() and SampleKeys() once per
// frame, before the scene runs. Flags are int32, 0 = false.
//
// Consumption rule: whoever acts on a click or press edge clears that flag at
// once (Input.decidePressed = 0), so that one press triggers one action even
// when several widgets look at it in the same frame. Flags nobody consumes are
// overwritten by the next sample. There is no key repeat: holding a key gives
// one press edge.
#pragma once

#include <cstdint>

struct InputRecord {
  int32_t mouseX, mouseY;    // pointer in frame pixels
  int32_t mouseLeftClick;    // left button released in this sample
  int32_t mouseRightClick;   // right button released in this sample
  int32_t upHeld, downHeld, leftHeld, rightHeld;              // arrows or pad 1
  int32_t upPressed, downPressed, leftPressed, rightPressed;  // went down now
  int32_t decidePressed;   // Z or keyBinding[0]
  int32_t cancelPressed;   // X or keyBinding[1]
  int32_t specialPressed;  // C or keyBinding[2]
  int32_t startPressed;    // Return or keyBinding[3]
  // Story text comforts (events and hub talks); the pad's shoulder buttons
  // serve them while no action is bound to them.
  int32_t wheel;           // wheel notches in this sample, up (away) positive
  int32_t skipHeld;        // Ctrl or pad button 6 (right shoulder) held
  int32_t skipTogglePressed;  // Tab went down: the skip mode on or off
  int32_t backlogPressed;  // Page Up or pad button 5 (left shoulder) went down
};

// The pad buttons of skipping and of the backlog (when no action holds them).
constexpr int32_t kSkipPadMask = 512;     // button 6
constexpr int32_t kBacklogPadMask = 256;  // button 5

// The one input record of the game.
extern InputRecord Input;

// Pointer position and click edges. While the game window is not active the
// position is still updated but both buttons read as released.
void SampleMouse();
// Directions and the four bound keys (keyboard or the pad buttons of
// SaveData.keyBinding). While the game window is not active everything reads
// as released, so a key still held on return gives a fresh press.
void SampleKeys();

// Forgets every held state and edge (tests and start-up).
void ResetInput();

// True when the right button or the cancel key was pressed this frame; takes
// both, so nothing later in the frame answers the same press.
bool TakeCancel();

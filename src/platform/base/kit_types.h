// The kit's plain values that the game (through platform/kit.h) and the
// kit's lowest layers, the devices among them, share.
#pragma once

#include <cstdint>

// The back buffer every frame is drawn into, in pixels.
constexpr int32_t kFrameWidth = 854;
constexpr int32_t kFrameHeight = 480;

// Scan codes of the keys the game reads (IsKeyDown).
enum KitKey : int {
  KEY_ESCAPE = 1,
  KEY_TAB = 15,
  KEY_RETURN = 28,
  KEY_LCONTROL = 29,
  KEY_Z = 44,
  KEY_X = 45,
  KEY_C = 46,
  KEY_RCONTROL = 157,
  KEY_UP = 200,
  KEY_PAGEUP = 201,
  KEY_LEFT = 203,
  KEY_RIGHT = 205,
  KEY_DOWN = 208,
};
enum KitPadMask : int {
  PAD_DOWN = 1,
  PAD_LEFT = 2,
  PAD_RIGHT = 4,
  PAD_UP = 8,
  PAD_BUTTON_1 = 16,  // button n is bit 3 + n: 16, 32, ..., 8192 (button 10)
};

// A moment of the local clock (GetLocalDateTime).
struct KitDateTime {
  int year, month, day, hour, minute, second;
};

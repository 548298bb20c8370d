// The kit's start-up and end, its frame, input, clock, chance and operating
// system calls (kit_core.cpp; declared for the game in platform/kit.h),
// over the shared state of platform/base/state.h. The core reaches the
// outside world through the device interfaces of platform/base/device.h and
// the few system calls of platform/base/system.h.
//
// The core (pictures, text, data files, random numbers, the clock, input
// state) is the same with or without a screen; a device supplies the window,
// the event pump, audio and message boxes. Two devices exist: the SDL one and
// the headless one used by tests and the headless runner.
#pragma once

#include <string>

namespace kit {

// The "Error" message box (on the window when the kit runs); false when no
// box could be shown (headless, no display).
bool ShowBox(const char* cp932, const std::string& utf8);

}  // namespace kit

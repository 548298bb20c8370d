// Shared libraries opened while the game runs rather than by the program
// loader: a library a program may never need (sound for the runner, which
// has no sound device) then costs nothing at start-up, and one needed later
// can be opened on a thread while the start-up goes on.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

// A function to look up and where its address goes: a function pointer of
// the function's own type, seen as a data pointer as dlsym returns it.
struct LibraryFunction {
  const char* name;
  void** slot;
};

// The slot of a function pointer of any type.
template <typename F>
void** FunctionSlot(F*& pointer) {
  return reinterpret_cast<void**>(&pointer);
}

// Opens `soname` (it stays open for the rest of the process; opening it
// again costs next to nothing) and fills every slot. When the library or
// any of the functions is missing, every slot is left null, nothing stays
// open, and `*why` says what was missing.
bool LoadLibraryFunctions(const char* soname, const LibraryFunction* functions, size_t count, std::string* why);

// From now on LoadLibraryFunctions opens `standIn` where it is asked for
// `soname` (standIn "" forgets the stand-in): for tests of the game where a
// library is missing or lacks a function.
void SetLibraryStandIn(const std::string& soname, const std::string& standIn);

}  // namespace kit

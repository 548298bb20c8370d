// The lines the player has read, for the whole installation and across save
// slots: the skip key passes only these (unless the player allows unread
// text too). A line is the text a story event or a hub talk shows up to a
// wait for the player (or up to its end), known by the player that shows it,
// the number of its text and a hash of its bytes: a line whose words change
// in a new data set counts as unread again.
//
// The set is kept in the kit's read-lines file beside the save, never in
// SAVE.SYS:
//   orbelle read lines 1
//   E 12 9f3a12bc      (E story event, T hub talk; number; hash in hex)
#pragma once

#include <cstddef>
#include <cstdint>

enum class LineSource : int32_t { Event = 0, Talk = 1 };

// The hash of a line's bytes (FNV-1a, 32 bits).
uint32_t LineHash(const uint8_t* bytes, size_t length);
bool IsLineRead(LineSource source, int32_t number, uint32_t hash);
void MarkLineRead(LineSource source, int32_t number, uint32_t hash);
size_t ReadLineCount();

// Reads the kept file (an empty set when there is none; a damaged line is
// passed over). Called once at start-up.
void LoadReadLines();
// Writes the set when lines were marked since it was last read or written.
void SaveReadLines();
// An empty set, nothing kept (tests).
void ForgetReadLines();

// The backlog: the lines a story event or a hub talk has shown so far, with
// who said them, kept while the text plays and shown over the frozen scene
// on the player's asking (wheel up, Page Up, pad button 5). Closing it goes
// back to the very frame the scene stood at.
//
// A line's speaker is the name in 【】 that opens it in the text; a line
// without one is narration, or in a hub talk the companion's.
#pragma once

#include <cstdint>

constexpr int32_t kBacklogEntries = 64;  // the oldest go first
constexpr int32_t kBacklogTextBytes = 256;

struct BacklogEntry {
  char speaker[32];
  char text[kBacklogTextBytes];  // CP932; '\n' between rows
};

struct Backlog {
  BacklogEntry entries[kBacklogEntries];
  int32_t count;
  char pending[kBacklogTextBytes];  // the line being shown
  int32_t pendingLength;
  uint8_t talk;                     // 1: a hub talk (the companion speaks)
};

void ClearBacklog(Backlog& log, bool talk);
// A byte typed, a new row.
void BacklogType(Backlog& log, uint8_t byte);
void BacklogNewRow(Backlog& log);
// The line being shown is complete (a wait passed, the page cleared).
void BacklogEndLine(Backlog& log);

// The view over a scene: which line is at its foot.
struct BacklogView {
  int32_t bottom;  // entries shown end before this index (count + 1 with the line being shown)
};

// Opens the view at the newest line.
void OpenBacklog(BacklogView& view, const Backlog& log);
// One frame of the open view: scrolls by the wheel and the up and down keys,
// draws it; false once the player closed it (wheel down past the newest
// line, the cancel key, a right click, the backlog key, the decide key or a
// click), the input that closed it used up.
bool RunBacklog(BacklogView& view, const Backlog& log);
// The backlog as a scene's overlay (`overlay` holds an Overlay value): runs
// the open view and closes it, or opens it on the player's asking when
// `canOpen` (nothing else over the scene, a text playing), drawn in the
// frame it opens.
void RunBacklogOverlay(int32_t& overlay, BacklogView& view, const Backlog& log, bool canOpen);

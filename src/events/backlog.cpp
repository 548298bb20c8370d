/*
 * Collects the running text byte by byte into a pending line and shows past lines in a scrollable
 * view. BacklogType and BacklogNewRow build the pending line; BacklogEndLine trims it and stores
 * it as an entry with its 【】 speaker split off. The view counts the unfinished pending line as one
 * more line after the stored ones, draws upward from its foot, and RunBacklogOverlay opens,
 * scrolls and closes it in a scene's overlay slot.
 */
#include "events/backlog.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/frame.h"
#include "ui/input.h"
#include "ui/sound.h"

namespace {

const char kOpenName[] = "【";
const char kCloseName[] = "】";
const char kCompanion[] = "ウェナ";

constexpr int32_t kRowHeight = 22;
constexpr int32_t kEntryGap = 12;
constexpr int32_t kTop = 44, kFoot = 446;
constexpr int32_t kSpeakerX = 40, kTextX = 190;

// The line as it is stored: the name in 【】 at its start taken out as the
// speaker, with the row break after it.
void StoreLine(Backlog& log, const char* text, int32_t length) {
  // When full, the oldest entry is dropped by sliding the rest down one place, so the new line
  // always goes last.
  if (log.count == kBacklogEntries) {
    std::memmove(&log.entries[0], &log.entries[1], sizeof(BacklogEntry) * (kBacklogEntries - 1));
    log.count -= 1;
  }
  BacklogEntry& e = log.entries[log.count++];
  e.speaker[0] = '\0';
  const size_t open = std::strlen(kOpenName);
  int32_t from = 0;
  // The name is looked for only when the text is longer than the opening bracket and starts with
  // it; otherwise the whole text is stored.
  if (length > static_cast<int32_t>(open) && std::memcmp(text, kOpenName, open) == 0) {
    const char* close = nullptr;
    // Both bytes of a double-byte character are stepped over together, so a trail byte is never
    // matched as the start of the closing bracket.
    for (int32_t i = static_cast<int32_t>(open); i + 1 < length; i += 1) {
      if (std::memcmp(text + i, kCloseName, std::strlen(kCloseName)) == 0) {
        close = text + i;
        break;
      }
      if (static_cast<uint8_t>(text[i]) >= 0x81) i += 1;  // the second byte of a double-byte character
    }
    // Without a closing bracket the opening one stays in the text. Example: "【A】\nhi" gives
    // speaker "A" and text "hi", the break after the name skipped.
    if (close != nullptr) {
      const int32_t nameLength = static_cast<int32_t>(close - text) - static_cast<int32_t>(open);
      std::snprintf(e.speaker, sizeof e.speaker, "%.*s", nameLength, text + open);
      from = static_cast<int32_t>(close - text + std::strlen(kCloseName));
      if (from < length && text[from] == '\n') from += 1;
    }
  }
  // In a hub talk an unnamed line goes to the companion; elsewhere it stays narration with an
  // empty speaker.
  if (e.speaker[0] == '\0' && log.talk) std::snprintf(e.speaker, sizeof e.speaker, "%s", kCompanion);
  std::snprintf(e.text, sizeof e.text, "%.*s", length - from, text + from);
}

int32_t Rows(const char* text) {
  int32_t rows = 1;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p == '\n') rows += 1;
  return rows;
}

int32_t LineCount(const Backlog& log) { return log.count + (log.pendingLength > 0 ? 1 : 0); }

// Line i of the log, the one being shown last.
BacklogEntry LineAt(const Backlog& log, int32_t i) {
  if (i < log.count) return log.entries[i];
  // The pending line is parsed through a scratch log with the same talk flag, so its speaker split
  // matches a stored line's.
  Backlog one{};
  one.talk = log.talk;
  StoreLine(one, log.pending, log.pendingLength);
  return one.entries[0];
}

int32_t EntryHeight(const BacklogEntry& e) { return Rows(e.text) * kRowHeight + kEntryGap; }

void DrawEntry(const BacklogEntry& e, int32_t y) {
  DrawText(kSpeakerX, y, e.speaker, MakeColor(255, 230, 140), fontHandle[6], MakeColor(0, 0, 0));
  char row[kBacklogTextBytes];
  const char* p = e.text;
  for (int32_t r = 0; *p != '\0' || r == 0; ++r) {
    const char* end = std::strchr(p, '\n');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    std::snprintf(row, sizeof row, "%.*s", static_cast<int>(n), p);
    DrawText(kTextX, y + r * kRowHeight, row, MakeColor(255, 255, 255), fontHandle[6], MakeColor(0, 0, 0));
    p += n;
    if (*p == '\n') ++p;
    if (*p == '\0') break;
  }
}

void DrawView(const BacklogView& view, const Backlog& log) {
  SetBlendMode(BLEND_ALPHA, 235);
  DrawBox(0, 0, kFrameWidth, kFrameHeight, MakeColor(0, 0, 24), 1);
  SetBlendMode(BLEND_PLAIN, 0);
  DrawText(kSpeakerX, 14, "これまでの会話", MakeColor(255, 255, 255), fontHandle[6], MakeColor(0, 0, 0));
  DrawText(kSpeakerX, kFoot + 10, "ホイール・↑↓：前後の会話　　Ｘ・右クリック・PageUp：もどる",
           MakeColor(200, 200, 200), fontHandle[6], MakeColor(0, 0, 0));
  int32_t y = kFoot;
  // Entries are laid from the foot upward, newest first; the first that would reach above kTop
  // stops the loop, so a tall entry is left out whole. Example: one-row entries take 34 pixels
  // each, drawn at 412, 378, 344.
  for (int32_t i = view.bottom - 1; i >= 0; --i) {
    const BacklogEntry e = LineAt(log, i);
    y -= EntryHeight(e);
    if (y < kTop) break;
    DrawEntry(e, y);
  }
  if (LineCount(log) == 0) {
    DrawText(kTextX, kFoot - kRowHeight, "（まだ何も話していません）", MakeColor(255, 255, 255), fontHandle[6],
             MakeColor(0, 0, 0));
  }
}

}  // namespace

void ClearBacklog(Backlog& log, bool talk) {
  log.count = 0;
  log.pendingLength = 0;
  log.pending[0] = '\0';
  log.talk = talk ? 1 : 0;
}

void BacklogType(Backlog& log, uint8_t byte) {
  // One byte is kept for the terminator; bytes past the limit are dropped.
  if (log.pendingLength + 1 >= kBacklogTextBytes) return;
  log.pending[log.pendingLength++] = static_cast<char>(byte);
  log.pending[log.pendingLength] = '\0';
}

void BacklogNewRow(Backlog& log) {
  if (log.pendingLength == 0 || log.pending[log.pendingLength - 1] == '\n') return;
  BacklogType(log, '\n');
}

void BacklogEndLine(Backlog& log) {
  while (log.pendingLength > 0 && log.pending[log.pendingLength - 1] == '\n') log.pending[--log.pendingLength] = '\0';
  if (log.pendingLength > 0) StoreLine(log, log.pending, log.pendingLength);
  log.pendingLength = 0;
  log.pending[0] = '\0';
}

void OpenBacklog(BacklogView& view, const Backlog& log) {
  view.bottom = LineCount(log);
  PlaySe(Se::DialogOpen, 1);
}

bool RunBacklog(BacklogView& view, const Backlog& log) {
  const int32_t lines = LineCount(log);
  int32_t steps = Input.wheel;
  Input.wheel = 0;
  if (Input.upPressed) steps += 1;
  if (Input.downPressed) steps -= 1;
  Input.upPressed = Input.downPressed = 0;
  bool close = Input.cancelPressed || Input.mouseRightClick || Input.backlogPressed || Input.decidePressed ||
               Input.mouseLeftClick;
  // Scrolling back stops with bottom at 1, keeping one line shown (0 with no lines). Example:
  // bottom 3, five steps back gives 1.
  if (steps > 0) view.bottom = view.bottom - steps < 1 ? (lines > 0 ? 1 : 0) : view.bottom - steps;
  // Scrolling forward with the newest line already at the foot closes the view; otherwise bottom
  // is clamped to lines.
  if (steps < 0) {
    if (view.bottom >= lines) close = true;
    view.bottom = view.bottom - steps > lines ? lines : view.bottom - steps;
  }
  if (close) {
    Input.cancelPressed = Input.mouseRightClick = Input.backlogPressed = 0;
    Input.decidePressed = Input.mouseLeftClick = 0;
    PlaySe(Se::Cancel, 1);
    return false;
  }
  DrawView(view, log);
  return true;
}

void RunBacklogOverlay(int32_t& overlay, BacklogView& view, const Backlog& log, bool canOpen) {
  if (overlay == Overlay::Backlog) {
    if (!RunBacklog(view, log)) overlay = Overlay::None;
    return;
  }
  if (overlay != Overlay::None || !canOpen) return;
  // Only an upward wheel turn or the backlog key opens it; both are cleared so the opening turn
  // does not also scroll the new view.
  if (Input.wheel <= 0 && !Input.backlogPressed) return;
  Input.wheel = 0;
  Input.backlogPressed = 0;
  OpenBacklog(view, log);
  overlay = Overlay::Backlog;
  RunBacklog(view, log);
}

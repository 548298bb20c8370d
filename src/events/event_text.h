// The event text format and its two players.
//
// Story events ("TOLE\PINPON\event_%d.txt") and the companion's talks in the
// hub ("TOLE\MENU\event_%d.txt") are CP932 texts with inline "@" commands.
// Both are loaded by LoadScript and run by one interpreter; the player only
// chooses which command set applies and what the commands act on:
//   event player: @@ @l @n @c @h @b @f @d @e @m @w @s @g
//   talk player:  @@ @l @c @r @d @m @w @s
// A command the player does not know is typed as text, byte by byte.
#pragma once

#include <cstdint>

#include "events/backlog.h"

struct Sprite;
struct BgSprite;
struct Balloon;

enum ScriptState : int32_t {
  ScriptLoad = 0,
  ScriptRun = 1,
  ScriptOpenBalloon = 2,   // talk player
  ScriptCloseBalloon = 3,  // talk player
  ScriptWait = 4,
  ScriptWhiteIn = 5,       // 5..10: event player
  ScriptWhiteOut = 6,
  ScriptFigureOut = 7,
  ScriptFigureIn = 8,
  ScriptCurtainIn = 9,
  ScriptCurtainOut = 10,
  ScriptEnded = -1,
};

// Loaded text holds at most this many bytes; a script must end (after
// comments are gone) within kScriptMaxLength bytes or it shows nothing.
constexpr int32_t kScriptBufferSize = 8196;
constexpr int32_t kScriptMaxLength = kScriptBufferSize - 1;

// Player state shared by both players.
struct ScriptText {
  uint8_t text[kScriptBufferSize] = {};
  int32_t length = 0;        // valid bytes in text
  int32_t pos = 0;           // next byte to interpret
  int32_t state = ScriptLoad;
  int32_t waitFrames = 0;    // frames left of an "@w" pause
  uint8_t textColour = 0;    // grey level of typed text (event 255, talk 0)
  uint8_t frameToggle = 1;   // flips every frame; text is typed on alternate frames
  // The player's comforts: what was read, how fast, what was said.
  int32_t number = 0;        // of the text loaded
  int32_t lineStart = 0;     // where the line being shown began (after the last wait)
  int32_t checkedLine = -1;  // lineStart of the line lineRead tells of
  uint8_t lineRead = 0;      // that line was read before (or unread text may be skipped)
  uint8_t paceCount = 0;     // frames counted for the slow text speed
  int32_t typedInLine = 0;   // text bytes of the line, for the auto-advance pause
  int32_t autoWait = -1;     // frames left before an auto-advance; -1 not counting
  uint8_t fastForward = 0;   // the last frame skipped through a read line
  Backlog log = {};
};

// Skipping, for the whole game: held (Ctrl, pad button 6) or switched on
// (Tab) while a text plays. The switch goes off at the first line that may
// not be skipped.
bool TextSkipRequested();
void SetTextSkipMode(bool on);
// The mark of a skip or an auto-advance in progress, top right.
void DrawTextModeMark(const ScriptText& script);

// Reads a whole script into `script` (comments stripped, CR -> '@', LF -> 'l',
// tabs dropped). Leaves `state` at ScriptRun, or ScriptEnded and false when
// the file cannot be opened. Only the event player turns a first CR into '@'.
bool LoadScript(ScriptText& script, const char* path, bool eventPlayer);

// counter -= 1; below 1 it becomes 0 and the result is true.
bool CountDown(int32_t& counter);

// The talk player: one frame of hub talk `talkNo` ("TOLE\MENU\event_%d.txt"),
// typing into `balloon` and acting on the portrait (a Sprite whose overlay
// picture handle is `portraitOverlay`) and the hub background. True once the
// talk has ended (the script is then reset for the next talk); a talkNo of 0
// is true at once and touches nothing. Set `script.textColour` to 0 before
// the first talk (a default-constructed ScriptText already is).
bool RunTalkScript(ScriptText& script, Balloon& balloon, Sprite& portrait,
                   int32_t& portraitOverlay, BgSprite& background, int32_t talkNo);

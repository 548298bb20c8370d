// The script interpreter behind both players: the story events and the
// companion's talks in the hub run the same loop with different command sets.
#include <algorithm>
#include <cstdio>

#include "events/event_player.h"
#include "events/event_text.h"
#include "events/read_lines.h"
#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/preferences.h"
#include "ui/sound.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

namespace {

enum class Player { Event, Talk };

// What the commands act on. The event player leaves the portrait empty, the
// talk player the figure, curtain and white layer.
struct ScriptTargets {
  Player player;
  Balloon* balloon;
  BgSprite* background;
  EventFigure* figure;
  BgSprite* curtain;
  BgSprite* white;
  Sprite* portrait;
  int32_t* portraitOverlay;
  bool fastForward = false;  // skipping a read line: waits pass, text comes at once
};

// Frames of the script run in one frame while skipping: waits, fades and the
// balloon pass sixteen times as fast, so what they show ends as it would.
constexpr int32_t kSkipStepsPerFrame = 16;

bool skipMode = false;

LineSource SourceOf(const ScriptTargets& t) { return t.player == Player::Event ? LineSource::Event : LineSource::Talk; }

enum class Step { Text, Next, EndFrame };

// The argument bytes as a decimal number: leading blanks and one sign allowed,
// reading stops at the first byte that is not a digit, no digits give 0.
int32_t ReadNumber(const uint8_t* bytes, int32_t count) {
  int32_t i = 0;
  while (i < count && (bytes[i] == ' ' || (bytes[i] >= 9 && bytes[i] <= 13))) ++i;
  bool negative = false;
  if (i < count && (bytes[i] == '+' || bytes[i] == '-')) {
    negative = bytes[i] == '-';
    ++i;
  }
  int32_t value = 0;
  while (i < count && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
  return negative ? -value : value;
}

// A command cut short by the end of the text ends the script there: nothing
// past the loaded bytes is ever read.
Step EndCutShort(ScriptText& s) {
  s.pos = s.length;
  s.state = ScriptEnded;
  return Step::EndFrame;
}

void Shake(const ScriptTargets& t, int32_t mode) {
  ShakeBg(*t.background, mode);
  if (t.figure != nullptr) ShakeFigure(*t.figure, mode);
}

// A command at some byte of a script, as one player reads it: its letter
// (0 when the byte is text for this player) and its length in bytes, or
// cutShort when its arguments would lie past the end of the text. Commands
// are found at every byte position, inside a double-byte character too.
struct Command {
  char letter = 0;
  int32_t length = 0;
  bool cutShort = false;
};

Command DecodeCommand(const uint8_t* b, int32_t left, bool event) {
  Command c;
  if (left < 2 || b[0] != '@') return c;
  const char letter = static_cast<char>(b[1]);
  // How many bytes the command needs, by player; 0: not this player's.
  int32_t need = 0;
  switch (letter) {
    case '@':
    case 'l':
      need = 2;
      break;
    case 'c':
      // The byte after "@c" is looked at (and eaten) only for the event
      // player's short shake.
      need = event && left >= 3 && b[2] == 's' ? 3 : 2;
      break;
    case 'n':
      need = event ? 2 : 0;
      break;
    case 'h':
    case 'b':
    case 'f':
      need = event ? 3 : 0;
      break;
    case 'r':
      need = event ? 0 : 3;
      break;
    case 'e':
    case 'd':
    case 'm':
      if (letter == 'e' && !event) break;
      need = left >= 3 && b[2] == 'd' ? 3 : 5;  // "@md": the slot cleared
      if (left < 3) need = 3;
      break;
    case 'w':
      need = 5;
      break;
    case 's':
      need = 4;
      break;
    case 'g':
      if (!event) break;
      need = left >= 3 && b[2] == 's' ? 3 : 4;  // "@gs": the music stopped
      if (left < 3) need = 3;
      break;
    default:
      break;
  }
  if (need == 0) return c;
  c.letter = letter;
  c.length = need;
  c.cutShort = left < need;
  return c;
}

// The picture an "@m", "@d" or "@e" command of five bytes loads ("@m" + XYZ:
// "_" + Y + Z; "@d" / "@e" + XYZ: "_d" + Z), as a name after the figure's
// dir (event: "%s.png") or the portrait's (talk: "wena%s.png"). False for
// any other command.
bool PictureName(const Command& c, const uint8_t* b, bool event, char* out, size_t size) {
  if (c.cutShort || c.length != 5 || (c.letter != 'm' && c.letter != 'd' && c.letter != 'e')) return false;
  const char built[4] = {'_', c.letter == 'm' ? static_cast<char>(b[3]) : 'd', static_cast<char>(b[4]), 0};
  snprintf(out, size, event ? "%s.png" : "wena%s.png", built);
  return true;
}

// The line from lineStart to `end` has been shown whole: it is read, and it
// goes into the backlog.
void FinishLine(ScriptText& s, const ScriptTargets& t, int32_t end) {
  if (end > s.lineStart) MarkLineRead(SourceOf(t), s.number, LineHash(s.text + s.lineStart, end - s.lineStart));
  BacklogEndLine(s.log);
  s.typedInLine = 0;
  s.autoWait = -1;
}

// With auto-advance on, a wait passes by itself after a pause that grows
// with the line's length (half a second, and three frames a byte typed).
bool AutoAdvanceDue(ScriptText& s) {
  if (Prefs.autoAdvance == 0) return false;
  if (s.autoWait < 0) s.autoWait = std::min(30 + 3 * s.typedInLine, 600);
  if (s.autoWait > 0) s.autoWait -= 1;
  return s.autoWait == 0;
}

// Carries out the command at `pos`, if there is one for this player.
Step RunCommand(ScriptText& s, const ScriptTargets& t) {
  const bool event = t.player == Player::Event;
  const uint8_t* b = s.text + s.pos;
  const Command c = DecodeCommand(b, s.length - s.pos, event);
  if (c.letter == 0) return Step::Text;
  if (c.cutShort) return EndCutShort(s);
  char name[64];
  switch (c.letter) {
    case '@':  // wait for a click or the decide key
      if (Input.mouseLeftClick) {
        Input.mouseLeftClick = 0;
      } else if (Input.decidePressed) {
        Input.decidePressed = 0;
      } else if (!t.fastForward && !AutoAdvanceDue(s)) {
        t.balloon->showArrow = 1;
        return Step::EndFrame;
      }
      t.balloon->showArrow = 0;
      FinishLine(s, t, s.pos);
      s.pos += c.length;
      s.lineStart = s.pos;
      return Step::EndFrame;
    case 'l':
      BalloonNewLine(*t.balloon);
      BacklogNewRow(s.log);
      break;
    case 'n':
      ClearBalloonText(*t.balloon);
      BacklogEndLine(s.log);
      break;
    case 'c':
      Shake(t, c.length == 3 ? 2 : 1);
      break;
    case 'h':
    case 'b':
    case 'f': {
      const bool o = b[2] == 'o';
      if (c.letter == 'h') s.state = o ? ScriptWhiteIn : ScriptWhiteOut;
      if (c.letter == 'b') s.state = o ? ScriptCurtainIn : ScriptCurtainOut;
      if (c.letter == 'f') s.state = o ? ScriptFigureOut : ScriptFigureIn;
      s.pos += c.length;
      return Step::EndFrame;
    }
    case 'r':
      BacklogEndLine(s.log);
      s.state = b[2] == 's' ? ScriptOpenBalloon : ScriptCloseBalloon;
      s.pos += c.length;
      return Step::EndFrame;
    case 'd':
    case 'e':
    case 'm':
      if (PictureName(c, b, event, name, sizeof name)) {
        if (c.letter == 'm') {
          LoadSpriteImage(event ? t.figure->sprite : *t.portrait, name);
        } else if (c.letter == 'e') {
          SetFigureOverlay2(*t.figure, name);
        } else if (event) {
          SetCharacterOverlay(*t.figure, name);
        } else {
          SetCharacterOverlay(*t.portrait, *t.portraitOverlay, name);
        }
      } else if (c.letter == 'd') {
        int32_t& slot = event ? t.figure->overlay1 : *t.portraitOverlay;
        if (slot != 0) DeleteImage(slot);
        slot = 0;
      } else if (c.letter == 'e') {
        t.figure->overlay2On = 0;
        if (t.figure->overlay2 != 0) DeleteImage(t.figure->overlay2);
        t.figure->overlay2 = 0;
      } else if (event) {
        ReleaseSprite(t.figure->sprite);
      } else {
        LoadSpriteImage(*t.portrait, "wena_01.png");
      }
      break;
    case 'w':
      s.waitFrames = ReadNumber(b + 2, 3);
      s.state = ScriptWait;
      s.pos += c.length;
      return Step::EndFrame;
    case 's':
      PlaySe(ReadNumber(b + 2, 2), 1);
      break;
    case 'g':
      if (c.length == 3) {
        StopMusic();
      } else {
        snprintf(name, sizeof name, "bgm%02d.mp3", static_cast<int>(ReadNumber(b + 2, 2)));
        PlayBgm(name);
      }
      break;
    default:
      return Step::Text;
  }
  s.pos += c.length;
  return Step::Next;
}

void Interpret(ScriptText& s, const ScriptTargets& t) {
  if (s.length > kScriptBufferSize) s.length = kScriptBufferSize;
  s.frameToggle = static_cast<uint8_t>(1 - s.frameToggle);
  // Text: at most two bytes (one double-byte character), every other frame
  // at the normal speed; every third frame slow, every frame fast; at once
  // (up to the next wait or timed step) at the fastest and while skipping.
  bool typeNow = s.frameToggle == 0;
  int32_t most = 2;
  if (t.fastForward || Prefs.textSpeed == TextInstant) {
    typeNow = true;
    most = kScriptBufferSize;
  } else if (Prefs.textSpeed == TextFast) {
    typeNow = true;
  } else if (Prefs.textSpeed == TextSlow) {
    s.paceCount = static_cast<uint8_t>((s.paceCount + 1) % 3);
    typeNow = s.paceCount == 0;
  }
  int32_t typed = 0;
  for (;;) {
    if (s.pos >= s.length) {
      FinishLine(s, t, s.length);
      s.lineStart = s.length;
      s.state = ScriptEnded;
      return;
    }
    const Step step = RunCommand(s, t);
    if (step == Step::EndFrame) return;
    if (step == Step::Next) continue;
    if (!typeNow) return;
    PutBalloonChar(*t.balloon, s.text[s.pos], s.textColour, s.textColour, s.textColour);
    BacklogType(s.log, s.text[s.pos]);
    s.typedInLine += 1;
    s.pos += 1;
    if (++typed >= most) return;
  }
}

// Whether the line being shown may be skipped: read before, or unread text
// allowed. The line runs from lineStart to the next wait for the player (or
// the end), walked as the interpreter walks it.
bool LineSkippable(ScriptText& s, const ScriptTargets& t) {
  if (Prefs.skipUnread == 1) return true;
  if (s.checkedLine != s.lineStart) {
    int32_t end = s.lineStart;
    while (end < s.length) {
      const Command c = DecodeCommand(s.text + end, s.length - end, t.player == Player::Event);
      if (c.cutShort) {
        end = s.length;
        break;
      }
      if (c.letter == '@') break;
      end += c.letter != 0 ? c.length : 1;
    }
    if (end > s.length) end = s.length;
    s.checkedLine = s.lineStart;
    s.lineRead = end > s.lineStart && IsLineRead(SourceOf(t), s.number, LineHash(s.text + s.lineStart, end - s.lineStart));
  }
  return s.lineRead != 0;
}

// One frame of a timed state; true when it is done.
bool RunTimedStep(ScriptText& s, const ScriptTargets& t) {
  switch (s.state) {
    case ScriptWait:
      return CountDown(s.waitFrames);
    case ScriptOpenBalloon:
      if (OpenBalloonStep(*t.balloon) != 0) return false;
      ClearBalloonText(*t.balloon);
      return true;
    case ScriptCloseBalloon:
      if (CloseBalloonStep(*t.balloon) != 0) return false;
      ClearBalloonText(*t.balloon);
      return true;
    case ScriptWhiteIn:
      return FadeInStep(*t.white);
    case ScriptWhiteOut:
      return FadeOutStep(*t.white);
    case ScriptFigureOut:
      return FadeOutStep(t.figure->sprite);
    case ScriptFigureIn:
      return FadeInStep(t.figure->sprite);
    case ScriptCurtainIn:
      return FadeInStep(*t.curtain);
    case ScriptCurtainOut:
      return FadeOutStep(*t.curtain);
    default:
      return true;
  }
}

const char kEventScriptPath[] = "TOLE\\PINPON\\event_%d.txt";

// The pictures that the "@m", "@d" and "@e" commands of `text` load, decoded
// in the background; `dir` is the figure's (event) or portrait's (talk). The
// text is walked as the interpreter walks it: a command's bytes at once, any
// other byte alone.
void DecodePicturesNamedAhead(const uint8_t* text, int32_t length, bool event, const char* dir) {
  for (int32_t i = 0; i < length;) {
    const Command c = DecodeCommand(text + i, length - i, event);
    if (c.cutShort) return;
    if (c.letter == 0) {
      ++i;
      continue;
    }
    char name[64];
    if (PictureName(c, text + i, event, name, sizeof name)) {
      char path[192];
      snprintf(path, sizeof path, "%s%s", dir, name);
      DecodeImageAhead(path);
    }
    i += c.length;
  }
}

// As the script is read: what its commands will show.
void DecodeScriptPicturesAhead(const ScriptText& s, const ScriptTargets& t) {
  const bool event = t.player == Player::Event;
  const Sprite* target = event ? &t.figure->sprite : t.portrait;
  if (target != nullptr) DecodePicturesNamedAhead(s.text, s.length, event, target->dir);
}

bool StepScript(ScriptText& s, const ScriptTargets& t, const char* pathFormat, int32_t number) {
  switch (s.state) {
    case ScriptEnded:
      s.state = ScriptLoad;
      s.length = 0;
      s.pos = 0;
      s.textColour = 0;
      return true;
    case ScriptLoad: {
      char path[64];
      snprintf(path, sizeof path, pathFormat, static_cast<int>(number));
      LoadScript(s, path, t.player == Player::Event);
      DecodeScriptPicturesAhead(s, t);
      s.number = number;
      s.lineStart = 0;
      s.checkedLine = -1;
      s.typedInLine = 0;
      s.autoWait = -1;
      s.fastForward = 0;
      ClearBacklog(s.log, t.player == Player::Talk);
      return false;
    }
    default:
      break;
  }
  if (Input.skipTogglePressed) {
    Input.skipTogglePressed = 0;
    skipMode = !skipMode;
  }
  ScriptTargets fast = t;
  fast.fastForward = TextSkipRequested() && LineSkippable(s, t);
  // The skip stops at the first line that may not be skipped.
  if (!fast.fastForward) skipMode = false;
  s.fastForward = fast.fastForward ? 1 : 0;
  const int32_t steps = fast.fastForward ? kSkipStepsPerFrame : 1;
  for (int32_t i = 0; i < steps; ++i) {
    if (s.state == ScriptRun) {
      Interpret(s, fast);
    } else if (RunTimedStep(s, fast)) {
      s.state = ScriptRun;
    }
    if (s.state == ScriptEnded) {
      SaveReadLines();
      break;
    }
    if (fast.fastForward && !LineSkippable(s, t)) break;
  }
  return false;
}

}  // namespace

bool TextSkipRequested() { return Input.skipHeld != 0 || skipMode; }
void SetTextSkipMode(bool on) { skipMode = on; }

void DrawTextModeMark(const ScriptText& script) {
  if (script.state == ScriptLoad || script.state == ScriptEnded) return;
  const char* mark = script.fastForward ? "スキップ中" : Prefs.autoAdvance == 1 ? "オート" : nullptr;
  if (mark == nullptr) return;
  DrawText(kFrameWidth - 16 - MeasureText(mark, fontHandle[6]), 8, mark, MakeColor(255, 255, 255), fontHandle[6],
           MakeColor(0, 0, 0));
}

void DecodeEventScriptPicturesAhead(int32_t eventNo, const char* figureDir) {
  char path[64];
  snprintf(path, sizeof path, kEventScriptPath, static_cast<int>(eventNo));
  static uint8_t text[1 << 16];
  const int64_t n = PeekDataFile(path, text, sizeof text);
  if (n > 0) DecodePicturesNamedAhead(text, static_cast<int32_t>(n), true, figureDir);
}

bool RunTalkScript(ScriptText& script, Balloon& balloon, Sprite& portrait,
                   int32_t& portraitOverlay, BgSprite& background, int32_t talkNo) {
  if (talkNo == 0) return true;
  const ScriptTargets targets{Player::Talk, &balloon, &background, nullptr, nullptr, nullptr,
                              &portrait, &portraitOverlay};
  return StepScript(script, targets, "TOLE\\MENU\\event_%d.txt", talkNo);
}

bool RunEventText(EventText& et, int32_t eventNo, EventFigure& figure, BgSprite& background,
                  BgSprite& curtain) {
  if (eventNo == 0) return true;
  const ScriptTargets targets{Player::Event, &et.balloon, &background, &figure, &curtain,
                              &et.white, nullptr, nullptr};
  return StepScript(et.script, targets, kEventScriptPath, eventNo);
}

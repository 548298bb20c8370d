// The script interpreter behind both players: the story events and the
// companion's talks in the hub run the same loop with different command sets.
#include <cstdio>

#include "events/event_player.h"
#include "events/event_text.h"
#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/input.h"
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
};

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

// "@m" + XYZ / "@d" + XYZ / "@e" + XYZ: the built name is "_" + Y + Z or
// "_d" + Z, then ".png" (event: after the figure's dir) or "wena%s.png"
// (talk: after the portrait's dir).
void BuildPictureName(const ScriptTargets& t, const char* built, char* out, size_t size) {
  if (t.player == Player::Event) {
    snprintf(out, size, "%s.png", built);
  } else {
    snprintf(out, size, "wena%s.png", built);
  }
}

// Carries out the command at `pos`, if there is one for this player.
Step RunCommand(ScriptText& s, const ScriptTargets& t) {
  const int32_t left = s.length - s.pos;
  const uint8_t* b = s.text + s.pos;
  if (left < 2 || b[0] != '@') return Step::Text;
  const bool event = t.player == Player::Event;
  char built[4] = {};
  char name[64];
  switch (b[1]) {
    case '@':  // wait for a click or the decide key
      if (Input.mouseLeftClick) {
        Input.mouseLeftClick = 0;
        s.pos += 2;
        t.balloon->showArrow = 0;
      } else if (Input.decidePressed) {
        Input.decidePressed = 0;
        s.pos += 2;
        t.balloon->showArrow = 0;
      } else {
        t.balloon->showArrow = 1;
      }
      return Step::EndFrame;
    case 'l':
      BalloonNewLine(*t.balloon);
      s.pos += 2;
      return Step::Next;
    case 'n':
      if (!event) return Step::Text;
      ClearBalloonText(*t.balloon);
      s.pos += 2;
      return Step::Next;
    case 'c':
      // The byte after "@c" is looked at (and eaten) only for the event
      // player's short shake.
      if (event && left >= 3 && b[2] == 's') {
        Shake(t, 2);
        s.pos += 3;
      } else {
        Shake(t, 1);
        s.pos += 2;
      }
      return Step::Next;
    case 'h':
    case 'b':
    case 'f': {
      if (!event) return Step::Text;
      if (left < 3) return EndCutShort(s);
      const bool o = b[2] == 'o';
      if (b[1] == 'h') s.state = o ? ScriptWhiteIn : ScriptWhiteOut;
      if (b[1] == 'b') s.state = o ? ScriptCurtainIn : ScriptCurtainOut;
      if (b[1] == 'f') s.state = o ? ScriptFigureOut : ScriptFigureIn;
      s.pos += 3;
      return Step::EndFrame;
    }
    case 'r':
      if (event) return Step::Text;
      if (left < 3) return EndCutShort(s);
      s.state = b[2] == 's' ? ScriptOpenBalloon : ScriptCloseBalloon;
      s.pos += 3;
      return Step::EndFrame;
    case 'd':
    case 'e':
    case 'm': {
      if (b[1] == 'e' && !event) return Step::Text;
      if (left < 3) return EndCutShort(s);
      if (b[2] == 'd') {
        if (b[1] == 'd') {
          int32_t& slot = event ? t.figure->overlay1 : *t.portraitOverlay;
          if (slot != 0) DeleteImage(slot);
          slot = 0;
        } else if (b[1] == 'e') {
          t.figure->overlay2On = 0;
          if (t.figure->overlay2 != 0) DeleteImage(t.figure->overlay2);
          t.figure->overlay2 = 0;
        } else if (event) {
          ReleaseSprite(t.figure->sprite);
        } else {
          LoadSpriteImage(*t.portrait, "wena_01.png");
        }
        s.pos += 3;
        return Step::Next;
      }
      if (left < 5) return EndCutShort(s);
      if (b[1] == 'm') {
        built[0] = '_';
        built[1] = static_cast<char>(b[3]);
        built[2] = static_cast<char>(b[4]);
      } else {
        built[0] = '_';
        built[1] = 'd';
        built[2] = static_cast<char>(b[4]);
      }
      BuildPictureName(t, built, name, sizeof name);
      if (b[1] == 'm') {
        LoadSpriteImage(event ? t.figure->sprite : *t.portrait, name);
      } else if (b[1] == 'e') {
        SetFigureOverlay2(*t.figure, name);
      } else if (event) {
        SetCharacterOverlay(*t.figure, name);
      } else {
        SetCharacterOverlay(*t.portrait, *t.portraitOverlay, name);
      }
      s.pos += 5;
      return Step::Next;
    }
    case 'w':
      if (left < 5) return EndCutShort(s);
      s.waitFrames = ReadNumber(b + 2, 3);
      s.state = ScriptWait;
      s.pos += 5;
      return Step::EndFrame;
    case 's':
      if (left < 4) return EndCutShort(s);
      PlaySe(ReadNumber(b + 2, 2), 1);
      s.pos += 4;
      return Step::Next;
    case 'g':
      if (!event) return Step::Text;
      if (left < 3) return EndCutShort(s);
      if (b[2] == 's') {
        StopMusic();
        s.pos += 3;
        return Step::Next;
      }
      if (left < 4) return EndCutShort(s);
      snprintf(name, sizeof name, "bgm%02d.mp3", static_cast<int>(ReadNumber(b + 2, 2)));
      PlayBgm(name);
      s.pos += 4;
      return Step::Next;
    default:
      return Step::Text;
  }
}

void Interpret(ScriptText& s, const ScriptTargets& t) {
  if (s.length > kScriptBufferSize) s.length = kScriptBufferSize;
  s.frameToggle = static_cast<uint8_t>(1 - s.frameToggle);
  bool typed = false;
  for (;;) {
    if (s.pos >= s.length) {
      s.state = ScriptEnded;
      return;
    }
    const Step step = RunCommand(s, t);
    if (step == Step::EndFrame) return;
    if (step == Step::Next) continue;
    // Text: at most two bytes (one double-byte character), every other frame.
    if (s.frameToggle == 1) return;
    PutBalloonChar(*t.balloon, s.text[s.pos], s.textColour, s.textColour, s.textColour);
    s.pos += 1;
    if (typed) return;
    typed = true;
  }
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
// in the background; `dir` is the figure's (event) or portrait's (talk).
void DecodePicturesNamedAhead(const uint8_t* text, int32_t length, bool event, const char* dir) {
  for (int32_t i = 0; i + 4 < length; ++i) {
    const uint8_t* b = text + i;
    if ((b[0] >= 0x81 && b[0] <= 0x9F) || (b[0] >= 0xE0 && b[0] <= 0xFC)) {
      ++i;  // a two-byte character: its second byte may be '@'
      continue;
    }
    if (b[0] != '@' || b[2] == 'd' || (b[1] != 'm' && b[1] != 'd' && !(b[1] == 'e' && event))) continue;
    char path[192];
    if (event) {
      snprintf(path, sizeof path, "%s_%c%c.png", dir, b[1] == 'm' ? b[3] : 'd', b[4]);
    } else {
      snprintf(path, sizeof path, "%swena_%c%c.png", dir, b[1] == 'm' ? b[3] : 'd', b[4]);
    }
    DecodeImageAhead(path);
    i += 4;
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
      return false;
    }
    case ScriptRun:
      Interpret(s, t);
      return false;
    default:
      if (RunTimedStep(s, t)) s.state = ScriptRun;
      return false;
  }
}

}  // namespace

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

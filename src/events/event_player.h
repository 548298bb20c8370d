// The event player (story events) and the character picture it acts on.
#pragma once

#include <cstdint>

#include "events/event_text.h"
#include "ui/sprite.h"
#include "ui/widgets.h"

// The character picture of an event: a main picture (the sprite), an overlay
// drawn over it, a second overlay and a darkening layer drawn subtractively.
// All layers share the sprite's position, alpha and shake.
struct EventFigure {
  Sprite sprite;          // dir "KUVA\CHAR\<code>_ev" or "_bt" once chosen
  int32_t overlay1;       // follows the sprite, as SetCharacterOverlay expects
  uint8_t darkOn;         // 1: draw darkImage
  uint8_t overlay2On;     // 1: draw overlay2
  int32_t darkImage;
  int32_t overlay2;
  int32_t shakeTimer;     // -1 idle, as in BgSprite
};

// InitSprite defaults with fadeStep 2, full-screen pictures placed at the top
// left (pivot and position 0); no overlays, no shake.
void InitEventFigure(EventFigure& figure);
// Frees every picture of the figure.
void ReleaseEventFigure(EventFigure& figure);
// Draws overlay 1, overlay 2 and the darkening layer (the main picture is drawn
// by the scene just before, with DrawSprite).
void DrawEventFigure(const EventFigure& figure);
// ShakeBg on the figure's x and shakeTimer.
bool ShakeFigure(EventFigure& figure, int32_t mode);
// Shows overlay 2, loaded from dir + name.
void SetFigureOverlay2(EventFigure& figure, const char* name);
// Shows the darkening layer dir + "_06.png".
void SetFigureDark(EventFigure& figure);
// Loads dir + name into overlay 1.
void SetCharacterOverlay(EventFigure& figure, const char* name);

struct EventText {
  BgSprite white;     // full-screen white layer for flashes, fadeStep 128
  Balloon balloon;    // only its text grid, typing position and arrow are used
  ScriptText script;  // textColour 255 (white)
  int32_t textX, textY;  // top-left of the first text row
};

void InitEventText(EventText& et);
void ReleaseEventText(EventText& et);
// The pictures the text of event `eventNo` will show (its figure's, under
// `figureDir`), decoded in the background; its file is read without a trace.
void DecodeEventScriptPicturesAhead(int32_t eventNo, const char* figureDir);
// One frame of story event `eventNo` ("TOLE\PINPON\event_%d.txt"). True once
// the script has ended (the player is then reset); eventNo 0 is true at once.
bool RunEventText(EventText& et, int32_t eventNo, EventFigure& figure, BgSprite& background,
                  BgSprite& curtain);
// The typed text (white, outlined, font 7) and, while waiting for the player,
// the click marker.
void DrawEventText(const EventText& et);

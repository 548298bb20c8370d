// The character picture of the event scene and the event text's set-up and
// drawing.
#include <cstdio>
#include <cstring>

#include "events/event_player.h"
#include "platform/kit.h"
#include "state/game_state.h"

namespace {

// π/2 radians, the turn given to the arrow picture in DrawEventText.
constexpr double kQuarterTurn = 1.5707963267948966;

void DrawLayer(const Sprite& s, int32_t image) {
  DrawImageRotated(s.x, s.y, s.pivotX, s.pivotY, s.scale, s.angle, image, s.transparent,
                   s.mirror);
}

// The handle goes back to 0 after freeing, so a second release or a later LoadLayer does not free
// it again.
void FreeImage(int32_t& image) {
  if (image != 0) DeleteImage(image);
  image = 0;
}

// Frees what the slot holds and loads figure.dir + name into it.
void LoadLayer(const EventFigure& figure, int32_t& image, const char* name) {
  if (image != 0) DeleteImage(image);
  char path[160];
  snprintf(path, sizeof path, "%s%s", figure.sprite.dir, name);
  image = LoadImage(path, 0);
}

}  // namespace

void InitEventFigure(EventFigure& figure) {
  InitSprite(figure.sprite);
  figure.sprite.fadeStep = 2;
  figure.overlay1 = 0;
  figure.darkOn = 0;
  figure.overlay2On = 0;
  figure.darkImage = 0;
  figure.overlay2 = 0;
  // -1 marks no shake running, the value StepEventScene tests before calling ShakeFigure.
  figure.shakeTimer = -1;
}

void ReleaseEventFigure(EventFigure& figure) {
  ReleaseSprite(figure.sprite);
  FreeImage(figure.overlay1);
  FreeImage(figure.overlay2);
  FreeImage(figure.darkImage);
}

void DrawEventFigure(const EventFigure& figure) {
  const Sprite& s = figure.sprite;
  // Alpha blending is switched on only for a partly faded figure, and plain mode is restored at
  // the end for what is drawn after.
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  DrawLayer(s, figure.overlay1);
  if (figure.overlay2On) DrawLayer(s, figure.overlay2);
  if (figure.darkOn) {
    // The picture, scaled by alpha, is subtracted from the screen.
    SetBlendMode(BLEND_SUBTRACT, s.alpha);
    DrawLayer(s, figure.darkImage);
    SetBlendMode(BLEND_PLAIN, 0);
  }
  if (s.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
}

bool ShakeFigure(EventFigure& figure, int32_t mode) {
  // ShakeBg takes a BgSprite, so the figure's sprite and timer are copied into one and only x and
  // the timer are copied back; y and the rest stay as they were.
  BgSprite moved;
  moved.sprite = figure.sprite;
  moved.shakeTimer = figure.shakeTimer;
  const bool idle = ShakeBg(moved, mode);
  figure.sprite.x = moved.sprite.x;
  figure.shakeTimer = moved.shakeTimer;
  return idle;
}

void SetFigureOverlay2(EventFigure& figure, const char* name) {
  figure.overlay2On = 1;
  LoadLayer(figure, figure.overlay2, name);
}

void SetFigureDark(EventFigure& figure) {
  figure.darkOn = 1;
  LoadLayer(figure, figure.darkImage, "_06.png");
}

void SetCharacterOverlay(EventFigure& figure, const char* name) {
  SetCharacterOverlay(figure.sprite, figure.overlay1, name);
}

void InitEventText(EventText& et) {
  InitBgSprite(et.white);
  LoadSpriteImage(et.white, "white_back.png");
  et.white.sprite.alpha = 0;
  et.white.sprite.fadeStep = 128;
  InitBalloon(et.balloon);
  et.balloon.sprite.x = 0;
  et.balloon.sprite.y = 0;
  std::memset(et.script.text, 0, sizeof et.script.text);
  et.script.length = 0;
  et.script.pos = 0;
  et.script.state = ScriptLoad;
  et.script.waitFrames = 0;
  et.script.textColour = 255;
  et.script.frameToggle = 1;
  et.textX = 0;
  et.textY = 0;
}

void ReleaseEventText(EventText& et) {
  ReleaseSprite(et.white);
  ReleaseBalloon(et.balloon);
}

void DrawEventText(const EventText& et) {
  const Balloon& balloon = et.balloon;
  // The click marker: a white 40-pixel square at the text's lower right, with the arrow turned a
  // quarter turn about its pivot (4, 10) at the square's centre.
  if (balloon.showArrow == 1) {
    DrawBox(et.textX + 740, et.textY + 110, et.textX + 780, et.textY + 150,
            MakeColor(255, 255, 255), 1);
    DrawImageRotated(et.textX + 760, et.textY + 130, 4, 10, 1.0, kQuarterTurn,
                     balloon.arrowImage, 1, 0);
  }
  const int font = fontHandle[7];
  const uint32_t outline = MakeColor(0, 0, 0);
  // Five rows of 50 byte cells; each cell pair forms one double-byte character, drawn in its first
  // cell's colour, rows 33 pixels apart.
  for (int row = 0; row < 5; ++row) {
    const int y = et.textY + 33 * row;
    int offset = 0;
    for (int col = 0; col < 50; col += 2) {
      const BalloonCell& first = balloon.cells[row][col];
      // An empty pair does not advance offset, so the characters after it close up to the left.
      if (first.ch == 0) continue;
      const char pair[3] = {static_cast<char>(first.ch),
                            static_cast<char>(balloon.cells[row][col + 1].ch), 0};
      DrawText(et.textX + offset, y, pair, MakeColor(first.r, first.g, first.b), font, outline);
      // Each character moves the next right by its measured width, so narrow and wide characters
      // sit packed.
      offset += MeasureText(pair, font);
    }
  }
}

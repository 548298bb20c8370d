/*
 * A button is a sprite rectangle with a label: InitButton sets defaults, SetButtonText places it
 * (x and y top-left, the pivots as half sizes), and UpdateButton, called once a frame, draws it,
 * hit-tests the pointer and returns 0 idle, 1 hovered or 2 chosen by click or decide key. Picture
 * buttons are redrawn solid with an optional hover image; text-mode buttons recolour the label
 * instead.
 */
#include <cstdio>

#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

void InitButton(Button& button) {
  InitSprite(button.sprite);
  snprintf(button.sprite.dir, sizeof button.sprite.dir, "%s", "KUVA\\window\\");
  button.sprite.alpha = 100;
  button.sprite.fadeStep = 2;
  button.label[0] = '\0';
  button.hoverImage = 0;
  button.hasHoverImage = 0;
  button.lastResult = 0;
  button.fontIndex = 0;
  button.textMode = 0;
  button.hoverColour[0] = 255;
  button.hoverColour[1] = 0;
  button.hoverColour[2] = 0;
  button.edgeColour[0] = button.edgeColour[1] = button.edgeColour[2] = 0;
  button.hovered = 0;
  button.muteHover = 0;
}

void SetButtonText(Button& button, const char* text, int32_t x, int32_t y, int32_t halfWidth,
                   int32_t halfHeight, int32_t fontIndex) {
  snprintf(button.label, sizeof button.label, "%s", text);
  button.sprite.x = x;
  button.sprite.y = y;
  button.sprite.pivotX = halfWidth;
  button.sprite.pivotY = halfHeight;
  button.fontIndex = fontIndex < 0 ? 0 : (fontIndex > 7 ? 7 : fontIndex);
}

void ReleaseButton(Button& button) {
  ReleaseSprite(button.sprite);
  if (button.hoverImage > 0) DeleteImage(button.hoverImage);
  button.hoverImage = 0;
}

// The base picture centred in the button's rectangle.
static void DrawButtonPicture(const Button& button, int32_t image, bool blended) {
  const Sprite& s = button.sprite;
  if (blended) SetBlendMode(BLEND_ALPHA, s.alpha);
  DrawImageRotated(s.x + s.pivotX, s.y + s.pivotY, s.pivotX, s.pivotY, s.scale, s.angle, image,
                   s.transparent, s.mirror);
  if (blended) SetBlendMode(BLEND_PLAIN, 0);
}

int32_t UpdateButton(Button& button, int32_t disabled) {
  const Sprite& s = button.sprite;
  // Always drawn first, blended unless alpha is 255; a hovered picture button draws it again solid
  // on top.
  DrawButtonPicture(button, s.image, s.alpha != 255);

  const int32_t font = button.fontIndex;
  const int32_t textX = s.x + 10;
  // The label sits at the vertical middle: a menu item at y 10 with half height 25 and font 7 (28
  // pixels) draws at 10 + 25 - 14 = 21.
  const int32_t textY = s.y + s.pivotY - fontSize[font] / 2;
  const uint32_t edge = MakeColor(button.edgeColour[0], button.edgeColour[1], button.edgeColour[2]);

  int32_t result = 0;
  bool over = false;
  if (disabled != 0) {
    button.hovered = 0;
  } else {
    // Left and top edges are outside, right and bottom edges inside.
    over = s.x < Input.mouseX && Input.mouseX <= s.x + 2 * s.pivotX && s.y < Input.mouseY &&
           Input.mouseY <= s.y + 2 * s.pivotY;
    if (!over) {
      button.hovered = 0;
    } else {
      if (button.textMode) {
        DrawText(textX, textY, button.label,
                 MakeColor(button.hoverColour[0], button.hoverColour[1], button.hoverColour[2]),
                 fontHandle[font], edge);
      } else {
        DrawButtonPicture(button, s.image, false);
        if (button.hasHoverImage == 1) DrawButtonPicture(button, button.hoverImage, false);
      }
      // The hover sound plays only on the frame the pointer enters, and not at all when muted.
      if (button.hovered == 0 && button.muteHover == 0) PlaySe(Se::Hover, 1);
      button.hovered = 1;
      if (Input.mouseLeftClick) {
        // Clearing the click consumes it, so a later button in the same frame cannot also fire on
        // it.
        Input.mouseLeftClick = 0;
        PlaySe(Se::Decide, 1);
        result = 2;
      } else if (Input.decidePressed) {
        Input.decidePressed = 0;
        PlaySe(Se::Decide, 1);
        result = 2;
      } else {
        result = 1;
      }
    }
  }
  // The black label is skipped only when a hovered text-mode button has already drawn it in the
  // hover colour.
  if (!(button.textMode && over)) {
    DrawText(textX, textY, button.label, MakeColor(0, 0, 0), fontHandle[font], edge);
  }
  button.lastResult = result;
  return result;
}

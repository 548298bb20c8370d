// Buttons, yes/no dialogs and speech balloons: immediate-mode widgets. Each is
// updated and drawn by one call per frame that reports what happened in that
// frame, reading the pointer and keys from Input (and consuming what it acts
// on). Pictures are loaded by the Init functions; the owner frees them with
// the Release functions.
#pragma once

#include <cstdint>

#include "ui/sprite.h"

// ---- Button ----------------------------------------------------------------
// sprite.x, sprite.y: top-left corner; sprite.pivotX/pivotY: half the width and
// height. The pointer is over the button when x < mouseX <= x + 2 * pivotX and
// y < mouseY <= y + 2 * pivotY.
struct Button {
  Sprite sprite;          // base picture: dir "KUVA\window\", alpha 100, fadeStep 2
  char label[64];
  int32_t hoverImage;     // drawn over the base picture on hover when hasHoverImage
  uint8_t hasHoverImage;
  int32_t lastResult;     // result of the last UpdateButton
  int32_t fontIndex;      // 0..7 into fontHandle / fontSize
  uint8_t textMode;       // 1: hover shows the label in hoverColour
  int32_t hoverColour[3]; // default (255, 0, 0)
  int32_t edgeColour[3];  // label outline, default (0, 0, 0)
  uint8_t hovered;        // pointer was over it in the last update
  uint8_t muteHover;      // 1: entering plays no hover sound
};

void InitButton(Button& button);
// Copies text into label, sets the rectangle (top-left x, y and half sizes)
// and the font (clamped to 0..7).
void SetButtonText(Button& button, const char* text, int32_t x, int32_t y, int32_t halfWidth,
                   int32_t halfHeight, int32_t fontIndex);
// Draws the button. Returns 0 (pointer not over it, or disabled), 1 (pointer
// over it) or 2 (clicked by the left button or the decide key this frame;
// the click is consumed and Se::Decide plays). Entering plays Se::Hover once.
int32_t UpdateButton(Button& button, int32_t disabled);
// Frees the base and hover pictures.
void ReleaseButton(Button& button);

// ---- ConfirmDialog ---------------------------------------------------------
// Yes/no question on a dimmed screen. Its answers sit at (315..425, 260..290)
// and (429..539, 260..290): the yes/no cursor points (370, 275), (484, 275).
struct ConfirmDialog {
  Sprite sprite;          // window picture wi_question.bmp, top-left (107, 0), alpha 192
  int32_t buttonImage;    // wi110_30.bmp, under a hovered answer
  int32_t backdropImage;  // black_back.png, dims the scene
  char question[64];
  char yesLabel[32];
  char noLabel[32];
  uint8_t yesHovered, noHovered;
  uint8_t justOpened;     // 1: the next run is the dialog's first frame
};

void InitConfirmDialog(ConfirmDialog& dialog);
// The dialog's pictures (every scene frame has a dialog), decoded in the
// background for a set-up a while later.
void DecodeDialogPicturesAhead();
// Draws the dialog. Returns 0 (no answer yet), 1 (yes) or 2 (no: the no
// answer, a right click or the cancel key). After an answer the same record
// can be opened again.
int32_t RunConfirmDialog(ConfirmDialog& dialog);
void ReleaseConfirmDialog(ConfirmDialog& dialog);

// ---- Balloon ---------------------------------------------------------------
struct BalloonCell {
  uint8_t ch;     // one byte of CP932 text
  int8_t font;    // index into fontHandle
  uint8_t r, g, b;
};

// sprite.x, sprite.y: top-left of the 280 x 140 balloon at full size; it grows
// from its centre (pivot 140, 70). Closed: scale 0, alpha 0.
struct Balloon {
  Sprite sprite;          // fukidasi.png, fadeStep 25
  BalloonCell cells[5][50];
  int32_t col, row;       // typing position
  int32_t arrowImage;     // ya.png: more text follows
  uint8_t showArrow;
};

void InitBalloon(Balloon& balloon);
void ReleaseBalloon(Balloon& balloon);
// Picture, arrow and (only when fully open) the text.
void DrawBalloon(const Balloon& balloon);
void ClearBalloonText(Balloon& balloon);
// Types one byte at the typing position (a double-byte character is two
// calls), with the typing sound; a full row keeps overwriting its last cell.
void PutBalloonChar(Balloon& balloon, uint8_t ch, uint8_t r, uint8_t g, uint8_t b);
// Fills the start of a row (clamped to 0..4) with text in black.
void SetBalloonRow(Balloon& balloon, int8_t row, const char* text);
void BalloonNewLine(Balloon& balloon);
// One step of opening / closing; return 1 while moving and 0 when done (the
// reverse of the fade steps). Five steps each way.
int32_t OpenBalloonStep(Balloon& balloon);
int32_t CloseBalloonStep(Balloon& balloon);

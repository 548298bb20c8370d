/*
 * A yes/no question over a dimmed backdrop: RunConfirmDialog is called every frame while its
 * overlay is open and returns 0 while unanswered, 1 for yes and 2 for no or the cancel key. Its
 * pictures load on the first run, and justOpened, set again on each answer, makes the opening
 * sound play at the start of every showing.
 */
#include <cstdio>

#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/sound.h"
#include "ui/widgets.h"

void DecodeDialogPicturesAhead() {
  DecodeImageAhead("KUVA\\window\\wi_question.bmp");
  DecodeImageAhead("KUVA\\window\\wi110_30.bmp");
  DecodeImageAhead("KUVA\\BG\\black_back.png");
}

void InitConfirmDialog(ConfirmDialog& dialog) {
  InitSprite(dialog.sprite);
  snprintf(dialog.sprite.dir, sizeof dialog.sprite.dir, "%s", "KUVA\\window\\");
  dialog.sprite.x = 107;
  dialog.sprite.y = 0;
  dialog.sprite.alpha = 192;
  dialog.sprite.fadeStep = 2;
  // The pictures are loaded when the dialog first opens: most scenes end
  // without it, and the game's first frame would otherwise wait for them.
  dialog.buttonImage = dialog.backdropImage = 0;
  dialog.question[0] = '\0';
  snprintf(dialog.yesLabel, sizeof dialog.yesLabel, "%s", "　　 はい");
  snprintf(dialog.noLabel, sizeof dialog.noLabel, "%s", "　　いいえ");
  dialog.yesHovered = dialog.noHovered = 0;
  dialog.justOpened = 1;
}

void ReleaseConfirmDialog(ConfirmDialog& dialog) {
  ReleaseSprite(dialog.sprite);
  if (dialog.buttonImage > 0) DeleteImage(dialog.buttonImage);
  if (dialog.backdropImage > 0) DeleteImage(dialog.backdropImage);
  dialog.buttonImage = dialog.backdropImage = 0;
}

int32_t RunConfirmDialog(ConfirmDialog& dialog) {
  const Sprite& s = dialog.sprite;
  // A zero image marks the pictures as not yet loaded.
  if (s.image == 0) {
    dialog.sprite.image = LoadImage("KUVA\\window\\wi_question.bmp", 0);
    dialog.buttonImage = LoadImage("KUVA\\window\\wi110_30.bmp", 0);
    dialog.backdropImage = LoadImage("KUVA\\BG\\black_back.png", 0);
  }
  if (dialog.justOpened == 1) {
    dialog.justOpened = 0;
    PlaySe(Se::Decide, 0);  // silence the click that opened the dialog
    PlaySe(Se::DialogOpen, 1);
  }
  // The scene shows dimmed through the backdrop; the window itself is drawn
  // solid, so nothing of the scene (a match's timer digits) shows through
  // the question.
  if (s.alpha != 255) SetBlendMode(BLEND_ALPHA, s.alpha);
  // The backdrop covers the screen from 0,0 at the sprite's alpha, 192 by default.
  DrawImage(0, 0, dialog.backdropImage, s.transparent);
  if (s.alpha != 255) SetBlendMode(BLEND_PLAIN, 0);
  DrawImageRotated(s.x, s.y, s.pivotX, s.pivotY, s.scale, s.angle, s.image, s.transparent,
                   s.mirror);

  uint8_t* hovered[2] = {&dialog.yesHovered, &dialog.noHovered};
  for (int32_t i = 0; i < 2; ++i) {
    // With the sprite at x 107 and y 0, yes covers x 315 to 425 and no 429 to 539, y 260 to 290;
    // YesNoCursorPoints at 370 and 484, y 275, fall inside each.
    const int32_t left = s.x + 208 + 114 * i;
    const int32_t right = s.x + 318 + 114 * i;
    const int32_t top = s.y + 260;
    const int32_t bottom = s.y + 290;
    const bool over =
        left < Input.mouseX && Input.mouseX <= right && top < Input.mouseY && Input.mouseY <= bottom;
    if (!over) {
      *hovered[i] = 0;
      continue;
    }
    DrawImage(left, top, dialog.buttonImage, 1);
    if (*hovered[i] == 0) PlaySe(Se::Hover, 1);
    *hovered[i] = 1;
    bool answered = false;
    if (Input.mouseLeftClick) {
      Input.mouseLeftClick = 0;
      answered = true;
    } else if (Input.decidePressed) {
      Input.decidePressed = 0;
      answered = true;
    }
    // An answer returns before the texts are drawn, so that frame shows no question text.
    if (answered) {
      PlaySe(i == 0 ? Se::Decide : Se::Cancel, 1);
      dialog.justOpened = 1;
      return i + 1;
    }
  }

  const uint32_t black = MakeColor(0, 0, 0);
  DrawText(s.x + 210, 220, dialog.question, black, fontHandle[1]);
  DrawText(s.x + 210, 267, dialog.yesLabel, black, fontHandle[1]);
  DrawText(s.x + 324, 267, dialog.noLabel, black, fontHandle[1]);

  // The cancel key counts as "no", even with the pointer resting on "yes".
  if (TakeCancel()) {
    dialog.justOpened = 1;
    PlaySe(Se::Cancel, 1);
    return 2;
  }
  return 0;
}

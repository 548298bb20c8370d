// The cut-in: a character's full-screen answer to a scored phrase, and the
// companion's generic cut-in for the reveal ability.
#include "battle/cut_in.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/sound.h"
#include "words/cut_in_responses.h"
#include "words/phrase.h"
#include "words/word_table.h"

namespace {

// Deletes the old image first so nothing is lost when the next cut-in changes pictures; the path
// is directory plus name, truncated at 191 characters.
void Replace(int32_t& handle, const char* dir, const char* name) {
  if (handle != 0) DeleteImage(handle);
  char path[192];
  snprintf(path, sizeof path, "%s%s", dir, name);
  // An empty name is a deliberate "no picture": the load fails quietly.
  handle = LoadImage(path, 0);
}

void Append(char* label, size_t size, const char* text) {
  size_t used = strlen(label);
  // A label already full, such as 63 characters in 64 bytes, takes nothing more; otherwise
  // snprintf cuts the text to the room left.
  if (used + 1 >= size) return;
  snprintf(label + used, size - used, "%s", text);
}

// A picture of the responder: "<code>_bt_<number>.png", or "" for none.
void PictureName(char* out, size_t size, const char* code, const char* number) {
  // An empty number gives an empty name, so Replace loads no picture; otherwise code "x" and
  // number "03" give "x_bt_03.png".
  if (number[0] == 0) {
    out[0] = 0;
    return;
  }
  snprintf(out, size, "%s_bt_%s.png", code, number);
}

}  // namespace

void CutInLabel(char* out, size_t size, PhraseId phrase) {
  // Up to three words are run together without separators; a zero size or an unknown phrase leaves
  // the label empty.
  out[0] = 0;
  if (size == 0) return;
  const PhraseEntry* entry = FindPhrase(phrase);
  if (entry == nullptr) return;
  // Each word is first written to this 64-byte buffer, then appended.
  char word[64];
  for (int32_t i = 0; i < entry->wordCount && i < 3; ++i) {
    WordId id = entry->words[i];
    // The player's own call-out keeps its words as they are.
    if (phrase != 137 && id == 7) {
      Append(out, size, "!!!");
    } else if (phrase != 137 && id == 10) {
      Append(out, size, "ウェナん");
    } else {
      WordText(word, sizeof word, id);
      Append(out, size, word);
    }
  }
}

void InitCutIn(CutIn& c) {
  InitSprite(c.sprite);
  snprintf(c.sprite.dir, sizeof c.sprite.dir, "%s", "KUVA\\CHAR\\");
  c.sprite.x = c.sprite.y = 0;
  c.sprite.pivotX = c.sprite.pivotY = 0;
  // Alpha starts at 0; at a step of 25 the fade-in passes 254 after 11 frames (275, clamped to
  // 255).
  c.sprite.alpha = 0;
  c.sprite.fadeStep = 25;
  // The band is loaded once and kept across cut-ins; only ReleaseCutIn frees it.
  c.bandImage = LoadImage("KUVA\\BG\\cutin_kuroobi.png", 0);
  c.state = 0;
  c.holdTimer = 0;
  InitBgSprite(c.background);
  c.overlayA = 0;
  c.overlayB = 0;
  c.line1[0] = c.line2[0] = c.label[0] = 0;
  c.textX = 0;
  c.textY = 0;
}

void SetCutInPictures(CutIn& c, const char* overlayA, const char* overlayB, const char* background,
                      const char* portrait) {
  // Overlays and portrait come from the cut-in's directory, the background from its own sprite's
  // directory.
  Replace(c.overlayA, c.sprite.dir, overlayA);
  Replace(c.overlayB, c.sprite.dir, overlayB);
  Replace(c.background.sprite.image, c.background.sprite.dir, background);
  Replace(c.sprite.image, c.sprite.dir, portrait);
}

void SetCutInTexts(CutIn& c, const char* line1, const char* line2, const char* label) {
  snprintf(c.line1, sizeof c.line1, "%s", line1);
  snprintf(c.line2, sizeof c.line2, "%s", line2);
  snprintf(c.label, sizeof c.label, "%s", label);
}

bool RunCutIn(PhraseId phrase, CutIn& c, PhraseEventFlag& flag) {
  // True means no cut-in is running, and the caller goes on with its frame; the phrase is read
  // only while idle, so the caller's clearing it after true ends the request.
  if (phrase == 0 && c.state == 0) return true;
  if (c.state == 0) {
    c.holdTimer = 180;
    c.textX = 40;
    c.textY = 380;
    const CutInResponse* r = FindCutInResponse(phrase);
    if (r != nullptr) {
      // A listed phrase holds 180 frames; an unlisted one shows the companion's generic pictures
      // for 120 frames and plays the cut-in sound.
      const ResponderStyle& style = StyleOfResponder(r->who);
      char portrait[64], overlayA[64], label[64];
      PictureName(portrait, sizeof portrait, style.fileCode, r->portrait);
      PictureName(overlayA, sizeof overlayA, style.fileCode, r->overlayA);
      CutInLabel(label, sizeof label, phrase);
      SetCutInPictures(c, overlayA, style.overlayB, style.background, portrait);
      SetCutInTexts(c, r->reply1, r->lines == 2 ? r->reply2 : "", label);
      // Once raised, the flag stays raised for the round; AfterRound reads it to choose the event.
      if (r->flag) flag = 1;
    } else {
      SetCutInPictures(c, "cutin_efc_test.png", "", "bg_wena_01.png", "wena_bt_02.png");
      SetCutInTexts(c, "", "", "");
      c.holdTimer = 120;
      PlaySe(Se::CutIn, 1);
    }
    c.state = 1;
  }
  switch (c.state) {
    case 1:
      c.sprite.alpha += c.sprite.fadeStep;
      if (c.sprite.alpha > 254) {
        c.sprite.alpha = 255;
        c.state = 2;
      }
      return false;
    case 2:
      c.holdTimer -= 1;
      // The hold counts down to 0, for example 180 frames for a reply, then the fade-out begins.
      if (c.holdTimer < 1) {
        c.holdTimer = 0;
        c.state = 3;
      }
      return false;
    default:
      // At the end, pictures and texts are cleared and true is returned in that same frame.
      if (!FadeOutStep(c.sprite)) return false;
      SetCutInPictures(c, "", "", "", "");
      SetCutInTexts(c, "", "", "");
      c.state = 0;
      return true;
  }
}

void DrawCutIn(CutIn& c) {
  // Drawn every Play frame, even at alpha 0; the band, portrait and first overlay are
  // alpha-blended, and the second overlay is subtracted.
  const int32_t alpha = c.sprite.alpha;
  c.background.sprite.alpha = alpha;
  DrawSprite(c.background);
  SetBlendMode(BLEND_ALPHA, alpha);
  for (int32_t image : {c.bandImage, c.sprite.image, c.overlayA}) {
    DrawImageRotated(c.sprite.x, c.sprite.y, c.sprite.pivotX, c.sprite.pivotY, c.sprite.scale,
                     c.sprite.angle, image, 1, 0);
  }
  SetBlendMode(BLEND_SUBTRACT, alpha);
  DrawImageRotated(c.sprite.x, c.sprite.y, c.sprite.pivotX, c.sprite.pivotY, c.sprite.scale,
                   c.sprite.angle, c.overlayB, 1, 0);
  // Plain blending is restored so later drawing is not affected.
  SetBlendMode(BLEND_PLAIN, 0);
  // Texts show only at full alpha, that is, during the hold.
  if (alpha != 255) return;
  // In the stage-5 opponent's match every reply stands at the top, on the
  // shaded strip under the label band; her own pictures stand low to leave
  // that room clear.
  const int32_t shift = (stageNo == 5 && roundNo == 4) ? -280 : 0;
  const uint32_t white = MakeColor(255, 255, 255);
  const uint32_t replyColour = MakeColor(60, 90, 255);
  DrawText(c.textX, c.textY + shift, c.line1, replyColour, fontHandle[7], white);
  DrawText(c.textX, c.textY + shift + 40, c.line2, replyColour, fontHandle[7], white);
  const int32_t width = MeasureText(c.label, fontHandle[7]);
  // The label is centred horizontally at y 40.
  DrawText((kFrameWidth - width) / 2, 40, c.label, MakeColor(255, 90, 60), fontHandle[7], white);
}

void ReleaseCutIn(CutIn& c) {
  // Handles are zeroed after deletion, so a later Replace or a second release deletes nothing
  // twice.
  for (int32_t* h : {&c.overlayA, &c.overlayB, &c.background.sprite.image, &c.sprite.image, &c.bandImage}) {
    if (*h != 0) DeleteImage(*h);
    *h = 0;
  }
}

// The settings page: the player's own preferences (ui/preferences.h), reached
// by the button "音量・文字の設定" of the key configuration screen. Each row
// has a value between two arrows: a click on an arrow, or Left and Right on
// the row, steps it; a click on the value (or the decide key) steps it on.
// Every change is applied and kept at once. The cancel key, a right click or
// "もどる" go back to the key configuration screen.
#include <cstdio>

#include "hub/hub_scene.h"
#include "platform/kit.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/preferences.h"
#include "ui/sound.h"

namespace {

constexpr int32_t kFirstRowTop = 70, kRowGap = 55;
constexpr int32_t kLessX = 455, kValueX = 510, kMoreX = 690;

const char* const kRowLabels[kSettingsRows] = {
    "ＢＧＭの音量", "効果音の音量", "文字の速さ", "オート送り", "スキップ", "画面の拡大",
};
const char* const kSpeedNames[4] = {"遅い", "ふつう", "速い", "一瞬"};

#ifdef __EMSCRIPTEN__
constexpr bool kWindowScales = false;  // the page scales the picture
#else
constexpr bool kWindowScales = true;
#endif

void SetUpTextButton(Button& b, const char* label, int32_t x, int32_t top, int32_t halfWidth) {
  InitButton(b);
  SetButtonText(b, label, x, top, halfWidth, 25, 7);
  b.textMode = 1;
  b.edgeColour[0] = b.edgeColour[1] = b.edgeColour[2] = 255;
  b.hoverColour[0] = 30;
  b.hoverColour[1] = 60;
  b.hoverColour[2] = 255;
}

int32_t RowTop(int32_t row) { return kFirstRowTop + kRowGap * row; }

int32_t Step(int32_t value, int32_t delta, int32_t low, int32_t high, bool wrap) {
  value += delta;
  if (value > high) return wrap ? low : high;
  if (value < low) return wrap ? high : low;
  return value;
}

void BackToKeyConfig(HubScene& s) {
  s.hubState = HubKeyConfig;
  s.keyConfigPoints.index = 7;  // on the settings button again
  StepCursorPoints(s.keyConfigPoints, 0);
}

}  // namespace

void StepSetting(int32_t row, int32_t delta) {
  // The levels stop at their ends; the choices go round on a click.
  const bool wrap = delta > 0 && row >= 2;
  switch (row) {
    case 0:
      Prefs.musicLevel = Step(Prefs.musicLevel, delta * kLevelStep, 0, 100, false);
      break;
    case 1:
      Prefs.effectsLevel = Step(Prefs.effectsLevel, delta * kLevelStep, 0, 100, false);
      break;
    case 2:
      Prefs.textSpeed = Step(Prefs.textSpeed, delta, TextSlow, TextInstant, wrap);
      break;
    case 3:
      Prefs.autoAdvance = Step(Prefs.autoAdvance, delta, 0, 1, wrap);
      break;
    case 4:
      Prefs.skipUnread = Step(Prefs.skipUnread, delta, 0, 1, wrap);
      break;
    case 5:
      if (!kWindowScales) return;
      Prefs.integerScale = Step(Prefs.integerScale, delta, 0, 1, wrap);
      SetIntegerScaling(Prefs.integerScale);
      break;
    default:
      return;
  }
  ApplySoundLevels();
  SavePreferences();
}

const char* SettingValueText(int32_t row) {
  static char text[32];
  switch (row) {
    case 0:
    case 1:
      std::snprintf(text, sizeof text, "%3d％", static_cast<int>(row == 0 ? Prefs.musicLevel : Prefs.effectsLevel));
      return text;
    case 2: return kSpeedNames[Prefs.textSpeed];
    case 3: return Prefs.autoAdvance == 1 ? "する" : "しない";
    case 4: return Prefs.skipUnread == 1 ? "未読も" : "既読のみ";
    case 5: return !kWindowScales ? "―" : Prefs.integerScale == 1 ? "整数倍" : "なめらか";
    default: return "";
  }
}

void InitSettingsPage(HubScene& s) {
  SetUpTextButton(s.settingsButton, "音量・文字の設定 ≫", 520, 395, 150);
  for (int32_t row = 0; row < kSettingsRows; ++row) {
    SetUpTextButton(s.settingsRows[row][0], "＜", kLessX, RowTop(row), 25);
    SetUpTextButton(s.settingsRows[row][1], "", kValueX, RowTop(row), 85);
    SetUpTextButton(s.settingsRows[row][2], "＞", kMoreX, RowTop(row), 25);
  }
  SetUpTextButton(s.settingsBack, "もどる", 267, RowTop(kSettingsRows), 80);
  s.settingsPoints = ColumnCursorPoints(kValueX + 85, kFirstRowTop + 25, kRowGap, kSettingsRows + 1);
  s.settingsPoints.xs[kSettingsRows] = 347;
}

void ReleaseSettingsPage(HubScene& s) {
  ReleaseButton(s.settingsButton);
  for (auto& row : s.settingsRows)
    for (Button& b : row) ReleaseButton(b);
  ReleaseButton(s.settingsBack);
}

void EnterSettingsPage(HubScene& s) {
  PlaySe(Se::DialogOpen, 1);
  ResetCursorPoints(s.settingsPoints);
  s.hubState = HubSettings;
}

void NavigateSettingsPage(HubScene& s, bool overlayJustClosed) {
  if (overlayJustClosed) ResetCursorPoints(s.settingsPoints);
  StepPointsByKeys(s.settingsPoints, Input.upPressed, Input.downPressed);
  const int32_t row = s.settingsPoints.index;
  const int32_t delta = (Input.rightPressed ? 1 : 0) - (Input.leftPressed ? 1 : 0);
  Input.leftPressed = Input.rightPressed = 0;
  if (delta != 0 && row < kSettingsRows) {
    PlaySe(Se::Hover, 1);
    StepSetting(row, delta);
  }
}

void RunSettingsPage(HubScene& s) {
  const int32_t overlay = s.frame.overlay;
  if (overlay == Overlay::None && TakeCancel()) {
    PlaySe(Se::Cancel, 1);
    BackToKeyConfig(s);
    // the page is still drawn this frame
  }
  for (int32_t i = 0; i < 7; ++i)
    if (HubItemShown(s, i)) UpdateButton(s.items[i], 1);
  DrawSprite(s.frame.menuBackdrop);
  DrawText(100, 22, "設定（変えるとすぐに反映されます）", MakeColor(255, 255, 255), fontHandle[7],
           MakeColor(0, 0, 0));
  for (int32_t row = 0; row < kSettingsRows; ++row) {
    const int32_t top = RowTop(row);
    DrawText(100, top + 25 - fontSize[7] / 2, kRowLabels[row], MakeColor(255, 255, 255), fontHandle[7],
             MakeColor(0, 0, 0));
    std::snprintf(s.settingsRows[row][1].label, sizeof s.settingsRows[row][1].label, "%s", SettingValueText(row));
    const int32_t disabled = (overlay != Overlay::None || (row == 5 && !kWindowScales)) ? 1 : 0;
    const int32_t less = UpdateButton(s.settingsRows[row][0], disabled);
    const int32_t value = UpdateButton(s.settingsRows[row][1], disabled);
    const int32_t more = UpdateButton(s.settingsRows[row][2], disabled);
    if (less == 2) StepSetting(row, -1);
    if (value == 2 || more == 2) StepSetting(row, 1);
  }
  if (UpdateButton(s.settingsBack, overlay) == 2) BackToKeyConfig(s);
}

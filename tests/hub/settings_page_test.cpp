// The settings page behind the key configuration screen: levels that reach
// the mixer at once, choices kept per installation, SAVE.SYS untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hub_test_support.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"
#include "ui/preferences.h"
#include "ui/sound.h"

namespace {

class SettingsPageTest : public HubKitTest {
 protected:
  void SetUp() override {
    HubKitTest::SetUp();
    Prefs = Preferences{};
    kit::KeepPlayerFiles(root_);
  }
  void TearDown() override {
    Prefs = Preferences{};
    HubKitTest::TearDown();
  }
  HubScene& Open() {
    HubScene& s = EnterHub(0);
    FinishTalk();
    ClickAt(130, 230);
    EXPECT_TRUE(StepUntil([&] { return s.hubState == HubKeyConfig; }, 10));
    ClickAt(670, 420);  // "音量・文字の設定"
    EXPECT_EQ(s.hubState, HubSettings);
    return s;
  }
  std::string KeptText() const {
    std::ifstream in(root_ + "/settings.ini");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SettingsPageTest, LevelsReachTheMixerAtOnceAndTheSwitchesStillSilence) {
  HubScene& s = Open();
  const std::vector<uint8_t> save = SaveFileBytes();
  ClickAt(480, 95);  // the music's "＜": 90 %
  EXPECT_EQ(Prefs.musicLevel, 90);
  EXPECT_EQ(headless::MusicVolume(), 128 * 90 / 100);
  // The effects by the keys: Down to their row, Left twice.
  for (int key : {KEY_DOWN, KEY_LEFT, KEY_LEFT}) {
    TapKey(key);
    Step();
  }
  EXPECT_EQ(Prefs.effectsLevel, 80);
  for (int n = 0; n < 24; ++n) EXPECT_EQ(headless::SoundVolume(seHandle[n]), 255 * 80 / 100) << n;
  // The levels stop at their ends.
  for (int i = 0; i < 12; ++i) {
    TapKey(KEY_RIGHT);
    Step();
  }
  EXPECT_EQ(Prefs.effectsLevel, 100);
  // The system menu's switch: off is silent whatever the level.
  SaveData.bgmOff = 1;
  ApplySoundLevels();
  EXPECT_EQ(headless::MusicVolume(), 0);
  PlayBgm("bgm02.mp3");
  EXPECT_EQ(headless::MusicVolume(), 0);
  SaveData.bgmOff = 0;
  PlayBgm("bgm02.mp3");
  EXPECT_EQ(headless::MusicVolume(), 115);
  // Nothing of it went into SAVE.SYS.
  EXPECT_EQ(SaveFileBytes(), save);
  // Back to the key configuration, the pointer on the page's button.
  RightClick();
  EXPECT_EQ(s.hubState, HubKeyConfig);
  ExpectPointerAt(670, 420);
}

TEST_F(SettingsPageTest, ChoicesAreKeptAndComeBackAfterARestart) {
  Open();
  ClickAt(595, 205);  // text speed: one on, "速い"
  ClickAt(715, 260);  // auto-advance "＞": on
  ClickAt(595, 315);  // skipping: unread too
  ClickAt(715, 370);  // the window: whole multiples
  const Preferences chosen = Prefs;
  EXPECT_EQ(chosen.textSpeed, TextFast);
  EXPECT_EQ(chosen.autoAdvance, 1);
  EXPECT_EQ(chosen.skipUnread, 1);
  EXPECT_EQ(chosen.integerScale, 1);
  EXPECT_EQ(KeptText(), FormatPreferences(chosen));
  // A restart reads them back.
  Prefs = Preferences{};
  LoadPreferences();
  EXPECT_EQ(Prefs, chosen);
}

TEST(PreferencesFile, ADamagedFileKeepsTheDefaultsOfWhatItCannotUse) {
  const std::string text =
      "[settings]\nmusic=70\neffects=300\ntext_speed=x\n# a remark\nauto = 1\nnoise\nunknown=4\n";
  const Preferences p = ParsePreferences(text.data(), text.size());
  EXPECT_EQ(p.musicLevel, 70);
  EXPECT_EQ(p.effectsLevel, 100);
  EXPECT_EQ(p.textSpeed, TextNormal);
  EXPECT_EQ(p.autoAdvance, 1);
  EXPECT_EQ(ParsePreferences(FormatPreferences(p).data(), FormatPreferences(p).size()), p);
}

}  // namespace

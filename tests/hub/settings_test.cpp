// The difficulty and key configuration screens, and the binding rules.
#include <gtest/gtest.h>

#include "hub_test_support.h"
#include "platform/kit_probe.h"
#include "save/save_data.h"
#include "state/game_state.h"
#include "ui/input.h"

namespace {

using SettingsTest = HubKitTest;

// Reads four bytes as a little-endian int32: 0xEB, 0x07, 0, 0 gives 2027. at() throws when the
// offset is past the end.
int32_t FileInt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}

int Count(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

// Per the table, the four low bits are ignored and the lowest of the bits above them picks the
// number: 16 gives 1, 48 gives 1, 4096 | 15 gives 9 and 8192 gives 10. 16384 gives 0, as does 0 or
// 15 alone.
TEST(PadButtonNumber, LowestButtonBit) {
  const int32_t cases[][2] = {{0, 0},      {15, 0},     {16, 1},       {32, 2},  {4096, 9},
                              {8192, 10},  {48, 1},     {4096 | 15, 9}, {16384, 0}, {-1, 1}};
  for (const auto& c : cases) EXPECT_EQ(PadButtonNumber(c[0]), c[1]) << c[0];
}

TEST(AssignPadButton, SwapsWithTheFirstHolderInEachActionsOrder) {
  struct Case {
    int32_t action;
    int32_t before[4];
    int32_t mask;
    int32_t after[4];
  };
  // The action takes the mask, and the first other holder in that action's order gets the action's
  // old button. A button nobody holds, or one the action already has, changes no other entry.
  const Case cases[] = {
      // cancel over decide's button: the two swap
      {1, {16, 32, 64, 4096}, 16, {32, 16, 64, 4096}},
      // a free button: nobody else changes
      {3, {16, 32, 64, 4096}, 256, {16, 32, 64, 256}},
      // the button it already holds: nothing changes
      {2, {16, 32, 64, 4096}, 64, {16, 32, 64, 4096}},
      // with the button held twice only the first in the order gives it up
      {0, {16, 64, 32, 32}, 32, {32, 64, 16, 32}},    // decide: cancel, special, start
      {1, {64, 16, 32, 32}, 32, {64, 32, 16, 32}},    // cancel: decide, special, start
      {2, {32, 64, 16, 32}, 32, {16, 64, 32, 32}},    // special: cancel, decide, start
      {3, {32, 64, 32, 16}, 32, {32, 64, 16, 32}},    // start: cancel, special, decide
  };
  for (const Case& c : cases) {
    int32_t b[4] = {c.before[0], c.before[1], c.before[2], c.before[3]};
    AssignPadButton(b, c.action, c.mask);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], c.after[i]) << "action " << c.action << " entry " << i;
  }
}

TEST_F(SettingsTest, DifficultyScreenOpensOnTheSavedDifficulty) {
  // Saved values 0 to 3 open on their own row; 7 and -1 fall back to row 0.
  const int32_t saved[] = {0, 1, 2, 3, 7, -1};
  const int32_t index[] = {0, 1, 2, 3, 0, 0};
  for (int i = 0; i < 6; ++i) {
    SaveData.difficulty[0] = saved[i];
    HubScene& s = EnterHub(0);
    FinishTalk();
    headless::ClearTrace();
    ClickAt(130, 180);
    ASSERT_TRUE(StepUntil([&] { return s.hubState == HubDifficulty; }, 10));
    // With index 1 the pointer sits at (347, 190) and the marker at (232, 200).
    ExpectPointerAt(347, 90 + 100 * index[i]);
    EXPECT_EQ(s.markerUfo.sprite.x, 232);
    EXPECT_EQ(s.markerUfo.sprite.y, 100 + 100 * index[i]);
    EXPECT_EQ(s.markerUfo.colour, UfoColour::Blue);
    EXPECT_EQ(s.markerUfo.wordShown, 1);
    const std::vector<int> effects = EffectsPlayed();
    EXPECT_EQ(Count(effects, 7), 1);
    EXPECT_EQ(Count(effects, 15), 0);  // the marker came in silently
  }
}

TEST_F(SettingsTest, ChoosingHardStoresItWithTheSlotStamp) {
  StartKit({2027, 5, 6, 7, 8, 9});
  HubScene& s = EnterHub(0);
  FinishTalk();
  ClickAt(130, 180);
  ASSERT_TRUE(StepUntil([&] { return s.hubState == HubDifficulty; }, 10));
  // One frame with Down held moves from Normal (y 190) to Hard (y 290).
  headless::Apply(headless::KeyDown, KEY_DOWN);  // Normal -> Hard by key
  Step();
  headless::Apply(headless::KeyUp, KEY_DOWN);
  ExpectPointerAt(347, 290);
  TapKey(KEY_Z);
  EXPECT_EQ(s.hubState, HubMenu);
  ExpectPointerAt(130, 180);
  EXPECT_EQ(SaveData.difficulty[0], 2);
  const std::vector<uint8_t> file = SaveFileBytes();
  ASSERT_EQ(file.size(), 122u);
  // In the 122-byte file, slot 0's difficulty lies at 28 and its year at 32. Slot 1's year, at 65,
  // still matches memory, so only slot 0 was stamped.
  EXPECT_EQ(FileInt(file, 23 + 5), 2);
  EXPECT_EQ(FileInt(file, 23 + 9), 2027);  // slot 0 stamped now
  EXPECT_EQ(FileInt(file, 56 + 9), SaveData.savedAt[1].year);
}

TEST_F(SettingsTest, DifficultyScreenRightClickLeavesStartKeyOpensMenu) {
  HubScene& s = EnterHub(0);
  FinishTalk();
  ClickAt(130, 180);
  ASSERT_TRUE(StepUntil([&] { return s.hubState == HubDifficulty; }, 10));
  // Return opens the system menu a frame later while the screen stays on the difficulty list.
  TapKey(KEY_RETURN);
  Step();
  EXPECT_EQ(s.frame.overlay, Overlay::SystemMenu);
  EXPECT_EQ(s.hubState, HubDifficulty);
  ClickAt(427, 435);  // back to the game
  ASSERT_EQ(s.frame.overlay, Overlay::None);
  Step();
  ExpectPointerAt(347, 190);  // back on the saved difficulty after the menu

  headless::ClearTrace();
  RightClick();
  // Leaving plays effect 2 once, puts the pointer back on the item and keeps the difficulty at 1.
  // The step after it shows the right click opened no menu.
  EXPECT_EQ(s.hubState, HubMenu);
  EXPECT_EQ(Count(EffectsPlayed(), 2), 1);
  ExpectPointerAt(130, 180);
  Step();
  EXPECT_EQ(s.frame.overlay, Overlay::None);
  EXPECT_EQ(SaveData.difficulty[0], 1);
}

class KeyConfigTest : public HubKitTest {
 protected:
  HubScene& Open() {
    HubScene& s = EnterHub(0);
    FinishTalk();
    ClickAt(130, 230);
    EXPECT_TRUE(StepUntil([&] { return s.hubState == HubKeyConfig; }, 10));
    // The screen opens with the pointer on its first row, at y 60.
    ExpectPointerAt(347, 60);
    return s;
  }
};

TEST_F(KeyConfigTest, PadButtonOverAnActionSwaps) {
  HubScene& s = Open();
  MoveTo(347, 120);  // "キャンセル"
  Step();
  headless::ClearTrace();
  // Pad button 1, going by PadButtonNumber, is mask 16. Over the cancel row the swap hands cancel
  // 16 and decide cancel's old 32, with effect 1 played once.
  TapPad(1);
  EXPECT_EQ(s.pendingBinding[0], 32);
  EXPECT_EQ(s.pendingBinding[1], 16);
  EXPECT_EQ(PadButtonNumber(s.pendingBinding[0]), 2);
  EXPECT_EQ(PadButtonNumber(s.pendingBinding[1]), 1);
  EXPECT_EQ(Count(EffectsPlayed(), 1), 1);
  EXPECT_EQ(SaveData.keyBinding[0], 16);  // nothing stored before apply

  // The same button again over the same action: no change, no sound.
  Step();
  headless::ClearTrace();
  TapPad(1);
  EXPECT_EQ(s.pendingBinding[1], 16);
  EXPECT_TRUE(EffectsPlayed().empty());

  // Over no action button: nothing.
  MoveTo(347, 300);
  Step();
  TapPad(5);
  // Pad 5 over a row of no action must not bind any entry.
  for (int i = 0; i < 4; ++i) EXPECT_NE(s.pendingBinding[i], 256);
}

TEST_F(KeyConfigTest, MouseDecideKeyRightClickAndStartDoNothing) {
  HubScene& s = Open();
  headless::ClearTrace();
  ClickAt(347, 60);
  TapKey(KEY_Z);
  Step();
  RightClick();
  Step();
  TapKey(KEY_RETURN);
  Step();
  Step();
  EXPECT_EQ(s.hubState, HubKeyConfig);
  EXPECT_EQ(s.frame.overlay, Overlay::None);
  // None of these inputs changes a pending binding or plays a sound.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.pendingBinding[i], kDefaultKeyBinding[i]);
  EXPECT_TRUE(EffectsPlayed().empty());

  // Esc still asks whether to quit.
  TapKey(KEY_ESCAPE);
  Step();
  EXPECT_EQ(s.frame.overlay, Overlay::QuitDialog);
}

TEST_F(KeyConfigTest, DefaultsThenBackKeepsTheStoredBindings) {
  const int32_t custom[4] = {64, 16, 32, 8192};
  for (int i = 0; i < 4; ++i) SaveData.keyBinding[i] = custom[i];
  WriteSave(SaveData, 3);
  const std::vector<uint8_t> before = SaveFileBytes();
  HubScene& s = Open();
  ClickAt(347, 300);  // defaults
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.pendingBinding[i], kDefaultKeyBinding[i]);
  // Leaving by back drops the pending defaults: memory keeps the custom bindings and the file
  // stays byte for byte the same.
  ClickAt(347, 420);  // back
  EXPECT_EQ(s.hubState, HubMenu);
  ExpectPointerAt(130, 230);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SaveData.keyBinding[i], custom[i]);
  EXPECT_EQ(SaveFileBytes(), before);
}

TEST_F(KeyConfigTest, DefaultsThenApplyStoresThemWithoutStamp) {
  const int32_t custom[4] = {64, 16, 32, 8192};
  for (int i = 0; i < 4; ++i) SaveData.keyBinding[i] = custom[i];
  WriteSave(SaveData, 3);
  const DateTime stamp = SaveData.savedAt[0];
  HubScene& s = Open();
  ClickAt(347, 300);
  ClickAt(347, 360);  // apply
  EXPECT_EQ(s.hubState, HubMenu);
  ExpectPointerAt(130, 230);
  const std::vector<uint8_t> file = SaveFileBytes();
  ASSERT_EQ(file.size(), 122u);
  // The defaults land in memory and in the file, at 7 + 4 * i. Slot 0's second, at 52, still holds
  // the stamp from before, so apply saved without a new stamp.
  const int32_t expected[4] = {16, 32, 64, 4096};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SaveData.keyBinding[i], expected[i]);
    EXPECT_EQ(FileInt(file, 7 + 4 * i), expected[i]);
  }
  EXPECT_EQ(FileInt(file, 23 + 9 + 20), stamp.second);
  EXPECT_EQ(SaveData.savedAt[0].second, stamp.second);
}

}  // namespace

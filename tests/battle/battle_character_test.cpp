// The characters beside the field: reaction timing, pictures and remarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "battle/battle_character.h"
#include "platform/kit_probe.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/fonts.h"
#include "ui/sound.h"
#include "words/reaction_tables.h"

namespace {

struct Reactions : kittest::HeadlessKit {
  BattleCharacter c;
  void SetUp() override {
    HeadlessKit::SetUp();
    CreateSharedFonts();
    Wav("KUVA/SE/se17.wav", 22050);  // one second: 60 frames
    LoadSoundEffects();
    // Picture n of every code we use is a 160 x 480 block of red 10 * n.
    for (const char* code : {"wena", "xq"})
      for (int n = 1; n <= 5; ++n) {
        char name[64];
        snprintf(name, sizeof name, "KUVA/PINPON/%s_bt_%02d_side.png", code, n);
        Png(name, 160, 480, std::vector<uint32_t>(160 * 480, 0xFF000000u | (uint32_t(10 * n) << 16)));
      }
  }
  void TearDown() override {
    ReleaseBattleCharacter(c);
    HeadlessKit::TearDown();
  }
  int32_t Picture() {
    ClearScreen();
    DrawSprite(c.sprite);
    return int32_t((headless::Pixel(c.sprite.x, 240) >> 16) & 0xFF) / 10;
  }
  std::string Row(int row) {
    std::string s;
    for (int i = 0; i < 50 && c.balloon.cells[row][i].ch; ++i) s += char(c.balloon.cells[row][i].ch);
    return s;
  }
  void Frames(int n, bool companion) {
    for (int i = 0; i < n; ++i) companion ? CompanionReact(c, 0) : OpponentReact(c, 0);
  }
  static int Effect17Starts() {
    const std::vector<int> e = kittest::EffectsPlayed();
    return int(std::count(e.begin(), e.end(), 17));
  }
};

TEST_F(Reactions, ANewCodeRestartsTheBalloonAndTheHold) {
  InitCompanionCharacter(c);
  CompanionReact(c, 1);
  EXPECT_EQ(c.reactionState, 1);
  EXPECT_EQ(Picture(), 2);
  EXPECT_EQ(Row(3), "　　　いい調子よ！");
  Frames(4, true);
  EXPECT_EQ(c.reactionState, 2);  // open after five frames
  Frames(96, true);
  EXPECT_EQ(c.holdTimer, 180 - 96);
  CompanionReact(c, 1);
  EXPECT_EQ(c.reactionState, 1);
  EXPECT_EQ(c.holdTimer, 180);
  EXPECT_EQ(c.balloon.sprite.alpha, 51);
  Frames(4 + 180, true);
  EXPECT_EQ(c.reactionState, 3);
  EXPECT_EQ(Picture(), 1);  // back to rest
  Frames(5, true);
  EXPECT_EQ(c.reactionState, 0);
  EXPECT_EQ(Row(3), "");
}

TEST_F(Reactions, TheMatchEndHoldsFor6000FramesAndTheLossShowsTheOverlay) {
  InitCompanionCharacter(c);
  CompanionReact(c, 6);
  EXPECT_EQ(c.holdTimer, 6000);
  CompanionReact(c, 7);
  EXPECT_EQ(c.holdTimer, 6000);
  EXPECT_EQ(Picture(), 4);
  EXPECT_GT(c.overlayImage, 0);  // wena_bt_05_side.png
}

TEST_F(Reactions, Effect17IsNotRestartedWhileItPlays) {
  InitCompanionCharacter(c);
  CompanionReact(c, 1);
  CompanionReact(c, 2);
  EXPECT_EQ(Effect17Starts(), 1);
  for (int i = 0; i < 70; ++i) FlipScreen();
  CompanionReact(c, 3);
  EXPECT_EQ(Effect17Starts(), 2);
}

// An opponent shows picture 1 on entry, picture 3 for the reaction, and
// after the hold its rest picture.
TEST_F(Reactions, OpponentReactionPictureThenItsRestPicture) {
  struct Case {
    const char* what;
    int32_t characterId, stage, code, holdFrames, restPicture;
    bool twoRows;
  } cases[] = {
      {"mascot head A, defeated", 8, 7, 6, 6000, 1, true},
      // Her code 2 picture (the player scored against her), then she rests on 2.
      {"the companion as final opponent", 7, 6, 1, 180, 2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ReleaseBattleCharacter(c);
    InitOpponentCharacter(c);
    c.characterId = k.characterId;
    SetOpponentPicture(k.stage, c);
    EXPECT_EQ(Picture(), 1);
    OpponentReact(c, k.code);
    EXPECT_EQ(Picture(), 3);
    if (k.twoRows) {
      EXPECT_FALSE(Row(3).empty());
      EXPECT_FALSE(Row(4).empty());
    }
    Frames(4 + k.holdFrames, false);
    EXPECT_EQ(c.reactionState, 3);
    EXPECT_EQ(Picture(), k.restPicture);
  }
}

TEST_F(Reactions, AnUnknownCodeOpensAnEmptyBalloon) {
  InitCompanionCharacter(c);
  LoadSpriteImage(c.sprite, "wena_bt_01_side.png");
  CompanionReact(c, 9);
  EXPECT_EQ(c.reactionState, 1);
  EXPECT_EQ(Picture(), 1);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(r), "");
  InitOpponentCharacter(c);
  c.characterId = 12;  // no such character
  OpponentReact(c, 1);
  EXPECT_EQ(c.reactionState, 1);
  EXPECT_EQ(Row(3), "");
}

TEST_F(Reactions, EveryRemarkFitsItsRowAndItsBalloon) {
  // Text starts 15 pixels into the balloon: at -25 on the left, 675 on the right.
  auto check = [&](const char* text, int left, int right, const char* who) {
    if (text == nullptr) return;
    EXPECT_LE(std::strlen(text), 50u) << who << ": " << text;
    int width = MeasureText(text, fontHandle[1]);
    int x = left;
    EXPECT_LE(x + width, right) << who << ": " << text;
  };
  for (int code = 1; code <= 7; ++code) {
    const ReactionCell* cell = CompanionReactionCell(code);
    check(cell->row1, -25, 400, "companion");
    check(cell->row2, -25, 400, "companion");
  }
  for (int id = 1; id <= 9; ++id)
    for (int code = 1; code <= 7; ++code) {
      const ReactionCell* cell = OpponentReactionCell(id, code);
      ASSERT_NE(cell, nullptr);
      check(cell->row1, 675, 854, OpponentReactions(id)->fileCode);
      check(cell->row2, 675, 854, OpponentReactions(id)->fileCode);
    }
}

// On the last stage the companion is the opponent and says her own lines from
// the right: her codes 1, 2, 4, 5, 6, 7 there are her codes 2, 1, 5, 4, 7, 6
// beside the player, with the same picture, face, overlay and words.
TEST(ReactionTables, TheCompanionAsOpponentSaysHerOwnLinesMirrored) {
  auto words = [](const char* row) {
    std::string s = row ? row : "";
    const std::string space = "\x81\x40";  // the ideographic space in CP932
    while (s.compare(0, space.size(), space) == 0) s.erase(0, space.size());
    return s;
  };
  const int32_t mirror[8] = {0, 2, 1, 3, 5, 4, 7, 6};
  for (int32_t code = 1; code <= 7; ++code) {
    SCOPED_TRACE(code);
    const ReactionCell& there = *OpponentReactionCell(7, code);
    const ReactionCell& beside = *CompanionReactionCell(mirror[code]);
    EXPECT_EQ(there.picture, beside.picture);
    EXPECT_EQ(there.mood, beside.mood);
    EXPECT_EQ(there.overlay, beside.overlay);
    EXPECT_EQ(words(there.row1), words(beside.row1));
    EXPECT_EQ(words(there.row2), words(beside.row2));
  }
}

}  // namespace

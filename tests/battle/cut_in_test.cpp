// The cut-in answers: table, labels, timing, drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "battle/cut_in.h"
#include "platform/kit_probe.h"
#include "state/game_state.h"
#include "support/kit_fixture.h"
#include "ui/fonts.h"
#include "ui/sound.h"
#include "words/cut_in_responses.h"
#include "words/phrase.h"

namespace {

TEST(CutInTable, OneAnswerForEveryPhraseAndNineFlags) {
  std::set<int32_t> flagged;
  int32_t answers = 0;
  // Scans phrase ids 10 through 184. Every phrase FindPhrase knows must have an answer, and every
  // answer must belong to a known phrase.
  for (PhraseId p = 10; p <= 184; ++p) {
    const CutInResponse* r = FindCutInResponse(p);
    EXPECT_EQ(r != nullptr, FindPhrase(p) != nullptr) << "phrase " << p;
    if (r == nullptr) continue;
    ++answers;
    EXPECT_EQ(r->phrase, p);
    EXPECT_TRUE(r->lines == 1 || r->lines == 2) << p;
    // A two-line answer is exactly one with a non-empty second reply.
    EXPECT_EQ(r->lines == 2, r->reply2[0] != 0) << p;
    EXPECT_NE(r->reply1[0], 0) << p;
    if (r->flag) flagged.insert(p);
  }
  // 142 of the 175 ids scanned have answers.
  EXPECT_EQ(answers, 142);
  EXPECT_EQ(flagged, (std::set<int32_t>{95, 96, 97, 110, 111, 113, 114, 118, 137}));
  // Ids 0, 1 and 185 have no table row; 1 is the reveal ability, which RunCutIn handles without
  // one.
  EXPECT_EQ(FindCutInResponse(1), nullptr);
  EXPECT_EQ(FindCutInResponse(0), nullptr);
  EXPECT_EQ(FindCutInResponse(185), nullptr);
}

TEST(CutInTable, PicturesFollowTheResponderAndExistInTheDataSet) {
  const std::filesystem::path data = ORBELLE_DATA_DIR;
  int32_t count = 0;
  // CutInResponses returns the whole table and writes its row count into count.
  const CutInResponse* rows = CutInResponses(&count);
  for (int32_t i = 0; i < count; ++i) {
    const ResponderStyle& style = StyleOfResponder(rows[i].who);
    // Only the RespPirm style has a second overlay name.
    EXPECT_EQ(std::string(style.overlayB).empty(), rows[i].who != RespPirm);
    // Each name is the style's file code, "_bt_" and the row's picture. A row without overlayA
    // yields an empty name, which the loop skips.
    std::string names[] = {std::string(style.fileCode) + "_bt_" + rows[i].portrait + ".png",
                           rows[i].overlayA[0] ? std::string(style.fileCode) + "_bt_" + rows[i].overlayA + ".png" : ""};
    for (const std::string& n : names) {
      if (n.empty()) continue;
      EXPECT_TRUE(std::filesystem::exists(data / "KUVA" / "CHAR" / n))
          << "phrase " << rows[i].phrase << ": " << n;
    }
    EXPECT_TRUE(std::filesystem::exists(data / "KUVA" / "BG" / style.background)) << style.background;
  }
  EXPECT_TRUE(std::filesystem::exists(data / "KUVA" / "CHAR" / "pirm_bt_06.png"));
}

TEST(CutInTable, LabelsSpellThePhraseWithTheTwoSubstitutions) {
  const struct {
    PhraseId phrase;
    const char* label;
  } cases[] = {
      {10, "ゆっくりしていってね"},
      {29, "ウェナん好きだ"},
      {85, "ゆっくりしていってね!!!"},
      {18, "ウェナん!!!"},
      {137, "ウェナん！オレだ！ポルメ！"},
      {1, ""},
  };
  for (const auto& c : cases) {
    char label[64];
    // CutInLabel writes into the caller's buffer of the given size; phrase 1 gives an empty label.
    CutInLabel(label, sizeof label, c.phrase);
    EXPECT_STREQ(label, c.label) << "phrase " << c.phrase;
  }
}

struct CutInRun : kittest::HeadlessKit {
  CutIn cut;
  PhraseEventFlag flag = 0;
  void SetUp() override {
    HeadlessKit::SetUp();
    CreateSharedFonts();
    Wav("KUVA/SE/se22.wav", 22050);
    LoadSoundEffects();
    stageNo = 1;
    roundNo = 1;
    // stageNo and roundNo are set before InitCutIn; the drawing test later changes them to move
    // the texts.
    InitCutIn(cut);
  }
  void TearDown() override {
    ReleaseCutIn(cut);
    HeadlessKit::TearDown();
  }
  // Calls RunCutIn once with `phrase` and then with 0 until play may run;
  // returns the number of calls that held play.
  int32_t HeldFrames(PhraseId phrase) {
    int32_t held = 0;
    PhraseId pending = phrase;
    // RunCutIn returns true once play may run. The phrase is passed only on the first call, so
    // later calls cannot start a new cut-in.
    while (!RunCutIn(pending, cut, flag)) {
      pending = 0;
      ++held;
      // Stops a cut-in that never ends; the count then exceeds 1000 and fails the expected value.
      if (held > 1000) break;
    }
    return held;
  }
  static int32_t Effect22Starts() {
    const std::vector<int> e = kittest::EffectsPlayed();
    return int32_t(std::count(e.begin(), e.end(), 22));
  }
  // Non-black pixels in rows y0..y1 of the frame.
  int32_t InkInRows(int32_t y0, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = 0; x < 854; ++x)
        if ((headless::Pixel(x, y) & 0xFFFFFF) != 0) ++n;
    return n;
  }
};

TEST_F(CutInRun, IdleWithoutAPhraseLetsPlayRun) {
  EXPECT_TRUE(RunCutIn(0, cut, flag));
  EXPECT_EQ(cut.state, 0);
  EXPECT_EQ(cut.sprite.alpha, 0);
}

TEST_F(CutInRun, APhraseHoldsPlayForFadeInHoldAndFadeOut) {
  // 11 frames in, 180 held, and the fade out: play runs again on its 11th frame.
  EXPECT_EQ(HeldFrames(10), 11 + 180 + 10);
  EXPECT_EQ(cut.state, 0);
  EXPECT_EQ(cut.sprite.alpha, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Effect22Starts(), 0);
}

TEST_F(CutInRun, TheRevealAbilityShowsTheGenericCutInWithEffect22) {
  // Phrase 1 starts the generic cut-in, with empty texts and one start of effect 22.
  EXPECT_FALSE(RunCutIn(1, cut, flag));
  EXPECT_STREQ(cut.label, "");
  EXPECT_STREQ(cut.line1, "");
  EXPECT_EQ(Effect22Starts(), 1);
  // The first call was made outside HeldFrames, hence the + 1. This cut-in holds for 120 frames
  // instead of 180.
  EXPECT_EQ(HeldFrames(0) + 1, 11 + 120 + 10);
}

TEST_F(CutInRun, AMarkedPhraseSetsTheFlagAndAPhraseWhileBusyIsIgnored) {
  EXPECT_FALSE(RunCutIn(95, cut, flag));  // ribo answers, whoever the opponent is
  EXPECT_EQ(flag, 1);
  EXPECT_STREQ(cut.label, "リボさん好きだ!!!");
  // After 21 calls the cut-in is still showing, so phrase 10 is dropped and the label stays.
  for (int i = 0; i < 20; ++i) RunCutIn(0, cut, flag);
  EXPECT_FALSE(RunCutIn(10, cut, flag));
  EXPECT_STREQ(cut.label, "リボさん好きだ!!!");
  HeldFrames(0);
  EXPECT_EQ(flag, 1);  // never cleared by the cut-in
  // Once the cut-in ends its label is empty again, but the flag it set remains.
  EXPECT_STREQ(cut.label, "");
}

TEST_F(CutInRun, TextsShowOnlyWhenOpaqueAndMoveUpForTheStage5Opponent) {
  // No pictures in this data set: only the texts draw.
  RunCutIn(10, cut, flag);
  ClearScreen();
  DrawCutIn(cut);
  // During the fade-in the texts are not drawn, so the frame stays black.
  EXPECT_EQ(InkInRows(0, 479), 0);
  while (cut.state == 1) RunCutIn(0, cut, flag);
  ClearScreen();
  DrawCutIn(cut);
  EXPECT_GT(InkInRows(40, 70), 0);    // label
  EXPECT_GT(InkInRows(380, 412), 0);  // reply
  EXPECT_EQ(InkInRows(100, 132), 0);
  // Stage 5 round 4 moves the reply from rows 380..412 up to rows 100..132. DrawCutIn picks this
  // up without another RunCutIn call.
  stageNo = 5;
  roundNo = 4;
  ClearScreen();
  DrawCutIn(cut);
  EXPECT_GT(InkInRows(40, 70), 0);
  EXPECT_GT(InkInRows(100, 132), 0);
  EXPECT_EQ(InkInRows(380, 479), 0);
}

TEST_F(CutInRun, PirmsSecondOverlayIsSubtracted) {
  // The background is 200 in each channel and the overlay is 50; subtracting leaves 150, that is
  // 0x96.
  Png("KUVA/BG/bg_cut_04.png", 854, 480, std::vector<uint32_t>(854 * 480, 0xFFC8C8C8));
  Png("KUVA/CHAR/pirm_bt_06.png", 854, 480, std::vector<uint32_t>(854 * 480, 0xFF323232));
  // The test depends on phrase 21 drawing these two pictures.
  RunCutIn(21, cut, flag);
  while (cut.state == 1) RunCutIn(0, cut, flag);
  ClearScreen();
  DrawCutIn(cut);
  EXPECT_EQ(headless::Pixel(5, 470) & 0xFFFFFF, 0x969696u);  // 200 - 50
}

}  // namespace

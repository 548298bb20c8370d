#include "words/reaction_tables.h"

namespace {

using M = Mood;

// The companion's remarks stand in the left balloon, three full-width spaces in.
// On the last stage she is the opponent and says the same lines from the right
// (codes mirrored), so each line fits her own side winning or losing either way.
const ReactionCell kCompanion[7] = {
    /* 1 word scored   */ {2, M::Cheerful, 0, "　　　いい調子よ！", nullptr},
    /* 2 UFO got past  */ {3, M::Determined, 0, "　　　痛っ！　やるわね！", nullptr},
    /* 3 gauge back    */ {3, M::Determined, 0, "　　　まだまだよ！", nullptr},
    /* 4 player low    */ {4, M::Worried, 0, "　　　後がないわ……！", nullptr},
    /* 5 opponent low  */ {2, M::Cheerful, 0, "　　　あと少しよ！", "　　　このまま押しきるわ！"},
    /* 6 match won     */ {2, M::Cheerful, 0, "　　　わたしの勝ちね！", "　　　当然の結果よ。"},
    /* 7 match lost    */ {4, M::Worried, 5, "　　　負けちゃった……", nullptr},
};

// Opponents stand on the right, where only the balloon's left part is on
// screen: one full-width space in, at most eleven characters a row. Codes keep
// the player's point of view: 1 the opponent is hit, 2 it scores, 3 its gauge
// comes back, 4 is its taunt, 5 its distress, 6 its defeat and 7 its victory.
const CharacterReactions kOpponents[9] = {
    // The stage-1 opponent has one picture for everything: fired up.
    {"ganth", 1, 1,
     {{1, M::Determined, 0, "　くっ、やるな！", nullptr},
      {1, M::Determined, 0, "　へへん、どうだ！", nullptr},
      {1, M::Determined, 0, "　まだまだ！", nullptr},
      {1, M::Determined, 0, "　もうへばったか？", nullptr},
      {1, M::Determined, 0, "　ここからが本番だ！", nullptr},
      {1, M::Determined, 0, "　次は負けないからな！", nullptr},
      {1, M::Determined, 0, "　あたしの勝ちだ！", nullptr}}},
    {"dova", 2, 2,
     {{4, M::Hurt, 0, "　いたいのだ！", nullptr},
      {3, M::Mischievous, 0, "　ぎゃおー♪", nullptr},
      {6, M::Cheerful, 0, "　元気回復なのだ！", nullptr},
      {3, M::Mischievous, 0, "　竜の力を見たか！", nullptr},
      {5, M::Teary, 0, "　ピンチなのだ……", nullptr},
      {5, M::Teary, 0, "　宝物が……", nullptr},
      {1, M::Smug, 0, "　わたしの勝ちなのだ！", nullptr}}},
    {"ribo", 2, 2,
     {{1, M::Hurt, 0, "　あいたっ！", nullptr},
      {3, M::Cheerful, 0, "　イェーイ！", nullptr},
      {3, M::Cheerful, 0, "　復活っ！", nullptr},
      {4, M::Smug, 0, "　もう終わり？", nullptr},
      {5, M::Worried, 0, "　ちょっと待って！", nullptr},
      {5, M::Worried, 6, "　負けちゃった～", nullptr},
      {4, M::Smug, 0, "　リボさんの勝ち！", nullptr}}},
    {"pirm", 2, 2,
     {{1, M::Startled, 0, "　ひゃあっ！", nullptr},
      {3, M::Mischievous, 0, "　びっくりした？", nullptr},
      {2, M::Rest, 0, "　ふう、ひと安心……", nullptr},
      {3, M::Mischievous, 0, "　もっとおどろいて？", nullptr},
      {4, M::Worried, 0, "　こわいよ～", nullptr},
      {4, M::Worried, 5, "　帽子がぼろぼろ……", nullptr},
      {1, M::Startled, 0, "　か、勝っちゃった！？", nullptr}}},
    {"fel", 2, 2,
     {{6, M::Hurt, 0, "　くっ、やるわね。", nullptr},
      {3, M::Smug, 0, "　ふふ、甘いわね。", nullptr},
      {5, M::Determined, 0, "　まだ倒れないわ。", nullptr},
      {3, M::Smug, 0, "　もうおしまい？", nullptr},
      {8, M::Worried, 0, "　押されている……！", nullptr},
      {7, M::Fierce, 9, "　くやしい……！", "　わたしの負けよ。"},
      {3, M::Smug, 0, "　まだ早かったわね。", nullptr}}},
    {"lumbe", 2, 2,
     {{7, M::Hurt, 0, "　いたーい！", nullptr},
      {5, M::Mischievous, 0, "　うふふ♪", nullptr},
      {1, M::Cheerful, 0, "　元気いっぱい！", nullptr},
      {5, M::Mischievous, 0, "　もう降参する？", nullptr},
      {7, M::Hurt, 0, "　あれれ、ピンチ？", nullptr},
      {6, M::Cheerful, 8, "　負けても楽しい！", nullptr},
      {3, M::Smug, 0, "　ルンベちゃんの勝ち！", nullptr}}},
    // The companion as the final opponent mirrors her own table: her codes
    // 1, 2, 4, 5, 6, 7 show the companion's 2, 1, 5, 4, 7, 6.
    {"wena", 1, 2,
     {{3, M::Determined, 0, "　痛っ！　やるわね！", nullptr},
      {2, M::Cheerful, 0, "　いい調子よ！", nullptr},
      {3, M::Determined, 0, "　まだまだよ！", nullptr},
      {2, M::Cheerful, 0, "　あと少しよ！", "　このまま押しきるわ！"},
      {4, M::Worried, 0, "　後がないわ……！", nullptr},
      {4, M::Worried, 5, "　負けちゃった……", nullptr},
      {2, M::Cheerful, 0, "　わたしの勝ちね！", "　当然の結果よ。"}}},
    // The two mascot heads: picture 02 is glad, 03 hurt.
    {"xq", 1, 1,
     {{3, M::Hurt, 0, "　プニュッ！", nullptr},
      {2, M::Cheerful, 0, "　ぷぷぷっ", nullptr},
      {2, M::Cheerful, 0, "　ぷくーっ", nullptr},
      {2, M::Cheerful, 0, "　もうだめかい？", nullptr},
      {3, M::Hurt, 0, "　プニュ～", nullptr},
      {3, M::Hurt, 0, "　プニュー……", "　やられたー"},
      {2, M::Cheerful, 0, "　プニュニュ！", nullptr}}},
    {"xv", 1, 1,
     {{3, M::Hurt, 0, "　プニュッ！", nullptr},
      {2, M::Cheerful, 0, "　にょほほ", nullptr},
      {2, M::Cheerful, 0, "　ぷくーっ", nullptr},
      {2, M::Cheerful, 0, "　もうだめかい？", nullptr},
      {3, M::Hurt, 0, "　プニュ～", nullptr},
      {3, M::Hurt, 0, "　プニュー……", "　やられたー"},
      {2, M::Cheerful, 0, "　プニュニュ！", nullptr}}},
};

}  // namespace

const ReactionCell* CompanionReactionCell(int32_t code) {
  if (code < 1 || code > 7) return nullptr;
  return &kCompanion[code - 1];
}

const CharacterReactions* OpponentReactions(int32_t characterId) {
  if (characterId < 1 || characterId > 9) return nullptr;
  return &kOpponents[characterId - 1];
}

const ReactionCell* OpponentReactionCell(int32_t characterId, int32_t code) {
  const CharacterReactions* table = OpponentReactions(characterId);
  if (!table || code < 1 || code > 7) return nullptr;
  return &table->cells[code - 1];
}

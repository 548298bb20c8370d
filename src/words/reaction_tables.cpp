#include "words/reaction_tables.h"

namespace {

// The companion's remarks stand in the left balloon, three full-width spaces in.
const ReactionCell kCompanion[7] = {
    /* 1 word scored   */ {2, 0, "　　　いい調子よ！", nullptr},
    /* 2 UFO got past  */ {3, 0, "　　　痛っ、しっかりなさい！", nullptr},
    /* 3 gauge back    */ {3, 0, "　　　持ち直したわね。", nullptr},
    /* 4 player low    */ {4, 0, "　　　もう後がないわよ！", nullptr},
    /* 5 opponent low  */ {2, 0, "　　　あと少しよ！", "　　　たたみかけなさい！"},
    /* 6 match won     */ {2, 0, "　　　勝ったわ！", "　　　さすがわたしのペット！"},
    /* 7 match lost    */ {4, 5, "　　　負けちゃった……", nullptr},
};

// Opponents stand on the right, where only the balloon's left part is on
// screen: one full-width space in, at most eleven characters a row. Codes keep
// the player's point of view: 4 is the opponent's taunt, 5 its distress,
// 6 its defeat and 7 its victory.
const CharacterReactions kOpponents[9] = {
    {"ganth", 1, 1,
     {{1, 0, "　くっ、やるな！", nullptr},
      {1, 0, "　へへん、楽勝！", nullptr},
      {1, 0, "　まだまだ！", nullptr},
      {1, 0, "　あたしの勝ちだな！", nullptr},
      {1, 0, "　う、うそだろ！？", nullptr},
      {1, 0, "　ま、負けた……", nullptr},
      {1, 0, "　あたしったら最強！", nullptr}}},
    {"dova", 2, 2,
     {{4, 0, "　いたいのだ！", nullptr},
      {3, 0, "　ぎゃおー♪", nullptr},
      {6, 0, "　元気回復なのだ！", nullptr},
      {3, 0, "　たべちゃうぞー！", nullptr},
      {5, 0, "　ピンチなのだ……", nullptr},
      {5, 0, "　カリスマが……", nullptr},
      {1, 0, "　わたしの勝ちなのだ！", nullptr}}},
    {"ribo", 2, 2,
     {{1, 0, "　あいたっ！", nullptr},
      {3, 0, "　イェーイ！", nullptr},
      {3, 0, "　復活っ！", nullptr},
      {4, 0, "　もう終わり？", nullptr},
      {5, 0, "　ちょっと待って！", nullptr},
      {5, 6, "　負けちゃった～", nullptr},
      {4, 0, "　リボさんの勝ち！", nullptr}}},
    {"pirm", 2, 2,
     {{1, 0, "　ひゃあっ！", nullptr},
      {3, 0, "　おどろいた？", nullptr},
      {2, 0, "　ふっかつ～", nullptr},
      {3, 0, "　うらめしや～", nullptr},
      {4, 0, "　こわいよ～", nullptr},
      {4, 5, "　帽子がぼろぼろ……", nullptr},
      {1, 0, "　おどろかせた！", nullptr}}},
    {"fel", 2, 2,
     {{6, 0, "　あら、痛いわ。", nullptr},
      {3, 0, "　ふふ、甘いわね。", nullptr},
      {5, 0, "　境目を戻したわ。", nullptr},
      {3, 0, "　もうおしまい？", nullptr},
      {8, 0, "　少し本気を出すわ。", nullptr},
      {7, 9, "　見事ね。", "　わたしの負けよ。"},
      {3, 0, "　まだ早かったわね。", nullptr}}},
    {"lumbe", 2, 2,
     {{7, 0, "　いたーい！", nullptr},
      {5, 0, "　うふふ♪", nullptr},
      {1, 0, "　元気いっぱい！", nullptr},
      {5, 0, "　もう降参する？", nullptr},
      {7, 0, "　あれれ？", nullptr},
      {6, 8, "　負けちゃった。", nullptr},
      {3, 0, "　ルンベちゃんの勝ち！", nullptr}}},
    // The companion as the final opponent mirrors her own table: her codes
    // 1, 2, 4, 5, 6, 7 show the companion's 2, 1, 5, 4, 7, 6.
    {"wena", 1, 2,
     {{3, 0, "　痛っ、しっかりなさい！", nullptr},
      {2, 0, "　いい調子よ！", nullptr},
      {3, 0, "　持ち直したわね。", nullptr},
      {2, 0, "　あと少しよ！", "　たたみかけなさい！"},
      {4, 0, "　もう後がないわよ！", nullptr},
      {4, 5, "　負けちゃった……", nullptr},
      {2, 0, "　勝ったわ！", "　さすがわたしのペット！"}}},
    {"xq", 1, 1,
     {{3, 0, "　ムキュッ！", nullptr},
      {2, 0, "　ぷぷぷっ", nullptr},
      {2, 0, "　ぷくーっ", nullptr},
      {2, 0, "　もうだめかい？", nullptr},
      {3, 0, "　ムキュ～", nullptr},
      {3, 0, "　ムキュー……", "　やられたー"},
      {2, 0, "　ムキュキュ！", nullptr}}},
    {"xv", 1, 1,
     {{3, 0, "　ムキュッ！", nullptr},
      {2, 0, "　にょほほ", nullptr},
      {2, 0, "　ぷくーっ", nullptr},
      {2, 0, "　もうだめかい？", nullptr},
      {3, 0, "　ムキュ～", nullptr},
      {3, 0, "　ムキュー……", "　やられたー"},
      {2, 0, "　ムキュキュ！", nullptr}}},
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

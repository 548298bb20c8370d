/*
 * Holds the constant texts of the front-end screens and maps story progress to a rank title; the
 * scenes only read these tables, by index or by name.
 */
#include "screens/screen_texts.h"

// Every line of font 7 (28 px, outline 3) must fit the 854-pixel screen: a
// full-width character is 28 px, a half-width one 14 px, so at most 29
// full-width characters. The tests hold every line to that.

const char* const kSplashHeading = "Orbelle ver " ORBELLE_VERSION;
const char* const kSplashCredit = "ことばＵＦＯとお嬢さまの、ちいさな物語";

// Line i is drawn at the offset with the same index in kPrologueLineOffsets, so the two arrays
// must stay in step and keep kPrologueLineCount entries each.
const char* const kPrologueLines[kPrologueLineCount] = {
    "街はずれの丘に、冥灯館という古い館がある。",
    "そこに住むのは、館のお嬢様ウェナ。",
    "そして君は、ウェナ様に拾われたペットだ。",
    "おやつをもらい、昼寝をして、のんびり暮らしている。",
    "ところがある晩、館の空に光る円盤があらわれた。",
    "円盤はひとつずつ、言葉を乗せて飛んでいた。",
    "「ことばＵＦＯ……？　おもしろそうじゃない」",
    "ウェナ様は、なぜだかとても楽しそうだ。",
    "その夜から、町のあちこちで言葉が消えはじめた。",
    "あいさつも、歌も、看板の文字さえも。",
    "円盤を打ち返し、言葉を集めて取り戻すしかない。",
    "ラケットを握るのは、もちろんペットの君だ。",
    "「しっかりね。わたしのペットなんだから」",
    "ウェナ様の声に背中を押されて、君は館を出る。",
    "奇妙な事件の幕が、いま上がろうとしている。",
    "言葉をつなげ、フレーズを決めろ。",
    "ウェナ様とペットの、ことばＵＦＯ対戦のはじまりだ！",
};

const int32_t kPrologueLineOffsets[kPrologueLineCount] = {
    0, 50, 200, 250, 400, 550, 700, 850, 1000, 1050, 1200, 1250, 1400, 1450, 1600, 1750, 1800,
};

// DrawCreditText skips a nullptr heading or line, so the last three pages show only their second
// line, on the second row.
const StaffPage kStaffPages[kStaffPageCount] = {
    {"Special Thanks", {"ここまで遊んでくれたあなたと", "ウェナ様のペットのみなさん", nullptr, nullptr}},
    {"企画・原案", {"Orbelle team", "ウェナ様を見守る会", nullptr, nullptr}},
    {"プログラム", {"Orbelle team", "ゲームキット班", "シーン班", "テスト班"}},
    {"シナリオ", {"Orbelle team", "ことば探し係", nullptr, nullptr}},
    {"グラフィック", {"Orbelle team", "円盤ぬりぬり係", nullptr, nullptr}},
    {"サウンド", {"Orbelle team", "効果音あつめ係", nullptr, nullptr}},
    {"キャラクターデザイン", {"Orbelle team", nullptr, nullptr, nullptr}},
    {"背景美術", {"Orbelle team", nullptr, nullptr, nullptr}},
    {"ことばデータ", {"Orbelle team", nullptr, nullptr, nullptr}},
    {"テストプレイ", {"Orbelle team", nullptr, nullptr, nullptr}},
    {"デバッグ", {"Orbelle team", nullptr, nullptr, nullptr}},
    {"ディレクター", {"Orbelle team", nullptr, nullptr, nullptr}},
    {nullptr, {nullptr, "遊んでくれて、ありがとう！", nullptr, nullptr}},
    {nullptr, {nullptr, "そして……", nullptr, nullptr}},
    {nullptr, {nullptr, "ウェナ様とペットの物語は、次回作へ続く！", nullptr, nullptr}},
};

// Each title is a string literal, valid for the whole run, so callers may keep the pointer.
const char* RankTitle(int32_t progress) {
  switch (progress) {
    case 1: return "ペット３級";
    case 2: return "ペット２級";
    case 3: return "ペット１級";
    case 4: return "ペット初段";
    case 5: return "ペット免許皆伝";
    case 6: return "冥灯館ファミリー";
    case 7: return "ウェナ様はオレの嫁！";
    default: return "ペット見習い";
  }
}
